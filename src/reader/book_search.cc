#include "reader/book_search.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/ascii.h"

namespace tw::reader {

namespace {
constexpr size_t kMaxButtonWidth = 30;  // bars further apart than this are no button

// Turns a-z into A-Z, eight characters a step: in each byte below 80h, adding 80h - "a" sets
// the top bit from "a" up and adding 80h - "z" - 1 from past "z"; where exactly one is set
// (and the byte had no top bit of its own), 20h comes off.
void Fold(char* s, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, s + i, 8);
    const uint64_t low = x & ~kTops;
    const uint64_t from_a = low + kOnes * (0x80 - 'a');
    const uint64_t past_z = low + kOnes * (0x80 - 'z' - 1);
    const uint64_t small = (from_a ^ past_z) & ~x & kTops;
    x ^= small >> 2;
    std::memcpy(s + i, &x, 8);
  }
  for (; i < n; ++i) s[i] = platform::UpperAscii(s[i]);
}

// Room the searches may read past the end of their text.
constexpr size_t kReadPast = 16;

// Calls found(offset) for each occurrence of want in the text, left to right, each after the
// end of the one before; the text is followed by kReadPast bytes that may be read. Where the
// processor has SSE2, sixteen places are tried a step: those where the first and the last
// character of want stand (a byte compare of the text and of the text n - 1 on), and only
// those are compared whole.
template <class Found>
void FindAll(const char* text, size_t size, std::string_view want, Found found) {
  const size_t n = want.size();
  if (n == 0 || size < n) return;
  size_t next = 0;  // the first place a hit may begin
  auto try_at = [&](size_t at) {
    if (at >= next && at + n <= size && std::memcmp(text + at, want.data(), n) == 0) {
      found(at);
      next = at + n;
    }
  };
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(want[0]), last = _mm_set1_epi8(want[n - 1]);
  for (size_t i = 0; i + n <= size; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + n - 1));
    for (unsigned mask = static_cast<unsigned>(
             _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
         mask != 0; mask &= mask - 1) {
      try_at(i + static_cast<size_t>(__builtin_ctz(mask)));
    }
  }
#else
  for (size_t i = 0; i + n <= size; ++i)
    if (text[i] == want[0] && text[i + n - 1] == want[n - 1]) try_at(i);
#endif
}
}  // namespace

namespace {
// A line's characters as its row shows them (see VisibleText), with a-z as A-Z when folded.
template <bool kFolded>
size_t Shown(std::string_view line, char* out) {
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
    n = std::min(n + 1, kVisibleColumns);
    std::memcpy(out, s, n);
    if (kFolded) Fold(out, n);
    return n;
  }
  // The row holds the line's first 80 characters, less its backquotes; a button's two bars,
  // or a first bar that opens none, are blanks.
  const size_t shown = std::min(line.size(), kVisibleColumns);
  size_t n = 0;
  for (size_t i = 0; i < shown;) {
    const void* quote = std::memchr(line.data() + i, '`', shown - i);
    const size_t end =
        quote ? static_cast<size_t>(static_cast<const char*>(quote) - line.data()) : shown;
    std::memcpy(out + n, line.data() + i, end - i);
    n += end - i;
    i = end + 1;
  }
  if (kFolded) Fold(out, n);
  const size_t bar = line.find('|');
  if (bar == std::string_view::npos) return n;
  auto blank = [&](size_t at) {
    if (at < shown)
      out[at - static_cast<size_t>(std::count(line.begin(), line.begin() + at, '`'))] = ' ';
  };
  blank(bar);
  const size_t bar2 = line.find('|', bar + 1);
  if (bar2 != std::string_view::npos && bar2 - bar <= kMaxButtonWidth) blank(bar2);
  return n;
}
}  // namespace

size_t VisibleText(std::string_view line, char* out) { return Shown<false>(line, out); }

std::string VisibleText(std::string_view line) {
  char out[kVisibleColumns];
  return std::string(out, VisibleText(line, out));
}

std::vector<int> HitColumns(std::string_view visible, std::string_view text) {
  std::string folded = platform::UpperAscii(visible);
  const size_t size = folded.size();
  folded.resize(size + kReadPast);
  const std::string want = platform::UpperAscii(text);
  std::vector<int> columns;
  FindAll(folded.data(), size, want,
          [&](size_t at) { columns.push_back(static_cast<int>(at) + 1); });
  return columns;
}

void SearchChapterLines(const book::ChapterLines& lines, int count, std::string_view text,
                        int chapter, std::vector<BookHit>& hits) {
  const std::string want = platform::UpperAscii(text);
  // No line holds the line end byte: the lines are searched as one text, each in a slot of
  // its own filled up with it.
  constexpr char kFill = static_cast<char>(book::LineEndByte);
  constexpr size_t kSlot = kVisibleColumns + 2;
  if (want.empty() || want.size() > kVisibleColumns || want.find(kFill) != std::string::npos)
    return;
  count = std::clamp(count, 0, book::kMaxChapterLines);
  const size_t size = static_cast<size_t>(count) * kSlot;
  std::vector<char> shown(size + kReadPast, kFill);
  for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
    const book::ChapterLine& line = lines.line[k];
    char* slot = shown.data() + k * kSlot;
    std::memcpy(slot, line.text.data(), kVisibleColumns);
    const size_t n = std::min<size_t>(line.length, kVisibleColumns);
    std::memset(slot + n, kFill, kSlot - n);
    // A tilde past the row's end still makes a tilde line.
    if (line.length > kVisibleColumns && line.view().find('~') != std::string_view::npos)
      slot[kSlot - 1] = '~';
  }
  // The lines with marks are laid out as their rows show them.
  for (const char mark : {'`', '|', '~'}) {
    for (size_t at = 0; at < size;) {
      const void* found = std::memchr(shown.data() + at, mark, size - at);
      if (found == nullptr) break;
      const size_t k = static_cast<size_t>(static_cast<const char*>(found) - shown.data()) / kSlot;
      char* slot = shown.data() + k * kSlot;
      const size_t n = Shown<false>(lines.line[k].view(), slot);
      std::memset(slot + n, kFill, kSlot - n);
      at = (k + 1) * kSlot;
    }
  }
  Fold(shown.data(), size);
  FindAll(shown.data(), size, want, [&](size_t at) {
    hits.push_back(BookHit{static_cast<uint8_t>(chapter), static_cast<uint8_t>(at % kSlot + 1),
                           static_cast<uint16_t>(at / kSlot + 1)});
  });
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
