#include "book/text_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "book/names.h"
#include "platform/cp437.h"
#include "platform/cpu_features.h"
#include "platform/files.h"

namespace tw::book {

namespace {
// True when no byte has its high bit set: such a text is the same in UTF-8 and CP437.
bool IsAscii(std::string_view bytes) {
  const char* p = bytes.data();
  size_t n = bytes.size();
  uint64_t seen = 0;
#ifdef __SSE2__
  // 64 bytes a step, ORed into four vectors of which only the high bits are looked at.
  __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
  for (; n >= 64; p += 64, n -= 64) {
    a = _mm_or_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    b = _mm_or_si128(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)));
    c = _mm_or_si128(c, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)));
    d = _mm_or_si128(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)));
  }
  if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) return false;
#endif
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
  return eof_mark == nullptr
             ? file_bytes.size()
             : static_cast<size_t>(static_cast<const char*>(eof_mark) - file_bytes.data());
}
// Each tab becomes the blanks that take its line to the next tab stop. A line end (CR or LF)
// starts the count of columns again; every other character takes one column (in UTF-8 a
// character's lead byte, not the bytes that continue it).
void ExpandTabs(std::string& text, bool utf8) {
  const size_t first = text.find('\t');
  if (first == std::string::npos) return;
  const size_t line_start = text.find_last_of("\r\n", first);
  const size_t begin = line_start == std::string::npos ? 0 : line_start + 1;
  size_t column = 0;
  const auto advance = [utf8](size_t at, char c) {
    return utf8 && (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? at : at + 1;
  };
  for (size_t i = begin; i < first; ++i) column = advance(column, text[i]);
  const size_t tabs = static_cast<size_t>(
      std::count(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), '\t'));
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
    column = c == '\r' || c == '\n' ? 0 : advance(column, c);
  }
  text = std::move(out);
}

// The lines of a text that is valid UTF-8 and not plain ASCII, its tabs expanded: each line is
// converted on its own and the line ends are copied, so a character is never taken for a line
// end. A character whose code is one of reserved becomes "?".
void ConvertUtf8Lines(std::string_view utf8, std::string_view reserved, TextLines& read,
                      UnshownCharacters* unshown) {
  std::vector<std::string_view> raw;
  SplitTextLines(utf8, raw);
  std::string& text = read.text;
  text.clear();
  text.reserve(utf8.size());
  std::vector<std::pair<size_t, size_t>> spans;
  spans.reserve(raw.size());
  platform::Cp437Misses misses;
  UnshownCharacters tally;
  const char* const end = utf8.data() + utf8.size();
  read.line_ends_only = true;
  for (size_t i = 0; i < raw.size(); ++i) {
    const size_t start = text.size();
    const size_t missed = misses.count;
    platform::AppendUtf8AsCp437(text, raw[i], &misses, reserved);
    if (missed == 0 && misses.count > 0) tally.first_line = i + 1;
    const std::string_view line(text.data() + start, text.size() - start);
    if (line.find_first_of("\r\n") != std::string_view::npos) read.line_ends_only = false;
    spans.emplace_back(start, text.size() - start);
    // The line end as the file has it: the bytes up to the next line, or to the text's end.
    const char* after = raw[i].data() + raw[i].size();
    const char* next = i + 1 < raw.size() ? raw[i + 1].data() : end;
    text.append(after, static_cast<size_t>(next - after));
  }
  tally.count = misses.count;
  if (unshown != nullptr) *unshown = tally;
  read.lines.clear();
  read.lines.reserve(spans.size());
  for (auto [start, length] : spans) read.lines.emplace_back(text.data() + start, length);
}

