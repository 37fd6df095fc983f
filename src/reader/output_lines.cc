/*
 * Turns a range of chapter lines into one string, for a byte printer in the book's own codes or
 * for files, streams and text printers in UTF-8. Both paths strip the marks through UnmarkedLine
 * and differ in encoding and line end.
 */
#include "reader/output_lines.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tw::reader {

std::string UnmarkedLine(std::string_view line) {
  std::string out;
  // The two spare bytes let OutputLine append its CR LF without growing the string again.
  out.reserve(line.size() + 2);
  for (char c : line) {
    if (c != '|' && c != '`') out.push_back(c);
  }
  return out;
}

std::string OutputLine(std::string_view line) { return UnmarkedLine(line) + "\r\n"; }

std::string OutputLines(const book::ChapterLines& lines, int first, int last) {
  std::string out;
  // Out-of-range bounds are clamped to the line array, not refused; an empty chapter (1 to 0)
  // gives an empty string.
  first = std::max(first, 1);
  last = std::min(last, book::kMaxChapterLines);
  for (int k = first; k <= last; ++k)
    out += OutputLine(lines.line[static_cast<size_t>(k - 1)].view());
  return out;
}

namespace {
std::string Utf8Text(const book::ChapterLines& lines, int first, int last,
                     std::string_view line_end) {
  std::string out;
  first = std::max(first, 1);
  last = std::min(last, book::kMaxChapterLines);
  for (int k = first; k <= last; ++k) {
    out += platform::Cp437ToUtf8(UnmarkedLine(lines.line[static_cast<size_t>(k - 1)].view()));
    // Added after the conversion, which would turn CR and LF into glyphs.
    out += line_end;
  }
  return out;
}
}  // namespace

std::string OutputFileText(const book::ChapterLines& lines, int first, int last) {
  return Utf8Text(lines, first, last, "\r\n");
}

std::string OutputStreamText(const book::ChapterLines& lines, int first, int last) {
  return Utf8Text(lines, first, last, "\n");
}

platform::PrintJob PagePrintJob(const book::ChapterLines& lines, int first, int last) {
  platform::PrintJob job{OutputLines(lines, first, last), OutputFileText(lines, first, last)};
  // Added even when the range is empty, so such a job still feeds a page.
  job.raw += kFormFeed;
  job.text += '\f';
  return job;
}

}  // namespace tw::reader
