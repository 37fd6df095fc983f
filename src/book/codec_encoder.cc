// The encoder: a chapter's lines packed with a frequency table, two codes a byte. Its body is
// built twice, for processors with BMI2 and without; a text packed straight from its bytes is
// packed 64 bytes a step with AVX-512 where the processor has it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <vector>

#include "book/codec.h"
#include "book/codec_internal.h"
#include "platform/cpu_features.h"

namespace tw::book {
namespace {

// The codes of every byte value: the low 12 bits hold the code (a table index) or the escape
// code followed by the byte itself; bits 16 and up hold the number of codes, 1 or 3.
std::array<uint32_t, 256> CodesOf(const FrequencyTable& table) {
  std::array<uint32_t, 256> codes;
  for (uint32_t b = 0; b < 256; ++b) codes[b] = 3u << 16 | uint32_t{EscapeNibble} << 8 | b;
  // From the end, so that a byte listed twice keeps its first index.
  for (size_t k = kFrequencyTableSize; k-- > 0;)
    codes[table[k]] = 1u << 16 | static_cast<uint32_t>(k);
  return codes;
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
  CodeWriter(const std::array<uint64_t, 256>& bits_of, uint8_t* out)
      : bits_of_(bits_of), dst_(out) {}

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
TW_ENCODER_BODY size_t EncodeTextBody(std::string_view text, LineEnds ends,
                                      const FrequencyTable& table, uint8_t* out) {
  // Two passes: every byte's codes go one a byte into a scratch buffer (a byte's up to three
  // codes are stored as one word, and the buffer moves on by their number), then the codes
  // are joined two a byte. The first pass waits on nothing but the buffer's position; the
  // second takes sixteen bytes of codes a step.
  const std::array<uint32_t, 256> codes = CodesOf(table);
  std::array<uint32_t, 256> spelled;
  for (uint32_t b = 0; b < 256; ++b) {
    const uint32_t code = codes[b];
    spelled[b] = (code >> 16) == 1
                     ? (code & 0x0F) | 1u << 24
                     : uint32_t{EscapeNibble} | (b >> 4) << 8 | (b & 0x0F) << 16 | 3u << 24;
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
    const uint32_t e0 = spell[p[k]], e1 = spell[p[k + 1]], e2 = spell[p[k + 2]],
                   e3 = spell[p[k + 3]];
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
    const __m128i ja =
        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(a, low_byte), 4), _mm_srli_epi16(a, 8));
    const __m128i jb =
        _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b, low_byte), 4), _mm_srli_epi16(b, 8));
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