// The text of a file's bytes, its byte-order mark and end-of-file mark already cut off, and its
// lines (for a UTF-8 text always, found on the way; otherwise when with_lines).
void Convert(std::string_view bytes, std::string_view reserved, TextLines& read, bool with_lines,
             UnshownCharacters* unshown) {
  if (IsAscii(bytes) || !platform::IsValidUtf8(bytes)) {
    read.text.assign(bytes);
    ExpandTabs(read.text, false);
    read.line_ends_only = true;
    read.utf8 = false;
    if (with_lines) SplitTextLines(read.text, read.lines);
    if (unshown != nullptr) *unshown = {};
    return;
  }
  read.utf8 = true;
  std::string expanded(bytes);
  ExpandTabs(expanded, true);
  ConvertUtf8Lines(expanded, reserved, read, unshown);
}

// A text whose lines end as the file's lines do holds no CR or LF as a character.
constexpr std::string_view kLineEnds = "\r\n";

// The file an author named, opened for reading: trailing blanks of the name are ignored.
platform::File OpenNamedFile(const std::string& name) {
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  // The name as written is tried first, so the usual chapter costs no look-up of its own; only
  // a name that is not found that way is looked for case-insensitively.
  try {
    return platform::File(platform::PathOfName(trimmed), platform::File::Mode::kRead);
  } catch (const platform::RunError& error) {
    constexpr int kFileNotFound = 2, kPathNotFound = 3;
    if (error.code != kFileNotFound && error.code != kPathNotFound) throw;
    return platform::File(platform::ResolveName(trimmed), platform::File::Mode::kRead);
  }
}

// What one look at a file's bytes finds: the length of its text (up to its end-of-file mark),
// whether that text is plain ASCII, and whether it holds a tab.
struct TextBytes {
  size_t length = 0;
  bool ascii = true;
  bool tabs = false;
};

#if defined(__x86_64__) || defined(__i386__)
// 64 bytes a step: each step's high bits and tabs are gathered as masks, and the step that holds
// the end-of-file mark gives the text's end and is looked at only before it. The last step's
// load leaves out the bytes past the end (a masked load reads nothing there).
__attribute__((target("avx512f,avx512bw,bmi"))) TextBytes LookAtBytesAvx512(
    std::string_view bytes) {
  const char* const p = bytes.data();
  const size_t n = bytes.size();
  const __m512i eof_mark = _mm512_set1_epi8('\x1A'), tab = _mm512_set1_epi8('\t');
  __mmask64 high = 0, tabs = 0;
  for (size_t i = 0; i < n; i += 64) {
    const __mmask64 here = n - i >= 64 ? ~__mmask64{0} : (__mmask64{1} << (n - i)) - 1;
    const __m512i v = _mm512_maskz_loadu_epi8(here, p + i);
    const __mmask64 mark = _mm512_mask_cmpeq_epi8_mask(here, v, eof_mark);
    // The bytes before the mark, or all of them.
    const __mmask64 text = mark != 0 ? _blsmsk_u64(mark) >> 1 : here;
    high |= _mm512_movepi8_mask(v) & text;
    tabs |= _mm512_mask_cmpeq_epi8_mask(text, v, tab);
    if (mark != 0) return {i + static_cast<size_t>(__builtin_ctzll(mark)), high == 0, tabs != 0};
  }
  return {n, high == 0, tabs != 0};
}
#endif

// Whether the AVX-512 ways may be taken where the processor has them.
bool wide_scans_allowed = true;

bool WideScans() { return wide_scans_allowed && platform::ProcessorFeatures().avx512_bytes; }

TextBytes LookAtBytes(std::string_view bytes) {
#if defined(__x86_64__) || defined(__i386__)
  if (WideScans()) return LookAtBytesAvx512(bytes);
#endif
  const std::string_view text = bytes.substr(0, TextLength(bytes));
  return {text.size(), IsAscii(text), text.find('\t') != std::string_view::npos};
}

// The file's bytes into bytes, found as ReadTextFile finds a file, and cut at the end-of-file
// mark; what they are is returned.
TextBytes ReadFileBytes(const std::string& name, std::string& bytes) {
  // The file's bytes go straight into bytes, which keeps its storage: a caller reading file
  // after file of about one size has nothing allocated or cleared for each.
  platform::File file = OpenNamedFile(name);
  bytes.resize(file.Size());
  bytes.resize(file.ReadSome(bytes.data(), bytes.size()));
  const TextBytes found = LookAtBytes(bytes);
  bytes.resize(found.length);
  return found;
}

