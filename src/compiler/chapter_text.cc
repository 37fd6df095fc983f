/*
 * Turns a chapter file's bytes into the line buffer the encoder packs: cut and converted, split
 * into views, then copied line by line. The views point into the text they came from, so it must
 * outlive them.
 */
#include "compiler/chapter_text.h"

#include "platform/cp437.h"
#include "platform/files.h"

namespace tw::compiler {

std::string TextFileContent(std::string_view file_bytes) {
  size_t eof_mark = file_bytes.find('\x1A');
  // Cut before the conversion, so bytes after the mark have no say in whether the text is UTF-8.
  if (eof_mark != std::string_view::npos) file_bytes = file_bytes.substr(0, eof_mark);
  return platform::TextBytesToCp437(file_bytes);
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one line end: "A\r\nB" gives two lines, without an empty one between.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string ReadTextFile(const std::string& name) {
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  return TextFileContent(platform::ReadWholeFile(platform::ResolveName(trimmed)));
}

std::optional<uint16_t> FillChapterLines(std::string_view text, ChapterLines& lines) {
  std::vector<std::string_view> source = SplitTextLines(text);
  size_t count = std::min<size_t>(source.size(), kMaxChapterLines);
  for (size_t i = 0; i < count; ++i) {
    std::string_view line = source[i].substr(0, kMaxLineText);
    ChapterLine& out = lines.line[i];
    out.Assign(line);
    // A full line of 80 puts its end byte at index 80, the last of the 81 places; Assign's length
    // did not count it.
    out.text[line.size()] = LineEndByte;
    out.length = static_cast<uint8_t>(line.size() + 1);
  }
  if (source.size() > static_cast<size_t>(kMaxChapterLines)) return std::nullopt;
  return static_cast<uint16_t>(count);
}

}  // namespace tw::compiler
