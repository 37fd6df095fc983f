#pragma once
// Code page 437 is the kit's character set everywhere inside (screen, chapters, file formats).
// These helpers translate to and from Unicode at the edges: the terminal and text files.
#include <string>
#include <string_view>

namespace tw::platform {

// The Unicode code point shown for a CP437 byte; codes 1-31 and 127 give their VGA glyphs.
char32_t Cp437ToUnicode(unsigned char ch);
// The CP437 byte for a code point, or '?' when it has none.
unsigned char UnicodeToCp437(char32_t cp);

// CP437 bytes to UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);
// A text file's bytes to CP437: valid UTF-8 is converted, anything else is taken as CP437 already.
std::string TextBytesToCp437(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace tw::platform
