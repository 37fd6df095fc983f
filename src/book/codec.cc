#include "book/codec.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define TW_CODEC_SSSE3 1
#endif

#include "book/text_file.h"

namespace tw::book {

void ChapterLine::Assign(std::string_view s) {
  size_t n = std::min<size_t>(s.size(), kLineCapacity);
  std::memcpy(text.data(), s.data(), n);
  std::fill(text.begin() + static_cast<ptrdiff_t>(n), text.end(), uint8_t{0});
  length = static_cast<uint8_t>(n);
}

namespace {

// The table of given byte counts: the fifteen highest, ties to the lower byte value, "~" never.
FrequencyTable FrequencyTableOfCounts(std::array<uint32_t, 256> counts) {
  // "~" never enters the table.
  counts['~'] = 0;
  FrequencyTable table{};
  if (*std::max_element(counts.begin(), counts.end()) < (1u << 24)) {
    // Each byte as one key, its count above and its value's complement below: the largest key
    // is the byte with the highest count and, among equal counts, the lowest value, so fifteen
    // plain maximum searches (no index to follow) give the table. Once only zero counts are
    // left, the entry is byte 0, as the search below gives too.
    std::array<uint32_t, 256> keys;
    for (uint32_t b = 0; b < 256; ++b) keys[b] = counts[b] << 8 | (255 - b);
    for (uint8_t& entry : table) {
      uint32_t best = 0;
      for (uint32_t key : keys) best = std::max(best, key);
      if ((best >> 8) == 0) break;
      entry = static_cast<uint8_t>(255 - (best & 0xFF));
      keys[entry] = 0;
    }
    return table;
  }
  for (uint8_t& entry : table) {
    // Strictly greater than every byte before it: ties go to the lowest byte value, and byte 0
    // is taken once every count is zero.
    size_t best = 0;
    for (size_t b = 1; b < counts.size(); ++b) {
      if (counts[b] > counts[best]) best = b;
    }
    entry = static_cast<uint8_t>(best);
    counts[best] = 0;
  }
  return table;
}


// Adds the number of times each byte value occurs in p[0, n) to counts. Eight partial counts,
// so that runs of one character do not wait on each other's increments; each is padded so that
// no two lie a multiple of 4 KB apart, where a load could be taken to wait on another's store.
void CountBytes(const uint8_t* p, size_t n, std::array<uint32_t, 256>& counts) {
  std::array<std::array<uint32_t, 256 + 16>, 8> partial{};
  size_t i = 0;
  // Each byte loaded on its own: a load and an increment a byte, no shifts.
  for (; i + 8 <= n; i += 8) {
    ++partial[0][p[i]];
    ++partial[1][p[i + 1]];
    ++partial[2][p[i + 2]];
    ++partial[3][p[i + 3]];
    ++partial[4][p[i + 4]];
    ++partial[5][p[i + 5]];
    ++partial[6][p[i + 6]];
    ++partial[7][p[i + 7]];
  }
  for (; i < n; ++i) ++partial[0][p[i]];
  for (size_t b = 0; b < counts.size(); ++b) {
    uint32_t sum = 0;
    for (const auto& part : partial) sum += part[b];
    counts[b] += sum;
  }
}


// The table of lines counted one by one, as a chapter with lines of 255 characters or more
// needs: only the first 255 count, and such a line's line end does not.
FrequencyTable FrequencyTableOfLines(std::span<const std::string_view> lines) {
  // A line as read holds at most 255 characters; the LineEndByte appended to a full one is lost.
  constexpr size_t kReadLimit = 255;
  // Four partial counts, so that runs of one character do not wait on each other's increments.
  std::array<std::array<uint32_t, 256>, 4> partial{};
  std::array<uint32_t, 256> counts{};
  auto count_line = [&](std::string_view line) {
    line = line.substr(0, kReadLimit);
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    size_t n = line.size(), i = 0;
    for (; i + 4 <= n; i += 4) {
      ++partial[0][p[i]];
      ++partial[1][p[i + 1]];
      ++partial[2][p[i + 2]];
      ++partial[3][p[i + 3]];
    }
    for (; i < n; ++i) ++partial[0][p[i]];
    if (line.size() < kReadLimit) ++counts[LineEndByte];
  };
  if (lines.empty()) count_line({});
  for (std::string_view line : lines) count_line(line);
  for (size_t b = 0; b < counts.size(); ++b) {
    counts[b] += partial[0][b] + partial[1][b] + partial[2][b] + partial[3][b];
  }
  return FrequencyTableOfCounts(counts);
}


// The codes of every byte value: the low 12 bits hold the code (a table index) or the escape
// code followed by the byte itself; bits 16 and up hold the number of codes, 1 or 3.
std::array<uint32_t, 256> CodesOf(const FrequencyTable& table) {
  std::array<uint32_t, 256> codes;
  for (uint32_t b = 0; b < 256; ++b) codes[b] = 3u << 16 | uint32_t{EscapeNibble} << 8 | b;
  // From the end, so that a byte listed twice keeps its first index.
  for (size_t k = kFrequencyTableSize; k-- > 0;) codes[table[k]] = 1u << 16 | static_cast<uint32_t>(k);
  return codes;
}



// What the processor offers, asked of it (cpuid) the first time the codec needs to know rather
// than when the program starts, where asking would cost every program that links the codec.
struct CpuFeatures {
  bool ssse3 = false;
  bool avx = false;
  bool bmi2 = false;
};

const CpuFeatures& Cpu() {
  static const CpuFeatures features = [] {
    CpuFeatures f;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) != 0) {
      f.ssse3 = (c & bit_SSSE3) != 0;
      // AVX needs the system to keep the wide registers too (XCR0 bits 1 and 2).
      if ((c & bit_AVX) != 0 && (c & bit_OSXSAVE) != 0) {
        unsigned lo = 0, hi = 0;
        __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        f.avx = (lo & 6) == 6;
      }
    }
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) != 0) f.bmi2 = (b & bit_BMI2) != 0;
    return f;
  }();
  return features;
}

