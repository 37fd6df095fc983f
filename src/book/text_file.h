#pragma once
// Reading chapter text files. A text file that is valid UTF-8 is turned into the kit's code page
// 437; any other file is taken as CP437 bytes, as DOS wrote them. The text ends at the file's end
// or at a character 26 (the DOS end-of-file mark). Lines end with CR LF, LF or a lone CR; a last
// line without a line end still counts. Line lengths count characters after the conversion.
#include <string>
#include <string_view>
#include <vector>

namespace tw::book {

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

}  // namespace tw::book
