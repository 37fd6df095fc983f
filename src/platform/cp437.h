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

// CP437 bytes to UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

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
// A text file's bytes to CP437: valid UTF-8 is converted (a character CP437 lacks becomes its
// look-alike, else "?", counted in *misses when given); anything else is taken as CP437
// already.
std::string TextBytesToCp437(std::string_view bytes, Cp437Misses* misses = nullptr);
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