// The encoder's shifts by a held count are single instructions with BMI2; its body is built
// twice, once for processors that have it, and the build is chosen on the first call.
#define TW_ENCODER_BODY __attribute__((always_inline)) inline

// Each byte's codes as a bit string at the top of a 64-bit word, first code highest, and the
// string's length in bits (4 for one code, 12 for the escape code and the byte's two halves)
// in bits 0-3, which lie below any code bits.
std::array<uint64_t, 256> BitsOf(const FrequencyTable& table) {
  const std::array<uint32_t, 256> codes = CodesOf(table);
  std::array<uint64_t, 256> bits_of;
  for (uint32_t b = 0; b < 256; ++b) {
    uint32_t code = codes[b];
    bits_of[b] = (code >> 16) == 1 ? uint64_t{code & 0x0F} << 60 | 4
                                   : (uint64_t{EscapeNibble} << 8 | b) << 52 | 12;
  }
  return bits_of;
}

// Gathers codes at the top of a 64-bit accumulator and stores it whole after every four bytes,
// moving on by the bytes completed; the 0 or 4 bits left over move to the top. Four bytes make
// at most 48 bits, so nothing is lost. A byte's bits are ORed in shifted down by the bits
// already held; the length field shifts down with them into the low 4 bits, which stay below
// the at most 52 bits in use and are cleared before the accumulator moves up. Every store
// writes 8 bytes, so the output needs 8 bytes of room beyond the packed bytes.
class CodeWriter {
 public:
  CodeWriter(const FrequencyTable& table, uint8_t* out) : bits_of_(BitsOf(table)), dst_(out) {}
  // The same with a table of codes of its own, in BitsOf's form.
  CodeWriter(const std::array<uint64_t, 256>& bits_of, uint8_t* out) : bits_of_(bits_of), dst_(out) {}