// The piece a file is read in by TextLineReader.
constexpr size_t kReadPiece = 64 * 1024;

// Where a piece of text may be cut so that no UTF-8 character is split: before the last lead
// byte when the piece ends inside a character.
size_t Utf8CutPoint(std::string_view bytes) {
  size_t i = bytes.size();
  for (int back = 0; back < 4 && i > 0; ++back) {
    const auto c = static_cast<unsigned char>(bytes[i - 1]);
    if (c < 0x80) return bytes.size();
    if (c >= 0xC0) return i - 1;
    --i;
  }
  return bytes.size();
}
}  // namespace

std::string TextFileContent(std::string_view file_bytes, UnshownCharacters* unshown) {
  file_bytes = platform::WithoutByteOrderMark(file_bytes);
  TextLines read;
  Convert(file_bytes.substr(0, TextLength(file_bytes)), kLineEnds, read, false, unshown);
  return std::move(read.text);
}

void TextFileLines(std::string_view file_bytes, TextLines& read, std::string_view reserved,
                   UnshownCharacters* unshown) {
  file_bytes = platform::WithoutByteOrderMark(file_bytes);
  Convert(file_bytes.substr(0, TextLength(file_bytes)), reserved, read, true, unshown);
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  SplitTextLines(text, lines);
  return lines;
}

#if defined(__x86_64__) || defined(__i386__)
namespace {
// The line ends of 64 bytes a step as the bits of a mask: every CR, and every LF but the one
// right after a CR (the CR of the step before counts too). The first two ends of a step are
// taken without a branch on how many there are (a text's lines are seldom shorter than 32
// characters); any more are taken one by one. The lines are made from the ends a piece of the
// text at a time: each starts after the end before it and its CR LF, CR or LF.
__attribute__((target("avx512f,avx512bw,bmi,popcnt"))) void SplitTextLinesAvx512(
    std::string_view text, std::vector<std::string_view>& lines) {
  const char* const begin = text.data();
  const size_t n = text.size();
  constexpr size_t kPiece = 4096;
  std::array<uint32_t, kPiece + 2> ends;
  const __m512i cr = _mm512_set1_epi8('\r'), lf = _mm512_set1_epi8('\n');
  uint64_t cr_before = 0;  // 1 when the byte before the step is a CR
  size_t start = 0;
  for (size_t piece = 0; piece < n; piece += kPiece) {
    const size_t piece_end = std::min(n, piece + kPiece);
    size_t count = 0;
    for (size_t i = piece; i < piece_end; i += 64) {
      const __mmask64 here =
          piece_end - i >= 64 ? ~__mmask64{0} : (__mmask64{1} << (piece_end - i)) - 1;
      const __m512i v = _mm512_maskz_loadu_epi8(here, begin + i);
      const uint64_t crs = _mm512_mask_cmpeq_epi8_mask(here, v, cr);
      const uint64_t lfs = _mm512_mask_cmpeq_epi8_mask(here, v, lf);
      uint64_t found = crs | (lfs & ~(crs << 1 | cr_before));
      cr_before = crs >> 63;
      const auto offset = static_cast<uint32_t>(i - piece);
      ends[count] = offset + static_cast<uint32_t>(_tzcnt_u64(found));
      ends[count + 1] = offset + static_cast<uint32_t>(_tzcnt_u64(_blsr_u64(found)));
      const auto k = static_cast<size_t>(_mm_popcnt_u64(found));
      if (k <= 2) {
        count += k;
        continue;
      }
      count += 2;
      for (found = _blsr_u64(_blsr_u64(found)); found != 0; found = _blsr_u64(found))
        ends[count++] = offset + static_cast<uint32_t>(_tzcnt_u64(found));
    }
    for (size_t j = 0; j < count; ++j) {
      const size_t end = piece + ends[j];
      lines.emplace_back(begin + start, end - start);
      start = end + 1 + (begin[end] == '\r' && end + 1 < n && begin[end + 1] == '\n');
    }
  }
  if (start < n) lines.emplace_back(begin + start, n - start);
}
}  // namespace
#endif

