/*
 * Turns medley's command-line words into a ShowSettings. ParseShowArguments walks the words in
 * order, handing the text after "/D" to HoldMillis and the whole word to ArgumentExtension. A word
 * that fits no rule changes nothing and raises no error. EndsHold stands apart: it judges key
 * codes for a hold.
 */
#include "medley/show_settings.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/keys.h"

namespace tw::medley {
namespace {

using platform::IsDigit;
using platform::UpperAscii;

// A plain decimal number: an optional sign, digits with an optional fraction, an optional
// exponent. Nothing else (no blanks, no hex, no "inf").
bool IsDecimal(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    size_t fraction = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++fraction;
    if (fraction == 0) return false;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == text.size();
}

}  // namespace

// Puts in the zero that IsDecimal demands before a point and drops a bare point at the end. The
// result is rounded to the nearest millisecond: "0.0016" makes 1.6 and gives 2.
int HoldMillis(std::string_view seconds) {
  std::string text(seconds);
  if (!text.empty() && text[0] == '.') text.insert(0, "0");
  if (text.size() >= 2 && text[0] == '-' && text[1] == '.') text.insert(1, "0");
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (!IsDecimal(text)) return 0;
  double ms = std::round(std::strtod(text.c_str(), nullptr) * 1000.0);
  // The limits are tested before the cast, since converting a double outside int's range is
  // undefined. "3000000" makes 3000000000, above 2147483647, so it gives INT_MAX.
  if (ms >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (ms <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(ms);
}

std::string ArgumentExtension(std::string_view arg) {
  size_t slash = arg.find_last_of("/\\");
  size_t dot = arg.rfind('.');
  // A dot in a directory name does not count: "PICS.OLD/FACE" has its last dot before the slash
  // and gives an empty string.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  return UpperAscii(arg.substr(dot + 1, 3));
}

ShowSettings ParseShowArguments(const std::vector<std::string>& args) {
  ShowSettings s;
  for (const std::string& arg : args) {
    if (UpperAscii(arg) == "/F") s.fade = true;
    if (UpperAscii(arg.substr(0, 2)) == "/D")
      s.hold_ms = HoldMillis(std::string_view(arg).substr(2));
    const std::string ext = ArgumentExtension(arg);
    if (ext == "PCX") {
      // The extension was read from the uncut word, so a name longer than its capacity is still
      // recognised.
      s.picture = arg.substr(0, kPictureNameMax);
      s.has_picture = true;
    } else if (ext == "MDV") {
      s.voice = arg.substr(0, kVoiceNameMax);
      s.has_voice = true;
    } else if (ext == "EXE" || ext == "BAT" || ext == "COM") {
      s.speaker = arg.substr(0, kSpeakerNameMax);
      s.has_speaker = true;
    } else if (ext == "MUS") {
      s.music = arg.substr(0, kMusicNameMax);
      s.has_music = true;
    }
  }
  return s;
}

bool EndsHold(int key) {
  using namespace platform::keys;
  return key == kEnter || key == kEscape || key == ' ' || (key >= 'C' && key <= 'Z') ||
         (key >= 'a' && key <= 'z') || key == kMouseLeftButton || key == kMouseRightButton;
}

}  // namespace tw::medley