  void Put(const uint8_t* p, size_t n) {
    const uint64_t* bits_of = bits_of_.data();
    uint64_t acc = acc_;
    uint32_t held = held_;
    uint8_t* dst = dst_;
    size_t i = 0;
    auto add = [&](uint8_t byte) {
      const uint64_t e = bits_of[byte];
      acc |= e >> held;
      held += static_cast<uint32_t>(e & 15);
    };
    auto flush = [&] {
      acc &= ~uint64_t{15};
      Store(dst, acc);
      dst += held >> 3;
      acc <<= held & ~7u;
      held &= 7;
    };
    for (; i + 4 <= n; i += 4) {
      // The four bytes' bits joined first, apart from what is held, so that the bytes wait on
      // each other only once a group. Every length field but the first lands below bit 4 or
      // is shifted out, as in add.
      const uint64_t e0 = bits_of[p[i]], e1 = bits_of[p[i + 1]];
      const uint64_t e2 = bits_of[p[i + 2]], e3 = bits_of[p[i + 3]];
      const uint32_t l0 = static_cast<uint32_t>(e0 & 15);
      const uint32_t l01 = l0 + static_cast<uint32_t>(e1 & 15);
      const uint32_t l012 = l01 + static_cast<uint32_t>(e2 & 15);
      const uint32_t l0123 = l012 + static_cast<uint32_t>(e3 & 15);
      const uint64_t group = e0 | e1 >> l0 | e2 >> l01 | e3 >> l012;
      acc |= group >> held;
      held += l0123;
      flush();
    }
    for (; i < n; ++i) {
      add(p[i]);
      flush();
    }
    acc_ = acc;
    held_ = held;
    dst_ = dst;
  }

  // Completes an odd number of codes with a final escape code; returns the end of the output.
  uint8_t* Finish() {
    if (held_ != 0) {
      acc_ |= uint64_t{EscapeNibble} << (60 - held_);
      Store(dst_, acc_);
      ++dst_;
      held_ = 0;
    }
    return dst_;
  }

 private:
  static void Store(uint8_t* dst, uint64_t acc) {
    if constexpr (std::endian::native == std::endian::little) acc = __builtin_bswap64(acc);
    std::memcpy(dst, &acc, 8);
  }

  const std::array<uint64_t, 256> bits_of_;
  uint8_t* dst_;
  uint64_t acc_ = 0;
  uint32_t held_ = 0;  // bits at the top of acc_ not yet stored, 0 or 4
};


size_t LongestLine(const ChapterSource& chapter) {
  size_t longest = 0;
  for (std::string_view line : chapter.lines) longest = std::max(longest, line.size());
  return longest;
}

// How the lines of a chapter end, when they all end alike: each with CR LF or a lone CR, or
// each with LF alone (the text then holds no CR).
enum class LineEnds { kCr, kLf };
std::optional<LineEnds> UniformLineEnds(const ChapterSource& chapter) {
  bool cr = false, lf = false;
  const char* const text_end = chapter.text.data() + chapter.text.size();
  const auto& lines = chapter.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const char* end = lines[i].data() + lines[i].size();
    const char* next = i + 1 < lines.size() ? lines[i + 1].data() : text_end;
    // The last line may have no line end; any other has one of one or two bytes.
    if (next == end) continue;
    if (*end == '\r') {
      cr = true;
    } else {
      lf = true;
    }
  }
  if (cr && lf) return std::nullopt;
  return lf ? LineEnds::kLf : LineEnds::kCr;
}

// Packs a chapter straight from its text: the line end's codes stand in for the CR of CR LF
// (its LF, given no bits, stands for nothing) or for the LF of a text whose lines end with LF
// alone, and a last line without a line end is ended too. Only for a text of at most 790 lines
// whose lines all end the way ends says and are at most 80 characters (so that none is cut).
TW_ENCODER_BODY size_t EncodeTextBody(std::string_view text, LineEnds ends, const FrequencyTable& table,
                                       uint8_t* out) {
  // Two passes: every byte's codes go one a byte into a scratch buffer (a byte's up to three
  // codes are stored as one word, and the buffer moves on by their number), then the codes
  // are joined two a byte. The first pass waits on nothing but the buffer's position; the
  // second takes sixteen bytes of codes a step.
  const std::array<uint32_t, 256> codes = CodesOf(table);
  std::array<uint32_t, 256> spelled;
  for (uint32_t b = 0; b < 256; ++b) {
    const uint32_t code = codes[b];
    spelled[b] = (code >> 16) == 1 ? (code & 0x0F) | 1u << 24 : uint32_t{EscapeNibble} | (b >> 4) << 8 | (b & 0x0F) << 16 | 3u << 24;
  }
  if (ends == LineEnds::kCr) {
    spelled['\r'] = spelled[LineEndByte];
    spelled['\n'] = 0;
  } else {
    spelled['\n'] = spelled[LineEndByte];
  }
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  thread_local std::vector<uint8_t> scratch;
  // Three codes a byte, a line end and a closing escape code, the last word's bytes beyond
  // them, and a whole last group of the second pass.
  if (scratch.size() < 3 * n + 40) scratch.resize(3 * n + 40);
  uint8_t* const first = scratch.data();
  uint8_t* q = first;
  const uint32_t* const spell = spelled.data();
  size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const uint32_t e0 = spell[p[k]], e1 = spell[p[k + 1]], e2 = spell[p[k + 2]], e3 = spell[p[k + 3]];
    std::memcpy(q, &e0, 4);
    q += e0 >> 24;
    std::memcpy(q, &e1, 4);
    q += e1 >> 24;
    std::memcpy(q, &e2, 4);
    q += e2 >> 24;
    std::memcpy(q, &e3, 4);
    q += e3 >> 24;
  }
  for (; k < n; ++k) {
    const uint32_t e = spell[p[k]];
    std::memcpy(q, &e, 4);
    q += e >> 24;
  }
  if (n > 0 && p[n - 1] != '\r' && p[n - 1] != '\n') {
    const uint32_t e = spell[LineEndByte];
    std::memcpy(q, &e, 4);
    q += e >> 24;
  }
  // An odd number of codes is completed by an escape code.
  if ((q - first) % 2 != 0) *q++ = EscapeNibble;
  const size_t packed = static_cast<size_t>(q - first) / 2;
  size_t i = 0;
