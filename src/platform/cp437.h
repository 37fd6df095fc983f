#pragma once
// Code page 437 is the kit's character set everywhere inside (screen, chapters, file formats).
// These helpers translate to and from Unicode at the edges: the terminal and text files.
#include <cstddef>
#include <string>
#include <string_view>

namespace tw::platform {

// The Unicode code point shown for a CP437 byte; codes 1-31 and 127 give their VGA glyphs.
char32_t Cp437ToUnicode(unsigned char ch);
// The CP437 byte for a code point, or '?' when it has none.
unsigned char UnicodeToCp437(char32_t cp);
// The plain ASCII look-alike of a typographic character CP437 lacks: the dashes and the minus
// sign give "-", the curly and low single quotes and the prime give "'", their double forms
// '"', the Unicode spaces other than the no-break space (CP437 has that one, code 255) a
// space. 0 for any other code point.
char Cp437LookAlike(char32_t cp);

// CP437 text to UTF-8, every byte a character: codes 1-31 and 127 are written as their glyphs
// (U+263A ... U+25BC, U+2302), never as the control bytes, so a text file written from it has
// no line end, tab or end-of-file mark the text did not put there. Code 0 stays a NUL byte.
std::string Cp437ToUtf8(std::string_view cp437);
// Appends a CP437 line to UTF-8 text as Cp437ToUtf8 writes it, followed by CR LF.
void AppendUtf8Line(std::string& utf8, std::string_view cp437_line);
// A CP437 text file's bytes to UTF-8: tabs and line ends (09h, 0Ah, 0Dh) keep their meaning
// and stay as they are; every other byte is written as Cp437ToUtf8 writes it.
std::string Cp437TextFileToUtf8(std::string_view cp437);

// The mark some editors (Windows Notepad among them) put before a UTF-8 text. It says how the
// text is written and is no part of it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// The bytes after a byte-order mark at their start; the bytes as they are without one.
std::string_view WithoutByteOrderMark(std::string_view bytes);

// What turning a text into CP437 could not keep: characters with neither a CP437 form nor a
// look-alike, each written as "?".
struct Cp437Misses {
  size_t count = 0;
  size_t first = std::string::npos;  // where the first one stands in the converted text
};
// The codes a CP437 text file gives a meaning of its own: tab, line feed, carriage return and
// the end-of-file mark. A character of a UTF-8 text whose CP437 code is one of them (a circle,
// a musical note, an arrow) cannot stand in such a file as a character.
inline constexpr std::string_view kTextFileControls = "\t\n\r\x1A";
// A text file's bytes to CP437: valid UTF-8 is converted (a character CP437 lacks becomes its
// look-alike, else "?", counted in *misses when given); anything else is taken as CP437
// already. The ASCII bytes of UTF-8 (its tabs and line ends among them) stay as they are; a
// character outside ASCII whose CP437 code is one of `reserved` would take that code's meaning
// where the text goes, so it becomes "?" and is counted too.
std::string TextBytesToCp437(std::string_view bytes, Cp437Misses* misses = nullptr,
                             std::string_view reserved = kTextFileControls);
// Appends valid UTF-8 to out as CP437, as TextBytesToCp437 converts it; a miss is counted in
// *misses, its position taken from out's size.
void AppendUtf8AsCp437(std::string& out, std::string_view utf8, Cp437Misses* misses,
                       std::string_view reserved);
bool IsValidUtf8(std::string_view bytes);
void AppendUtf8(std::string& out, char32_t cp);

// File names. Inside the kit a name is CP437, as typed and as shown; on disk it is the
// locale's encoding, UTF-8. Both conversions work one "/"-separated part at a time, so a path
// whose directory came from the system (the program's own directory, the current one) and
// whose last part was typed converts whole.
//
// A kit name as the bytes of a path: ASCII stays, every byte above it becomes the UTF-8 of its
// character ("caf\x82.txt" gives "café.txt"). A part that is already valid UTF-8 beyond ASCII
// is a name taken from the disk and stays as it is (no typed name is such a sequence unless
// it strings box characters and accented letters together).
std::string Cp437NameToUtf8(std::string_view name);
// A name read from the disk as the kit shows it: a part that is valid UTF-8 is converted, a
// character CP437 lacks shown as its look-alike or "?"; any other part is taken as CP437 bytes
// already (names written by DOS copies of the kit).
std::string Utf8NameToCp437(std::string_view name);
// A CP437 character in lower case, for names compared case-blind: the ASCII letters and the
// accented capitals CP437 has (É, Ä, Ö, Ü, Ç, Å, Æ, Ñ) give their small letters.
unsigned char Cp437ToLower(unsigned char ch);

}  // namespace tw::platform
