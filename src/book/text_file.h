#pragma once
// Reading chapter text files. A text file that is valid UTF-8 is turned into the kit's code page
// 437; any other file is taken as CP437 bytes, as DOS wrote them. A UTF-8 byte-order mark at the
// start (Windows editors write one) is no part of the text. The text ends at the file's end or at
// a character 26 (the DOS end-of-file mark). Lines end with CR LF, LF or a lone CR; a last line
// without a line end still counts. A tab stands for blanks to the next multiple of 8 columns, as
// the editor types it, so no tab byte of a file reaches a text read here. Line lengths count
// characters after the conversion and the tabs' blanks.
//
// UTF-8 spells some CP437 codes that have a meaning in text files as characters of their own:
// the circle (09h), the inverse circle (0Ah), the musical note (0Dh), the right arrow (1Ah), and
// Omega (EAh), the line end of packed text. Such a character is the character, never the
// tab, line end or end-of-file mark: the lines are found and the tabs expanded in the file's own
// bytes, before the conversion. Where the text goes decides which codes it can hold as
// characters; a character whose code it cannot hold becomes "?" and is counted with the
// characters CP437 lacks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tw::book {

// What of a text the book cannot show as the author wrote it: characters with no CP437 form
// and no plain look-alike, which became "?".
struct UnshownCharacters {
  size_t count = 0;
  size_t first_line = 0;  // the first line that holds one, from 1; 0 when there is none
  bool operator==(const UnshownCharacters&) const = default;
};

// Tab stops every 8 columns, the first column being 0.
inline constexpr size_t kTabWidth = 8;

// The text of a file's bytes in CP437, up to its end-of-file mark; what it cannot show goes to
// *unshown when given. Its lines end as the file's do, so a character that would become a CR or
// LF byte becomes "?" (counted).
std::string TextFileContent(std::string_view file_bytes, UnshownCharacters* unshown = nullptr);

// A text read with its lines kept apart, so that a line may hold any code as a character, CR
// and LF included.
struct TextLines {
  std::string text;                     // CP437; the lines' characters and the file's line ends
  std::vector<std::string_view> lines;  // views into text, without their line ends
  // True when every CR and LF byte of text belongs to a line end, so that text split at its
  // line ends gives lines; false when a line holds one as a character.
  bool line_ends_only = true;
  // True when the file was read as UTF-8 (and its characters turned into CP437).
  bool utf8 = false;

  TextLines() = default;
  TextLines(const TextLines&) = delete;  // the lines point into this text
  TextLines& operator=(const TextLines&) = delete;
};
// The lines of a file's bytes, up to its end-of-file mark, into read (its storage is reused). A
// character of a UTF-8 text whose CP437 code is one of `reserved` becomes "?" and is counted
// in *unshown when given; a CP437 file's bytes are taken as they are.
void TextFileLines(std::string_view file_bytes, TextLines& read, std::string_view reserved,
                   UnshownCharacters* unshown = nullptr);

// The lines of a text, without their line ends. An empty text has no lines.
std::vector<std::string_view> SplitTextLines(std::string_view text);
// The same into lines, replacing what it held (its storage is reused).
void SplitTextLines(std::string_view text, std::vector<std::string_view>& lines);

// The text of the chapter (or other text) file an author named: trailing blanks of the name
// are ignored and the name is looked for case-insensitively when it does not exist as written.
// What it cannot show goes to *unshown when given. File errors raise tw::platform::RunError.
std::string ReadTextFile(const std::string& name, UnshownCharacters* unshown = nullptr);
// The same into text, replacing what it held (its storage is reused).
void ReadTextFileInto(const std::string& name, std::string& text,
                      UnshownCharacters* unshown = nullptr);
// The file an author named (found as ReadTextFile finds it), read as TextFileLines reads bytes.
void ReadTextLinesInto(const std::string& name, TextLines& read, std::string_view reserved,
                       UnshownCharacters* unshown = nullptr);

// A text file an author named (found as ReadTextFile finds it) read line by line, with the
// lines ReadTextLinesInto gives, while only a piece of the file is held at once: a first pass
// over the file decides whether it is UTF-8, the second one gives the lines. File errors raise
// tw::platform::RunError.
class TextLineReader {
 public:
  // A character of a UTF-8 text whose CP437 code is one of reserved becomes "?".
  explicit TextLineReader(const std::string& name, std::string_view reserved = "");
  // True when the file is read as UTF-8 (and its characters turned into CP437).
  bool utf8() const { return utf8_; }
  // The next line in CP437, its tabs expanded and without its line end, into line; false
  // after the last one.
  bool Next(std::string& line);

 private:
  // Reads more of the text into buffer_, keeping what is not taken yet; false at its end.
  bool Refill();

  platform::File file_;
  std::string reserved_;
  uint64_t left_ = 0;  // bytes of the text not read yet
  bool utf8_ = false;
  std::string buffer_;
  size_t start_ = 0;  // the first byte of buffer_ not taken yet
  std::string raw_;   // a line with its tabs expanded, before the conversion
};

// Reading a file's bytes and splitting a text into lines look at 64 bytes a step with AVX-512
// where the processor has it, and at fewer otherwise, with the same result. Not allowed, they
// take the narrower ways on any processor (tests check both).
void AllowWideTextScans(bool allowed);

// The refusal of a directory named where a text file belongs (a chapter, or the file the reader
// writes a chapter to): name + " is a directory, not a readable text file.".
std::string DirectoryInPlaceOfText(std::string_view name);

}  // namespace tw::book