#ifdef TW_CODEC_SSSE3
  // Each 16-bit lane holds two codes, the first in its low byte: (low << 4) | high is the byte.
  const __m128i low_byte = _mm_set1_epi16(0x00FF);
  for (; i + 16 <= packed; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2 * i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2 * i + 16));
    const __m128i ja = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, low_byte), 4), _mm_srli_epi16(a, 8));
    const __m128i jb = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b, low_byte), 4), _mm_srli_epi16(b, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(ja, jb));
  }
#endif
  for (; i < packed; ++i) out[i] = static_cast<uint8_t>(first[2 * i] << 4 | first[2 * i + 1]);
  return packed;
}

// Packs any chapter: its first 790 lines, each cut to 80 characters and ended with the
// LineEndByte, are laid out one after another and packed from there.
TW_ENCODER_BODY size_t EncodeLaidOutBody(const ChapterSource& chapter, const FrequencyTable& table,
                                          uint8_t* out) {
  thread_local std::vector<uint8_t> laid_out;
  const size_t count = std::min<size_t>(chapter.lines.size(), kMaxChapterLines);
  laid_out.clear();
  for (size_t i = 0; i < count; ++i) {
    std::string_view line = chapter.lines[i].substr(0, kMaxLineText);
    laid_out.insert(laid_out.end(), line.begin(), line.end());
    laid_out.push_back(LineEndByte);
  }
  CodeWriter writer(table, out);
  writer.Put(laid_out.data(), laid_out.size());
  return static_cast<size_t>(writer.Finish() - out);
}

__attribute__((target("bmi2"))) size_t EncodeTextBmi2(std::string_view text, LineEnds ends,
                                                      const FrequencyTable& table, uint8_t* out) {
  return EncodeTextBody(text, ends, table, out);
}
size_t EncodeTextPlain(std::string_view text, LineEnds ends, const FrequencyTable& table, uint8_t* out) {
  return EncodeTextBody(text, ends, table, out);
}
size_t EncodeText(std::string_view text, LineEnds ends, const FrequencyTable& table, uint8_t* out) {
  return Cpu().bmi2 ? EncodeTextBmi2(text, ends, table, out) : EncodeTextPlain(text, ends, table, out);
}

__attribute__((target("bmi2"))) size_t EncodeLaidOutBmi2(const ChapterSource& chapter,
                                                         const FrequencyTable& table, uint8_t* out) {
  return EncodeLaidOutBody(chapter, table, out);
}
size_t EncodeLaidOutPlain(const ChapterSource& chapter, const FrequencyTable& table, uint8_t* out) {
  return EncodeLaidOutBody(chapter, table, out);
}
size_t EncodeLaidOut(const ChapterSource& chapter, const FrequencyTable& table, uint8_t* out) {
  return Cpu().bmi2 ? EncodeLaidOutBmi2(chapter, table, out) : EncodeLaidOutPlain(chapter, table, out);
}

}  // namespace