void SplitTextLines(std::string_view text, std::vector<std::string_view>& lines) {
  lines.clear();
#if defined(__x86_64__) || defined(__i386__)
  if (WideScans()) return SplitTextLinesAvx512(text, lines);
#endif
  const char* const begin = text.data();
  const size_t n = text.size();
  size_t start = 0;
  // Every CR ends a line (CR LF, or a lone CR), and so does every LF but the one of a CR LF.
  // (Always inlined: it is called once a line.)
  const auto line_end_at = [&](size_t i) __attribute__((always_inline)) {
    if (begin[i] != '\n' || i == 0 || begin[i - 1] != '\r')
      lines.emplace_back(begin + start, i - start);
    start = i + 1;
  };
  size_t k = 0;
#ifdef __SSE2__
  // The CRs and LFs of 32 bytes at a time as the bits of a mask, taken lowest first.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const auto ends_in = [&](size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
    return static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
  };
  for (; k + 32 <= n; k += 32) {
    for (uint32_t ends = ends_in(k) | ends_in(k + 16) << 16; ends != 0; ends &= ends - 1)
      line_end_at(k + static_cast<size_t>(__builtin_ctz(ends)));
  }
#endif
  for (; k < n; ++k) {
    if (begin[k] == '\r' || begin[k] == '\n') line_end_at(k);
  }
  if (start < n) lines.emplace_back(begin + start, n - start);
}

void ReadTextFileInto(const std::string& name, std::string& text, UnshownCharacters* unshown) {
  const TextBytes found = ReadFileBytes(name, text);
  // Plain ASCII text (the usual chapter) is its own content: cut at ^Z in place, no copy.
  if (found.ascii) {
    if (unshown != nullptr) *unshown = {};
    if (found.tabs) ExpandTabs(text, false);
    return;
  }
  TextLines read;
  Convert(platform::WithoutByteOrderMark(text), kLineEnds, read, false, unshown);
  text = std::move(read.text);
}

void ReadTextLinesInto(const std::string& name, TextLines& read, std::string_view reserved,
                       UnshownCharacters* unshown) {
  // The bytes go into the text's own storage; only a UTF-8 text needs a second buffer.
  const TextBytes found = ReadFileBytes(name, read.text);
  if (found.ascii) {
    if (unshown != nullptr) *unshown = {};
    if (found.tabs) ExpandTabs(read.text, false);
    read.line_ends_only = true;
    read.utf8 = false;
    SplitTextLines(read.text, read.lines);
    return;
  }
  const std::string bytes = std::move(read.text);
  read.text = std::string();
  Convert(platform::WithoutByteOrderMark(bytes), reserved, read, true, unshown);
}

std::string ReadTextFile(const std::string& name, UnshownCharacters* unshown) {
  std::string text;
  ReadTextFileInto(name, text, unshown);
  return text;
}

TextLineReader::TextLineReader(const std::string& name, std::string_view reserved)
    : file_(OpenNamedFile(name)), reserved_(reserved) {
  // The first pass: where the text ends (its end-of-file mark), whether it starts with a
  // byte-order mark, and whether the rest is plain ASCII or valid UTF-8. Pieces are checked
  // whole characters at a time: what is left of a split one goes in front of the next piece.
  uint64_t length = 0;
  size_t skip = 0;
  bool ascii = true, valid = true, first = true;
  std::string piece;
  size_t carried = 0;
  for (;;) {
    piece.resize(carried + kReadPiece);
    const size_t got = file_.ReadSome(piece.data() + carried, kReadPiece);
    if (got == 0) break;
    std::string_view fresh(piece.data() + carried, got);
    const void* mark = std::memchr(fresh.data(), '\x1A', fresh.size());
    if (mark != nullptr)
      fresh = fresh.substr(0, static_cast<size_t>(static_cast<const char*>(mark) - fresh.data()));
    length += fresh.size();
    std::string_view text(piece.data(), carried + fresh.size());
    if (first) {
      // The first piece holds the byte-order mark whole when there is one.
      first = false;
      skip = text.size() - platform::WithoutByteOrderMark(text).size();
      if (skip > 0) {
        piece.erase(0, skip);
        text = std::string_view(piece.data(), text.size() - skip);
      }
    }
    if (ascii && !IsAscii(text)) ascii = false;
    if (!ascii && valid) {
      const size_t cut = mark != nullptr ? text.size() : Utf8CutPoint(text);
      valid = platform::IsValidUtf8(text.substr(0, cut));
      carried = text.size() - cut;
      piece.erase(0, cut);
    } else {
      carried = 0;
    }
    if (mark != nullptr) break;
  }
  if (carried > 0 && valid) valid = platform::IsValidUtf8(std::string_view(piece.data(), carried));
  utf8_ = !ascii && valid;
  left_ = length - skip;
  file_.Seek(skip);
}

