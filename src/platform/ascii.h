#pragma once
// Digits and letter case for text whose bytes beyond ASCII are CP437 or UTF-8: the ASCII forms
// change only a to z and A to Z, whatever the locale, and leave every other byte as it is.
#include <cctype>
#include <string>
#include <string_view>

namespace tw::platform {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAscii(c);
  return out;
}

// A byte as the C library lowers it (std::tolower) under the character-type locale, which the
// terminal console takes from the environment. In the C and UTF-8 locales that is the ASCII
// letters only, but not everywhere: a Turkish locale leaves "I" as it is (its small letter is
// no ASCII letter), and an 8-bit locale lowers letters beyond ASCII too.
inline char LowerInLocale(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

inline std::string LowerInLocale(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerInLocale(c);
  return out;
}

}  // namespace tw::platform