void ChapterSource::Assign(std::string_view chapter_text) {
  text = chapter_text;
  SplitTextLines(text, lines);
  line_ends_only = true;
}

void ChapterSource::Assign(const TextLines& read) {
  text = read.text;
  lines.assign(read.lines.begin(), read.lines.end());
  line_ends_only = read.line_ends_only;
}

FrequencyTable BuildFrequencyTable(const ChapterSource& chapter) {
  if (!chapter.line_ends_only || LongestLine(chapter) >= 255) return FrequencyTableOfLines(chapter.lines);
  // Every line counts whole and with its line end, and every CR and LF of the text belongs to a
  // line end: the text's own byte counts, with each line end counted once as a LineEndByte,
  // are the table's. No lines count as one empty line.
  std::array<uint32_t, 256> counts{};
  CountBytes(reinterpret_cast<const uint8_t*>(chapter.text.data()), chapter.text.size(), counts);
  counts['\r'] = 0;
  counts['\n'] = 0;
  counts[LineEndByte] += static_cast<uint32_t>(std::max<size_t>(chapter.lines.size(), 1));
  return FrequencyTableOfCounts(counts);
}

std::optional<size_t> EncodeChapter(const ChapterSource& chapter, const FrequencyTable& table,
                                    std::span<uint8_t> out) {
  // The codes go straight into out when even the worst case fits; otherwise into a scratch
  // buffer of that size, copied over when the result fits, so a chapter that does not fit
  // leaves out untouched without a separate sizing pass.
  const size_t worst = EncodeBufferSize(chapter.text.size());
  thread_local std::vector<uint8_t> scratch;
  uint8_t* const start = worst <= out.size() ? out.data() : (scratch.resize(worst), scratch.data());
  std::optional<LineEnds> ends;
  if (chapter.line_ends_only && chapter.lines.size() <= static_cast<size_t>(kMaxChapterLines) &&
      LongestLine(chapter) <= static_cast<size_t>(kMaxLineText)) {
    ends = UniformLineEnds(chapter);
  }
  const size_t packed = ends ? EncodeText(chapter.text, *ends, table, start) : EncodeLaidOut(chapter, table, start);
  if (start != out.data()) {
    if (packed > out.size()) return std::nullopt;
    // An empty out may have no storage at all; nothing is copied then (an empty text packs to
    // nothing).
    if (packed > 0) std::memcpy(out.data(), start, packed);
  }
  return packed;
}

namespace {

// The decoder reads packed bytes through a small automaton. Between two packed bytes it is in
// one of three states: no escape open, an escape waiting for the literal's high half, or an
// escape holding the high half and waiting for the low half (the held half is kept apart, as a
// mask ORed into the first byte the next packed byte produces). For each state and packed byte
// one step gives up to two produced bytes and the next state.
enum DecodeState : uint32_t { kPlain = 0, kWantHigh = 1, kWantLow = 2 };

// out0 in bits 0-7, out1 in bits 8-15, the number produced in bits 16-17, next state in 24-25.
using DecodeSteps = std::array<uint32_t, 3 * 256>;

DecodeSteps StepsOf(const FrequencyTable& table) {
  DecodeSteps steps;
  for (uint32_t state = 0; state < 3; ++state) {
    for (uint32_t b = 0; b < 256; ++b) {
      uint32_t s = state, produced = 0, outs[2] = {0, 0};
      for (uint32_t c : {b >> 4, b & 0x0F}) {
        if (s == kPlain) {
          if (c == EscapeNibble) {
            s = kWantHigh;
          } else {
            outs[produced++] = table[c];
          }
        } else if (s == kWantHigh) {
          // A high half seen within this byte can only be followed by its low half here.
          outs[produced] = c << 4;
          s = kWantLow;
        } else {
          outs[produced++] |= c;
          s = kPlain;
        }
      }
      steps[state * 256 + b] = outs[0] | outs[1] << 8 | produced << 16 | s << 24;
    }
  }
  return steps;
}

// Collects produced bytes into lines: at most 790 lines of at most 81 characters.
class LineSink {
 public:
  explicit LineSink(ChapterLines& lines) : lines_(lines) {}

  bool full() const { return count_ >= kMaxChapterLines; }
  uint16_t count() const { return count_; }