#ifdef TW_CODEC_SSSE3
// The text's codes with AVX-512, 64 bytes a step, the same as EncodeTextBody gives. Each byte
// has three places in a row of 192 (its code, then the halves of an escaped byte), which three
// byte permutes fill from the codes and the halves; the places a byte uses (its code unless it
// is a CR LF's LF, the halves when the code is the escape code) are compressed together into
// the scratch buffer, one code a byte. Then two codes make a byte, 32 bytes a step.
__attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,bmi2,popcnt"))) size_t
EncodeTextAvx512(std::string_view text, LineEnds ends, const FrequencyTable& table, uint8_t* out) {
  const std::array<uint32_t, 256> codes = CodesOf(table);
  alignas(64) std::array<uint8_t, 256> code_of;
  for (size_t b = 0; b < 256; ++b)
    code_of[b] = (codes[b] >> 16) == 1 ? static_cast<uint8_t>(codes[b] & 0x0F) : EscapeNibble;
  const __m512i codes0 = _mm512_load_si512(code_of.data());
  const __m512i codes1 = _mm512_load_si512(code_of.data() + 64);
  const __m512i codes2 = _mm512_load_si512(code_of.data() + 128);
  const __m512i codes3 = _mm512_load_si512(code_of.data() + 192);
  // Place s of the row's part m (0 to 2) is place j = 64 m + s of the row: byte j / 3, and of
  // it the code (j % 3 == 0), the high half (1) or the low half (2). spread[m] holds the code's
  // or high half's index among the codes and high halves (high halves from 64), halves[m] the
  // low half's index; kLowHalves[m] marks the low halves' places.
  alignas(64) static constexpr std::array<std::array<uint8_t, 64>, 3> spread = [] {
    std::array<std::array<uint8_t, 64>, 3> t{};
    for (size_t j = 0; j < 192; ++j)
      t[j / 64][j % 64] = static_cast<uint8_t>(j / 3 + (j % 3 == 0 ? 0 : 64));
    return t;
  }();
  alignas(64) static constexpr std::array<std::array<uint8_t, 64>, 3> halves = [] {
    std::array<std::array<uint8_t, 64>, 3> t{};
    for (size_t j = 0; j < 192; ++j) t[j / 64][j % 64] = static_cast<uint8_t>(j / 3);
    return t;
  }();
  // Every third bit from bit 0, 2 and 1: the places j % 3 == 0 in parts 0, 1 and 2.
  constexpr uint64_t kEvery3From0 = 0x9249249249249249, kEvery3From2 = 0x4924924924924924,
                     kEvery3From1 = 0x2492492492492492;
  constexpr std::array<uint64_t, 3> kFirstPlaces = {kEvery3From0, kEvery3From2, kEvery3From1};
  constexpr std::array<uint64_t, 3> kLowHalves = {kEvery3From2, kEvery3From1, kEvery3From0};
  // The first byte of each part whose code lies in it.
  constexpr std::array<uint32_t, 3> kFirstByte = {0, 22, 43};
  __m512i spread_at[3], halves_at[3];
#pragma GCC unroll 3
  for (size_t m = 0; m < 3; ++m) {
    spread_at[m] = _mm512_load_si512(spread[m].data());
    halves_at[m] = _mm512_load_si512(halves[m].data());
  }
  const __m512i line_end_at =
      _mm512_set1_epi8(static_cast<char>(ends == LineEnds::kCr ? '\r' : '\n'));
  const __m512i lf = _mm512_set1_epi8('\n');
  const __m512i line_end = _mm512_set1_epi8(static_cast<char>(LineEndByte));
  const __m512i escape = _mm512_set1_epi8(static_cast<char>(EscapeNibble));
  const __m512i low_half = _mm512_set1_epi8(0x0F);

  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  thread_local std::vector<uint8_t> scratch;
  // Three codes a byte, a line end and a closing escape code, and the 64 bytes each store
  // writes whatever it holds.
  if (scratch.size() < 3 * n + 128) scratch.resize(3 * n + 128);
  uint8_t* const first = scratch.data();
  uint8_t* q = first;
  for (size_t k = 0; k < n; k += 64) {
    const __mmask64 in =
        n - k >= 64 ? ~__mmask64{0} : _bzhi_u64(~uint64_t{0}, static_cast<uint32_t>(n - k));
    __m512i x = _mm512_maskz_loadu_epi8(in, p + k);
    // The line end's character packs as the LineEndByte; the LF of a CR LF packs as nothing.
    x = _mm512_mask_mov_epi8(x, _mm512_cmpeq_epi8_mask(x, line_end_at), line_end);
    __mmask64 kept = in;
    if (ends == LineEnds::kCr) kept &= ~_mm512_cmpeq_epi8_mask(x, lf);
    const __m512i low = _mm512_permutex2var_epi8(codes0, x, codes1);
    const __m512i high = _mm512_permutex2var_epi8(codes2, x, codes3);
    const __m512i code = _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
    const uint64_t keep = kept;
    const uint64_t escaped = _mm512_mask_cmpeq_epi8_mask(kept, code, escape);
    const __m512i upper = _mm512_and_si512(_mm512_srli_epi16(x, 4), low_half);
    const __m512i lower = _mm512_and_si512(x, low_half);
    // The places used, as a row of 192 bits: the codes kept at every third bit from 0, the
    // escaped bytes' halves at the two bits after.
    std::array<uint64_t, 3> codes_used, halves_used;
#pragma GCC unroll 3
    for (size_t m = 0; m < 3; ++m) {
      codes_used[m] = _pdep_u64(keep >> kFirstByte[m], kFirstPlaces[m]);
      halves_used[m] = _pdep_u64(escaped >> kFirstByte[m], kFirstPlaces[m]);
    }
#pragma GCC unroll 3
    for (size_t m = 0; m < 3; ++m) {
      uint64_t used = codes_used[m] | halves_used[m] << 1 | halves_used[m] << 2;
      if (m > 0) used |= halves_used[m - 1] >> 63 | halves_used[m - 1] >> 62;
      const __m512i places =
          _mm512_mask_blend_epi8(kLowHalves[m], _mm512_permutex2var_epi8(code, spread_at[m], upper),
                                 _mm512_maskz_permutexvar_epi8(~__mmask64{0}, halves_at[m], lower));
      _mm512_storeu_si512(q, _mm512_maskz_compress_epi8(used, places));
      q += _mm_popcnt_u64(used);
    }
  }
  if (n > 0 && p[n - 1] != '\r' && p[n - 1] != '\n') {
    const uint32_t code = codes[LineEndByte];
    if ((code >> 16) == 1) {
      *q++ = static_cast<uint8_t>(code & 0x0F);
    } else {
      *q++ = EscapeNibble;
      *q++ = LineEndByte >> 4;
      *q++ = LineEndByte & 0x0F;
    }
  }
  // An odd number of codes is completed by an escape code.
  if ((q - first) % 2 != 0) *q++ = EscapeNibble;
  const size_t packed = static_cast<size_t>(q - first) / 2;
  // Each 16-bit lane holds two codes, the first in its low byte: 16 first + second is the byte.
  const __m512i weights = _mm512_set1_epi16(0x0110);
  size_t i = 0;
  for (; i + 32 <= packed; i += 32) {
    const __m512i pairs = _mm512_loadu_si512(first + 2 * i);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + i),
        _mm512_maskz_cvtepi16_epi8(~__mmask32{0}, _mm512_maddubs_epi16(pairs, weights)));
  }
  for (; i < packed; ++i) out[i] = static_cast<uint8_t>(first[2 * i] << 4 | first[2 * i + 1]);
  return packed;
}
#endif

