#include "reader/output_lines.h"

#include <algorithm>

namespace tw::reader {

std::string OutputLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 2);
  for (char c : line) {
    if (c != '|' && c != '`') out.push_back(c);
  }
  out += "\r\n";
  return out;
}

std::string OutputLines(const book::ChapterLines& lines, int first, int last) {
  std::string out;
  first = std::max(first, 1);
  last = std::min(last, book::kMaxChapterLines);
  for (int k = first; k <= last; ++k) out += OutputLine(lines.line[static_cast<size_t>(k - 1)].view());
  return out;
}

}  // namespace tw::reader