  void Feed(const uint8_t* p, size_t n) {
    while (n > 0 && !full()) {
      const void* found = std::memchr(p, LineEndByte, n);
      if (found == nullptr) {
        Append(p, n);
        return;
      }
      size_t segment = static_cast<size_t>(static_cast<const uint8_t*>(found) - p);
      if (length_ == 0) {
        Store(p, segment);
      } else {
        Append(p, segment);
        Store(current_.text.data(), length_);
        length_ = 0;
      }
      p += segment + 1;
      n -= segment + 1;
    }
  }

 private:
  void Append(const uint8_t* p, size_t n) {
    n = std::min<size_t>(n, kLineCapacity - length_);
    std::memcpy(current_.text.data() + length_, p, n);
    length_ += n;
  }
  void Store(const uint8_t* p, size_t n) {
    n = std::min<size_t>(n, kLineCapacity);
    ChapterLine& line = lines_.line[count_++];
    line.length = static_cast<uint8_t>(n);
    std::memcpy(line.text.data(), p, n);
    std::memset(line.text.data() + n, 0, kLineCapacity - n);
  }

  ChapterLines& lines_;
  uint16_t count_ = 0;
  // A line that runs across two blocks of produced bytes, built apart so that a partial last
  // line leaves nothing behind in the caller's buffer.
  ChapterLine current_;
  size_t length_ = 0;
};

// Produced bytes go to the sink in blocks of the output of this many packed bytes (at most two
// produced bytes each); a multiple of the four bytes the vector decoder takes a step.
constexpr size_t kBlockInput = 4096;
// Room after a block's produced bytes for whole-vector stores.
constexpr size_t kBlockSlack = 16;

// The automaton's decoder, a packed byte a step: for any input, and for the input's last bytes.
class ByteDecoder {
 public:
  explicit ByteDecoder(const FrequencyTable& table) : steps_(StepsOf(table)) {}

  // Decodes n packed bytes to dst; returns the end of the produced bytes.
  uint8_t* Run(const uint8_t* in, size_t n, uint8_t* dst) {
    for (size_t i = 0; i < n; ++i) {
      const uint32_t b = in[i];
      // The three candidate steps are loaded before the state is known, so only a select
      // waits for the previous byte.
      const uint32_t plain = steps_[b], want_high = steps_[256 + b], want_low = steps_[512 + b];
      const uint32_t step = state_ == kPlain ? plain : state_ == kWantHigh ? want_high : want_low;
      dst[0] = static_cast<uint8_t>(step | held_);
      dst[1] = static_cast<uint8_t>(step >> 8);
      dst += (step >> 16) & 3;
      state_ = step >> 24;
      // Entering kWantLow, the low half of this byte is the literal's high half.
      held_ = (b << 4 & 0xF0) & (0u - static_cast<uint32_t>(state_ == kWantLow));
    }
    return dst;
  }

 private:
  DecodeSteps steps_;
  uint32_t state_ = kPlain, held_ = 0;
};

// Decodes the last few packed bytes after the vector decoder, code by code, the first `skip`
// halves (0 to 2) already taken into a literal produced before them; returns the end of the
// produced bytes.
uint8_t* DecodeLastBytes(const uint8_t* in, size_t n, const FrequencyTable& table, uint32_t skip,
                         uint8_t* dst) {
  uint32_t escape = 0, high = 0;  // escape: 0 none open, 1 waiting for the high half, 2 the low
  for (size_t i = 0; i < 2 * n; ++i) {
    const uint32_t code = i % 2 == 0 ? in[i / 2] >> 4 : in[i / 2] & 0x0F;
    if (i < skip) continue;
    if (escape == 1) {
      high = code << 4;
      escape = 2;
    } else if (escape == 2) {
      *dst++ = static_cast<uint8_t>(high | code);
      escape = 0;
    } else if (code == EscapeNibble) {
      escape = 1;
    } else {
      *dst++ = table[code];
    }
  }
  return dst;
}

std::atomic<bool> vector_decoding_allowed{true};

#ifdef TW_CODEC_SSSE3

// The vector decoder works in groups of four packed bytes, eight halves. Where the codes
// stand among them depends only on which halves are the escape code and on how many of the
// first halves the previous group's last literal took (0 to 2); for each of those 3 x 256 cases
// a fixed table holds the halves where codes start, as a byte shuffle, and their number; and
// how many halves of the next group the last literal takes.
struct VectorSteps {
  alignas(16) std::array<std::array<uint8_t, 16>, 3 * 256> starts{};
  std::array<uint8_t, 3 * 256> count{};
  // The carry into the next group for each carry into this one, as a shift: carry c's field is
  // at bits 8c and holds the next carry times 8, the shift to its own field in the next group.
  // So the groups wait on each other only through a shift and a mask.
  std::array<uint32_t, 256> next_carry{};

