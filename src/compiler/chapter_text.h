#pragma once
// Reading chapter text files. A text file that is valid UTF-8 is turned into the kit's code page
// 437; any other file is taken as CP437 bytes, as DOS wrote them. The text ends at the file's end
// or at a character 26 (the DOS end-of-file mark). Lines end with CR LF, LF or a lone CR; a last
// line without a line end still counts. Line lengths count characters after the conversion.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/codec.h"

namespace tw::compiler {

// The text of a file's bytes in CP437, up to its end-of-file mark.
std::string TextFileContent(std::string_view file_bytes);

// The lines of a text, without their line ends. An empty text has no lines.
std::vector<std::string_view> SplitTextLines(std::string_view text);
// The same into lines, replacing what it held (its storage is reused).
void SplitTextLines(std::string_view text, std::vector<std::string_view>& lines);

// The text of the chapter (or other text) file an author named: trailing blanks of the name
// are ignored and the name is looked for case-insensitively when it does not exist as written.
// File errors raise tw::platform::RunError.
std::string ReadTextFile(const std::string& name);

// Fills lines with a chapter's text as it is packed: each line cut to 80 characters and ended
// with the LineEndByte. Returns the number of lines, or nothing when the text has more than
// 790 lines (the buffer is then left holding the first 790).
std::optional<uint16_t> FillChapterLines(std::string_view text, ChapterLines& lines);
// The same from lines already split.
std::optional<uint16_t> FillChapterLines(std::span<const std::string_view> source, ChapterLines& lines);

// Lays a chapter's lines out as they are packed, one after another in text: each cut to 80
// characters and ended with the LineEndByte (EncodeChapterText's input). Returns false when
// there are more than 790 lines; text then holds the first 790.
bool FillChapterText(std::span<const std::string_view> source, std::vector<uint8_t>& text);

}  // namespace tw::compiler
