#include "book/text_file.h"

#include <algorithm>
#include <cstring>

#include "book/names.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace tw::book {

namespace {
// True when no byte has its high bit set: such a text is the same in UTF-8 and CP437.
bool IsAscii(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  uint64_t seen = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    seen |= word;
  }
  for (; n > 0; ++p, --n) seen |= static_cast<unsigned char>(*p);
  return (seen & 0x8080808080808080ull) == 0;
}
// The bytes before the end-of-file mark.
size_t TextLength(std::string_view file_bytes) {
  const void* eof_mark = std::memchr(file_bytes.data(), '\x1A', file_bytes.size());
  return eof_mark == nullptr ? file_bytes.size()
                             : static_cast<size_t>(static_cast<const char*>(eof_mark) - file_bytes.data());
}
// The line (from 1) that holds position at of a text, its line ends counted as SplitTextLines
// counts them.
size_t LineAt(std::string_view text, size_t at) {
  size_t line = 1;
  for (size_t i = 0; i < at; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

// The characters the conversion missed, with the line of the first.
UnshownCharacters Tally(std::string_view text, const platform::Cp437Misses& misses) {
  UnshownCharacters unshown;
  unshown.count = misses.count;
  if (unshown.count > 0) unshown.first_line = LineAt(text, misses.first);
  return unshown;
}

// Each tab becomes the blanks that take its line to the next tab stop. A line end (CR or LF)
// starts the count of columns again; every other character takes one column.
void ExpandTabs(std::string& text) {
  const size_t first = text.find('\t');
  if (first == std::string::npos) return;
  const size_t line_start = text.find_last_of("\r\n", first);
  size_t column = line_start == std::string::npos ? first : first - line_start - 1;
  const size_t tabs = static_cast<size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), '\t'));
  std::string out;
  out.reserve(text.size() + tabs * (kTabWidth - 1));
  out.append(text, 0, first);
  for (size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') {
      const size_t blanks = kTabWidth - column % kTabWidth;
      out.append(blanks, ' ');
      column += blanks;
      continue;
    }
    out.push_back(c);
    column = c == '\r' || c == '\n' ? 0 : column + 1;
  }
  text = std::move(out);
}

// The text of a file's bytes, its byte-order mark and end-of-file mark already cut off.
std::string Content(std::string_view bytes, UnshownCharacters* unshown) {
  platform::Cp437Misses misses;
  std::string text = IsAscii(bytes) ? std::string(bytes) : platform::TextBytesToCp437(bytes, &misses);
  if (unshown != nullptr) *unshown = Tally(text, misses);
  ExpandTabs(text);
  return text;
}
}  // namespace

std::string TextFileContent(std::string_view file_bytes, UnshownCharacters* unshown) {
  file_bytes = platform::WithoutByteOrderMark(file_bytes);
  return Content(file_bytes.substr(0, TextLength(file_bytes)), unshown);
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  SplitTextLines(text, lines);
  return lines;
}

void SplitTextLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* start = begin;
  // The next LF is found with memchr; a CR before it ends the line there (CR LF, or a lone CR).
  const char* lf = static_cast<const char*>(std::memchr(start, '\n', text.size()));
  while (start < end) {
    if (lf != nullptr && lf < start) lf = static_cast<const char*>(std::memchr(start, '\n', end - start));
    const char* stop = lf != nullptr ? lf : end;
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', static_cast<size_t>(stop - start)));
    if (cr != nullptr) {
      lines.emplace_back(start, static_cast<size_t>(cr - start));
      start = cr + 1;
      if (start == lf) ++start;
    } else if (lf != nullptr) {
      lines.emplace_back(start, static_cast<size_t>(lf - start));
      start = lf + 1;
    } else {
      lines.emplace_back(start, static_cast<size_t>(end - start));
      break;
    }
  }
}

void ReadTextFileInto(const std::string& name, std::string& text, UnshownCharacters* unshown) {
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  // The file's bytes go straight into text, which keeps its storage: a caller reading file after
  // file of about one size has nothing allocated or cleared for each.
  auto read = [&text](const std::string& path) {
    platform::File file(path, platform::File::Mode::kRead);
    text.resize(file.Size());
    text.resize(file.ReadSome(text.data(), text.size()));
  };
  // The name as written is tried first, so the usual chapter costs no look-up of its own; only
  // a name that is not found that way is looked for case-insensitively.
  try {
    read(platform::PathOfName(trimmed));
  } catch (const platform::RunError& error) {
    constexpr int kFileNotFound = 2, kPathNotFound = 3;
    if (error.code != kFileNotFound && error.code != kPathNotFound) throw;
    read(platform::ResolveName(trimmed));
  }
  // Plain ASCII text (the usual chapter) is its own content: cut at ^Z in place, no copy.
  text.resize(TextLength(text));
  if (IsAscii(text)) {
    if (unshown != nullptr) *unshown = {};
    ExpandTabs(text);
    return;
  }
  text = Content(platform::WithoutByteOrderMark(text), unshown);
}

std::string ReadTextFile(const std::string& name, UnshownCharacters* unshown) {
  std::string text;
  ReadTextFileInto(name, text, unshown);
  return text;
}

std::string DirectoryInPlaceOfText(std::string_view name) {
  return MessageWithName("", name, " is a directory, not a readable text file.");
}

}  // namespace tw::book