  VectorSteps() {
    for (uint32_t carry = 0; carry < 3; ++carry) {
      for (uint32_t escapes = 0; escapes < 256; ++escapes) {
        std::array<uint8_t, 16>& lanes = starts[carry * 256 + escapes];
        lanes.fill(0x80);
        uint32_t at = carry, count_of = 0;
        while (at < 8) {
          lanes[count_of++] = static_cast<uint8_t>(at);
          at += (escapes >> at & 1) != 0 ? 3 : 1;
        }
        count[carry * 256 + escapes] = static_cast<uint8_t>(count_of);
        next_carry[escapes] |= (at - 8) * 8 << (carry * 8);
      }
    }
  }
};

const VectorSteps& TheVectorSteps() {
  static const VectorSteps steps;
  return steps;
}

// Which build of the vector decoder the processor runs: none (0), SSSE3 (1) or the same with
// AVX's three-operand forms (2), which save the register copies.
int VectorLevel() {
  static const int level = Cpu().avx ? 2 : Cpu().ssse3 ? 1 : 0;
  return vector_decoding_allowed.load(std::memory_order_relaxed) ? level : 0;
}

#define TW_VECTOR_CODE __attribute__((target("ssse3"), always_inline)) inline

// The halves of packed bytes, one a lane, in the order they are read: of the low eight bytes of
// `bytes`, and of the high eight.
TW_VECTOR_CODE __m128i LowBytesHalves(__m128i bytes) {
  const __m128i low_halves = _mm_set1_epi8(0x0F);
  return _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low_halves),
                           _mm_and_si128(bytes, low_halves));
}
TW_VECTOR_CODE __m128i HighBytesHalves(__m128i bytes) {
  const __m128i low_halves = _mm_set1_epi8(0x0F);
  return _mm_unpackhi_epi8(_mm_and_si128(_mm_srli_epi16(bytes, 4), low_halves),
                           _mm_and_si128(bytes, low_halves));
}

// Each lane as a code (its table entry) or, where it holds the escape code, as the literal of
// the two halves after it; `next` holds the halves after those of `halves`.
TW_VECTOR_CODE __m128i Produce(__m128i codes_table, __m128i halves, __m128i next, __m128i is_escape) {
  const __m128i coded = _mm_shuffle_epi8(codes_table, halves);
  const __m128i literal =
      _mm_or_si128(_mm_slli_epi16(_mm_alignr_epi8(next, halves, 1), 4), _mm_alignr_epi8(next, halves, 2));
  return _mm_or_si128(_mm_and_si128(is_escape, literal), _mm_andnot_si128(is_escape, coded));
}

// Stores one group of eight halves, whose codes are the lanes from `first` on of `produced`,
// through the shuffle of its case, and moves the carry (as a shift, 8 a half) on.
TW_VECTOR_CODE void Put(const VectorSteps& steps, __m128i produced, uint32_t escapes, __m128i first,
                        uint32_t& shift, uint8_t*& dst) {
  const uint32_t at = shift * 32 + escapes;
  const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(steps.starts[at].data()));
  // Unused lanes hold 80h and stay at or above it, so they still give 0.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(produced, _mm_add_epi8(lanes, first)));
  dst += steps.count[at];
  shift = (steps.next_carry[escapes] >> shift) & 0x18;
}

