#include "reader/book_search.h"

#include <algorithm>
#include <cstring>

#include "platform/ascii.h"

namespace tw::reader {

namespace {
constexpr size_t kMaxButtonWidth = 30;  // bars further apart than this are no button

void Fold(char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) s[i] = platform::UpperAscii(s[i]);
}

// Calls found(column) for each occurrence of want (folded) in the folded characters.
template <class Found>
void ForEachHit(std::string_view folded, std::string_view want, Found found) {
  if (want.empty()) return;
  for (size_t at = folded.find(want); at != std::string_view::npos;
       at = folded.find(want, at + want.size())) {
    found(static_cast<int>(at) + 1);
  }
}
}  // namespace

size_t VisibleText(std::string_view line, char* out) {
  if (const size_t tilde = line.find('~'); tilde != std::string_view::npos) {
    // Shown as it stands: the tilde goes and a blank goes in before the last blank (at the
    // start when there is none), so the line keeps its length.
    char s[book::kLineCapacity + 1];
    size_t n = 0;
    for (size_t i = 0; i < line.size() && n < book::kLineCapacity; ++i)
      if (i != tilde) s[n++] = line[i];
    size_t blank = std::string_view(s, n).rfind(' ');
    if (blank == std::string_view::npos) blank = 0;
    std::memmove(s + blank + 1, s + blank, n - blank);
    s[blank] = ' ';
    ++n;
    n = std::min(n, kVisibleColumns);
    std::memcpy(out, s, n);
    return n;
  }
  size_t bar = line.find('|'), bar2 = std::string_view::npos;
  if (bar != std::string_view::npos) {
    bar2 = line.find('|', bar + 1);
    if (bar2 != std::string_view::npos && bar2 - bar > kMaxButtonWidth)
      bar2 = std::string_view::npos;
  }
  // The row holds the line's first 80 characters, less its backquotes.
  const size_t shown = std::min(line.size(), kVisibleColumns);
  size_t n = 0;
  for (size_t i = 0; i < shown; ++i) {
    const char c = line[i];
    if (c == '`') continue;
    out[n++] = i == bar || i == bar2 ? ' ' : c;
  }
  return n;
}

std::string VisibleText(std::string_view line) {
  char out[kVisibleColumns];
  return std::string(out, VisibleText(line, out));
}

std::vector<int> HitColumns(std::string_view visible, std::string_view text) {
  std::string folded = platform::UpperAscii(visible);
  const std::string want = platform::UpperAscii(text);
  std::vector<int> columns;
  ForEachHit(folded, want, [&](int column) { columns.push_back(column); });
  return columns;
}

void SearchChapterLines(const book::ChapterLines& lines, int count, std::string_view text,
                        int chapter, std::vector<BookHit>& hits) {
  const std::string want = platform::UpperAscii(text);
  if (want.empty() || want.size() > kVisibleColumns) return;
  count = std::clamp(count, 0, book::kMaxChapterLines);
  char shown[kVisibleColumns];
  for (int k = 1; k <= count; ++k) {
    size_t n = VisibleText(lines.line[static_cast<size_t>(k - 1)].view(), shown);
    if (n < want.size()) continue;
    Fold(shown, n);
    ForEachHit(std::string_view(shown, n), want, [&](int column) {
      hits.push_back(BookHit{static_cast<uint8_t>(chapter), static_cast<uint8_t>(column),
                             static_cast<uint16_t>(k)});
    });
  }
}

BookChapters::BookChapters(std::string path, const book::BookIndex& index)
    : path_(std::move(path)), index_(index), lines_(std::make_unique<book::ChapterLines>()) {}

int BookChapters::Decode(int n) {
  if (n == decoded_) return line_count_;
  const book::ChapterEntry& e = entry(n);
  if (!file_.IsOpen()) file_ = platform::File(path_, platform::File::Mode::kRead);
  packed_.resize(e.packed_length);
  file_.Seek(e.data_offset);
  file_.Read(packed_.data(), packed_.size());
  decoded_ = 0;  // until the lines are whole
  line_count_ = book::DecodeChapter(packed_, e.frequency_table, *lines_);
  decoded_ = n;
  return line_count_;
}

bool IsCommandChapter(const book::ChapterLines& lines, int count) {
  return count > 0 && lines.line[0].length > 0 && lines.line[0].text[0] == '#';
}

std::vector<BookHit> SearchBook(BookChapters& chapters, std::string_view text) {
  std::vector<BookHit> hits;
  if (text.empty()) return hits;
  for (int n = 1; n <= chapters.count(); ++n) {
    const int count = chapters.Decode(n);
    if (IsCommandChapter(chapters.lines(), count)) continue;
    SearchChapterLines(chapters.lines(), count, text, n, hits);
  }
  return hits;
}

}  // namespace tw::reader
