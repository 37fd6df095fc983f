/*
 * Turns the editor form's record into a music file's single line and back. RecordFromMusic eats
 * the header from the front of a view, part by part, then slices what is left into lines.
 * AssembleMusic joins the parts in the same order, so tempo, style and octave must stay in that
 * sequence in both.
 */
#include "music/music_record.h"

#include <algorithm>

#include "music/notation.h"
#include "platform/ascii.h"

namespace tw::music {
namespace {

using platform::IsDigit;
using platform::UpperAscii;

}  // namespace

std::string AssembleMusic(const MusicRecord& record) {
  std::string text = "T" + record.tempo + "S" + record.style + "O" + record.octave;
  for (const std::string& line : record.lines) text += line;
  // Spaces go before the cut, so blanks typed between notes use up none of the 255 characters.
  std::erase(text, ' ');
  if (text.size() > kMaxMusicText) text.resize(kMaxMusicText);
  return text;
}

bool HasNotes(const MusicRecord& record) {
  return std::any_of(record.lines.begin(), record.lines.end(), [](const std::string& line) {
    return line.find_first_not_of(' ') != std::string::npos;
  });
}

MusicRecord RecordFromMusic(std::string_view music) {
  MusicRecord record;
  std::string_view rest = music;
  // An index past the end reads as '\0', which passes none of the header tests, so empty or short
  // text needs no length checks.
  auto at = [&rest](size_t i) { return i < rest.size() ? rest[i] : '\0'; };

  if (UpperAscii(at(0)) == 'T' && IsDigit(at(1)) && IsDigit(at(2))) {
    size_t digits = IsDigit(at(3)) ? 3 : 2;
    record.tempo = std::string(rest.substr(1, digits));
    rest.remove_prefix(1 + digits);
  }
  if (UpperAscii(at(0)) == 'S' && (UpperAscii(at(1)) == 'N' || UpperAscii(at(1)) == 'S')) {
    record.style = std::string(1, UpperAscii(at(1)));
    rest.remove_prefix(2);
  }
  if (UpperAscii(at(0)) == 'O' && at(1) >= '1' && at(1) <= '8') {
    record.octave = std::string(1, at(1));
    rest.remove_prefix(2);
  }

  std::string notes = UpperAscii(rest);
  for (size_t i = 0; i < record.lines.size(); ++i) {
    size_t from = i * kDealtLineWidth;
    if (from >= notes.size()) break;
    record.lines[i] = notes.substr(from, kDealtLineWidth);
  }
  return record;
}

}  // namespace tw::music