// Decodes the packed bytes from in while eight of them can be read (each step's four and the
// four after them, where its last literal may end), carry halves already taken at the start;
// returns the end of the produced bytes and leaves in and carry where it stopped. At most n
// bytes, a multiple of 4, are taken.
TW_VECTOR_CODE uint8_t* DecodeVectors(const uint8_t*& in, size_t n, const uint8_t* in_end,
                                      const __m128i codes_table, uint32_t& carry, uint8_t* dst) {
  const VectorSteps& steps = TheVectorSteps();
  const __m128i escape = _mm_set1_epi8(static_cast<char>(EscapeNibble));
  const uint8_t* p = in;
  const uint8_t* const limit = p + std::min<size_t>(n, static_cast<size_t>(in_end - p));
  uint32_t shift = carry * 8;
  const __m128i from_0 = _mm_setzero_si128(), from_8 = _mm_set1_epi8(8);
  // Two groups a step while sixteen bytes can be read: the sixteen halves of their eight bytes
  // give the codes of both.
  for (; p + 16 <= in_end && p + 8 <= limit; p += 8) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i halves = LowBytesHalves(bytes);
    const __m128i is_escape = _mm_cmpeq_epi8(halves, escape);
    const uint32_t escapes = static_cast<uint32_t>(_mm_movemask_epi8(is_escape));
    const __m128i produced = Produce(codes_table, halves, HighBytesHalves(bytes), is_escape);
    Put(steps, produced, escapes & 0xFF, from_0, shift, dst);
    Put(steps, produced, escapes >> 8, from_8, shift, dst);
  }
  // Then one group a step while eight bytes can be read: the group's four and the four after
  // them, where its last literal may end.
  for (; p + 8 <= in_end && p + 4 <= limit; p += 4) {
    const __m128i halves = LowBytesHalves(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    const __m128i is_escape = _mm_cmpeq_epi8(halves, escape);
    const uint32_t escapes = static_cast<uint32_t>(_mm_movemask_epi8(is_escape)) & 0xFF;
    Put(steps, Produce(codes_table, halves, _mm_setzero_si128(), is_escape), escapes, from_0, shift, dst);
  }
  in = p;
  carry = shift / 8;
  return dst;
}

__attribute__((target("ssse3"))) uint8_t* DecodeVectorsSsse3(const uint8_t*& in, size_t n,
                                                             const uint8_t* in_end, const uint8_t* codes,
                                                             uint32_t& carry, uint8_t* dst) {
  return DecodeVectors(in, n, in_end, _mm_load_si128(reinterpret_cast<const __m128i*>(codes)), carry, dst);
}

__attribute__((target("avx"))) uint8_t* DecodeVectorsAvx(const uint8_t*& in, size_t n, const uint8_t* in_end,
                                                         const uint8_t* codes, uint32_t& carry,
                                                         uint8_t* dst) {
  return DecodeVectors(in, n, in_end, _mm_load_si128(reinterpret_cast<const __m128i*>(codes)), carry, dst);
}

#undef TW_VECTOR_CODE
#endif

}  // namespace

void AllowVectorDecoding(bool allowed) { vector_decoding_allowed.store(allowed, std::memory_order_relaxed); }

uint16_t DecodeChapter(std::span<const uint8_t> packed, const FrequencyTable& table,
                       ChapterLines& lines) {
  LineSink sink(lines);
  uint8_t block[2 * kBlockInput + kBlockSlack];
  const uint8_t* in = packed.data();
  const uint8_t* const end = in + packed.size();
#ifdef TW_CODEC_SSSE3
  if (const int level = VectorLevel(); level > 0) {
    alignas(16) uint8_t codes[16] = {};
    std::copy(table.begin(), table.end(), codes);
    uint32_t carry = 0;
    while (end - in >= 8 && !sink.full()) {
      uint8_t* dst = level == 2 ? DecodeVectorsAvx(in, kBlockInput, end, codes, carry, block)
                                : DecodeVectorsSsse3(in, kBlockInput, end, codes, carry, block);
      sink.Feed(block, static_cast<size_t>(dst - block));
    }
    if (!sink.full()) {
      uint8_t* dst = DecodeLastBytes(in, static_cast<size_t>(end - in), table, carry, block);
      sink.Feed(block, static_cast<size_t>(dst - block));
    }
    return sink.count();
  }
#endif
  ByteDecoder bytes(table);
  while (in < end && !sink.full()) {
    const size_t n = std::min(static_cast<size_t>(end - in), kBlockInput);
    sink.Feed(block, static_cast<size_t>(bytes.Run(in, n, block) - block));
    in += n;
  }
  return sink.count();
}

}  // namespace tw::book