bool TextLineReader::Refill() {
  if (left_ == 0) return false;
  buffer_.erase(0, start_);
  start_ = 0;
  const size_t kept = buffer_.size();
  const size_t want = static_cast<size_t>(std::min<uint64_t>(left_, kReadPiece));
  buffer_.resize(kept + want);
  const size_t got = file_.ReadSome(buffer_.data() + kept, want);
  buffer_.resize(kept + got);
  // A file that shrank since the first pass ends where its bytes do.
  left_ = got == 0 ? 0 : left_ - got;
  return got > 0;
}

bool TextLineReader::Next(std::string& line) {
  // A line ends at LF, at CR LF or at a lone CR: a CR at the end of what is read waits for the
  // next byte.
  size_t stop = std::string::npos, next = 0;
  size_t from = start_;
  for (;;) {
    // The next LF, and a CR before it (CR LF, or a lone CR), found with memchr.
    const char* const base = buffer_.data();
    const char* lf =
        static_cast<const char*>(std::memchr(base + from, '\n', buffer_.size() - from));
    const char* const before = lf != nullptr ? lf : base + buffer_.size();
    const char* cr = static_cast<const char*>(
        std::memchr(base + from, '\r', static_cast<size_t>(before - (base + from))));
    const char* const found = cr != nullptr ? cr : lf;
    const size_t end = found != nullptr ? static_cast<size_t>(found - base) : std::string::npos;
    if (end != std::string::npos &&
        (buffer_[end] == '\n' || end + 1 < buffer_.size() || left_ == 0)) {
      stop = end;
      next = end + 1;
      if (buffer_[end] == '\r' && next < buffer_.size() && buffer_[next] == '\n') ++next;
      break;
    }
    const size_t searched = end != std::string::npos ? end : buffer_.size();
    const size_t done = searched - start_;
    if (!Refill()) {
      if (start_ >= buffer_.size()) return false;
      stop = next = buffer_.size();
      break;
    }
    from = done;
  }
  const std::string_view bytes(buffer_.data() + start_, stop - start_);
  start_ = next;
  // Tabs are expanded in the file's bytes, counting a UTF-8 character's lead byte only.
  std::string_view expanded = bytes;
  if (bytes.find('\t') != std::string_view::npos) {
    raw_.clear();
    size_t column = 0;
    for (char c : bytes) {
      if (c == '\t') {
        const size_t blanks = kTabWidth - column % kTabWidth;
        raw_.append(blanks, ' ');
        column += blanks;
        continue;
      }
      raw_.push_back(c);
      if (!utf8_ || (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;
    }
    expanded = raw_;
  }
  line.clear();
  if (utf8_) {
    platform::AppendUtf8AsCp437(line, expanded, nullptr, reserved_);
  } else {
    line.assign(expanded);
  }
  return true;
}

void AllowWideTextScans(bool allowed) { wide_scans_allowed = allowed; }

std::string DirectoryInPlaceOfText(std::string_view name) {
  return MessageWithName("", name, " is a directory, not a readable text file.");
}

}  // namespace tw::book
