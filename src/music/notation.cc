#include "music/notation.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "platform/ascii.h"

namespace tw::music {
namespace {

constexpr double kNormal = 0.875;
constexpr double kStaccato = 0.75;

// The octave bases and semitone ratios, built by doubling and by repeated multiplication by
// the twelfth root of two (not by powers), which is what fixes the rounded frequencies.
struct PitchTable {
  double base[9] = {};  // base[1..8]: the C of each octave
  double ratio[12] = {};
  PitchTable() {
    base[1] = 32.70319566;
    for (int k = 2; k <= 8; ++k) base[k] = 2 * base[k - 1];
    ratio[0] = 1;
    for (int s = 1; s < 12; ++s) ratio[s] = ratio[s - 1] * 1.059463094399689;
  }
  // std::lround rounds halves away from zero.
  int Hz(int octave, int semitone) const {
    return static_cast<int>(std::lround(base[octave] * ratio[semitone]));
  }
};

using platform::IsDigit;
using platform::UpperAscii;

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text.substr(0, kMaxMusicText)) {
    // The two end marks make sure a look-ahead past the last command meets an end.
    text_ += "~~";
    text_.resize(std::min(text_.size(), kMaxMusicText));
    SetBeat();
  }

  std::vector<MusicEvent> Run() {
    // A command may begin at any of the first 253 characters; the last two places of a full
    // 255-character copy are only ever read as look-ahead.
    do {
      if (!Step()) break;
    } while (pos_ + 2 < text_.size());
    return std::move(events_);
  }

 private:
  // Characters past the copy read as an end mark.
  char At(size_t i) const { return i < text_.size() ? text_[i] : '~'; }

  // Acts on the command at the position; false when the piece ends there.
  bool Step() {
    char c = UpperAscii(At(pos_));
    switch (c) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': Note(c); return true;
      case 'P':
        ++pos_;
        events_.push_back({0, static_cast<int>(beat_ * Duration()), 0});
        return true;
      case 'O': Octave(); return true;
      case 'T': Tempo(); return true;
      case 'S': Style(); return true;
      default:  // "~" and every character that is no command
        return false;
    }
  }

  // The duration run at the position, in beats; none written is one beat.
  double Duration() {
    double count = 0;
    for (;; ++pos_) {
      char c = At(pos_);
      if (c >= '1' && c <= '9') {
        count = c - '0';
      } else if (c == '*') {
        count += 0.5;
      } else if (c == '@') {
        count += 0.25;
      } else {
        break;
      }
    }
    return count == 0 ? 1 : count;
  }

  void Note(char letter) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
    int s = kSemitone[letter - 'A'];
    ++pos_;
    char sign = At(pos_);
    if (sign == '+' || sign == '-') {
      ++pos_;
      if (sign == '+' && letter != 'E' && letter != 'B') ++s;
      if (sign == '-' && letter != 'F' && letter != 'C') --s;
    }
    double t = beat_ * Duration();
    double gap = (t / style_) * (1 - style_);
    events_.push_back({pitches_.Hz(octave_, s), static_cast<int>(t), static_cast<int>(gap)});
  }

  void Octave() {
    ++pos_;
    char c = At(pos_);
    if (c == '+') {
      if (octave_ < 8) ++octave_;
    } else if (c == '-') {
      if (octave_ > 1) --octave_;
    } else if (c >= '1' && c <= '8') {
      octave_ = c - '0';
    } else {
      return;  // left in place: read as the next command
    }
    ++pos_;
  }

  void Tempo() {
    char d1 = At(pos_ + 1), d2 = At(pos_ + 2), d3 = At(pos_ + 3);
    if (!IsDigit(d1) || !IsDigit(d2)) {
      // Not a tempo: the T is passed over like a command letter whose argument is missing,
      // and the character after it is read as the next command.
      ++pos_;
      return;
    }
    int value = (d1 - '0') * 10 + (d2 - '0');
    if (IsDigit(d3)) {
      value = value * 10 + (d3 - '0');
      pos_ += 4;
      if (value > 255) value = 255;
      if (value == 0) value = 32;  // T000 plays as the slowest two-digit tempo
    } else {
      pos_ += 3;
      if (value < 32) value = 32;
    }
    tempo_ = value;
    SetBeat();
  }

  void Style() {
    ++pos_;
    char c = UpperAscii(At(pos_));
    if (c == 'N' || c == 'S') {
      style_ = c == 'N' ? kNormal : kStaccato;
      ++pos_;
    }
    SetBeat();
  }

  void SetBeat() { beat_ = 60000.0 / tempo_ * style_; }

  std::string text_;
  size_t pos_ = 0;
  PitchTable pitches_;
  int octave_ = 4;
  int tempo_ = 120;
  double style_ = kNormal;
  double beat_ = 0;  // sound time of one beat, ms
  std::vector<MusicEvent> events_;
};

}  // namespace

std::vector<MusicEvent> ParseMusic(std::string_view text) { return Parser(text).Run(); }

int NoteFrequency(int octave, int semitone) {
  assert(octave >= 1 && octave <= 8 && semitone >= 0 && semitone < 12);
  static const PitchTable table;
  return table.Hz(octave, semitone);
}

}  // namespace tw::music