// Whether EncodeText and the byte counting may take their vector builds where the processor has
// them.
bool vector_encoding_allowed = true;

__attribute__((target("bmi2"))) size_t EncodeTextBmi2(std::string_view text, LineEnds ends,
                                                      const FrequencyTable& table, uint8_t* out) {
  return EncodeTextBody(text, ends, table, out);
}
size_t EncodeTextPlain(std::string_view text, LineEnds ends, const FrequencyTable& table,
                       uint8_t* out) {
  return EncodeTextBody(text, ends, table, out);
}
size_t EncodeText(std::string_view text, LineEnds ends, const FrequencyTable& table, uint8_t* out) {
#ifdef TW_CODEC_SSSE3
  if (vector_encoding_allowed && platform::ProcessorFeatures().avx512_bytes)
    return EncodeTextAvx512(text, ends, table, out);
#endif
  return platform::ProcessorFeatures().bmi2 ? EncodeTextBmi2(text, ends, table, out)
                                            : EncodeTextPlain(text, ends, table, out);
}

__attribute__((target("bmi2"))) size_t EncodeLaidOutBmi2(const ChapterSource& chapter,
                                                         const FrequencyTable& table,
                                                         uint8_t* out) {
  return EncodeLaidOutBody(chapter, table, out);
}
size_t EncodeLaidOutPlain(const ChapterSource& chapter, const FrequencyTable& table, uint8_t* out) {
  return EncodeLaidOutBody(chapter, table, out);
}
size_t EncodeLaidOut(const ChapterSource& chapter, const FrequencyTable& table, uint8_t* out) {
  return platform::ProcessorFeatures().bmi2 ? EncodeLaidOutBmi2(chapter, table, out)
                                            : EncodeLaidOutPlain(chapter, table, out);
}

}  // namespace

void AllowVectorEncoding(bool allowed) { vector_encoding_allowed = allowed; }

bool VectorEncodingAllowed() { return vector_encoding_allowed; }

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
  const size_t packed =
      ends ? EncodeText(chapter.text, *ends, table, start) : EncodeLaidOut(chapter, table, start);
  if (start != out.data()) {
    if (packed > out.size()) return std::nullopt;
    // An empty out may have no storage at all; nothing is copied then (an empty text packs to
    // nothing).
    if (packed > 0) std::memcpy(out.data(), start, packed);
  }
  return packed;
}

}  // namespace tw::book
