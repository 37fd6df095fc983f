// The frequency table: the fifteen bytes of a chapter that occur most often, each of which packs
// as one code.
#include <algorithm>
#include <array>
#include <functional>
#include <span>

#include "book/codec.h"
#include "book/codec_internal.h"
#include "platform/cpu_features.h"

namespace tw::book {
namespace {

// The table of given byte counts: the fifteen highest, ties to the lower byte value, "~" never.
FrequencyTable FrequencyTableOfCounts(std::array<uint32_t, 256> counts) {
  // "~" never enters the table.
  counts['~'] = 0;
  FrequencyTable table{};
  if (*std::max_element(counts.begin(), counts.end()) < (1u << 24)) {
    // Each byte as one key, its count above and its value's complement below: the larger key is
    // the byte with the higher count and, among equal counts, the lower value, and no two keys
    // are equal. One pass keeps the fifteen largest, largest first; a byte of count zero leaves
    // its entry 0x00, as the search below gives once every count is zero.
    std::array<uint32_t, kFrequencyTableSize> best{};
    for (uint32_t b = 0; b < 256; ++b) {
      const uint32_t key = counts[b] << 8 | (255 - b);
      if (key <= best.back()) continue;
      size_t at = best.size() - 1;
      for (; at > 0 && best[at - 1] < key; --at) best[at] = best[at - 1];
      best[at] = key;
    }
    for (size_t k = 0; k < table.size(); ++k) {
      if ((best[k] >> 8) != 0) table[k] = static_cast<uint8_t>(255 - (best[k] & 0xFF));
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

// Byte counts kept in eight parts, so that runs of one character do not wait on each other's
// increments; each part is padded so that no two lie a multiple of 4 KB apart, where a load
// could be taken to wait on another's store.
class PartialCounts {
 public:
  // Counts each byte of p[0, n).
  void Add(const uint8_t* p, size_t n) {
    size_t i = 0;
    // Each byte loaded on its own: a load and an increment a byte, no shifts.
    for (; i + 8 <= n; i += 8) {
      ++part_[0][p[i]];
      ++part_[1][p[i + 1]];
      ++part_[2][p[i + 2]];
      ++part_[3][p[i + 3]];
      ++part_[4][p[i + 4]];
      ++part_[5][p[i + 5]];
      ++part_[6][p[i + 6]];
      ++part_[7][p[i + 7]];
    }
    for (; i < n; ++i) ++part_[0][p[i]];
  }
  uint32_t Of(size_t b) const {
    uint32_t sum = 0;
    for (const auto& part : part_) sum += part[b];
    return sum;
  }
  void AddTo(std::array<uint32_t, 256>& counts) const {
    for (size_t b = 0; b < counts.size(); ++b) counts[b] += Of(b);
  }

 private:
  std::array<std::array<uint32_t, 256 + 16>, 8> part_{};
};

void CountBytesOneByOne(const uint8_t* p, size_t n, std::array<uint32_t, 256>& counts) {
  PartialCounts partial;
  partial.Add(p, n);
  partial.AddTo(counts);
}

#ifdef TW_CODEC_SSSE3
// The AVX-512 counting. Sixteen byte values, the most frequent of the text's first kilobyte,
// are counted 64 bytes a step without a store per byte: two table look-ups give each byte a bit
// of its own (bit k of the first vector for the k-th value, bit k of the second for the
// (8 + k)-th), the vectors of 16 steps are summed bit by bit with carry-save adders (the
// counters' bits of weight 1, 2, 4 and 8 kept one vector each), and each bit position's total
// is taken with population counts once per 16 steps. Every other byte is moved out of its
// vector (compress) and counted one by one, as the text's last bytes are. Every count is
// exact, whatever the sixteen values; they decide only how much is counted one by one.
#define TW_COUNT_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt")))

constexpr size_t kSampleBytes = 1024;
constexpr size_t kStepsPerSum = 16;
constexpr size_t kSumBytes = 64 * kStepsPerSum;

// The two vectors' counters: bits of weight 1, 2, 4 and 8 at each of the 512 bit places, and
// the totals of each bit place within a byte (bit k: the k-th value of the vector's eight).
struct BitCounters {
  __m512i ones, twos, fours, eights;
  std::array<uint64_t, 8> total;
};

// Adds a and b to the counter bits in sum and returns the carries (of twice the weight).
TW_COUNT_AVX512 __attribute__((always_inline)) inline __m512i CarrySave(__m512i& sum, __m512i a,
                                                                        __m512i b) {
  const __m512i carry = _mm512_ternarylogic_epi32(sum, a, b, 0xE8);  // at least two of three
  sum = _mm512_ternarylogic_epi32(sum, a, b, 0x96);                  // an odd number of three
  return carry;
}

// Adds weight times the number of bytes of v with bit k set to total[k], for each k.
TW_COUNT_AVX512 __attribute__((always_inline)) inline void AddBitTotals(
    __m512i v, uint64_t weight, std::array<uint64_t, 8>& total) {
  for (int k = 0; k < 8; ++k) {
    const __mmask64 set = _mm512_test_epi8_mask(v, _mm512_set1_epi8(static_cast<char>(1 << k)));
    total[k] += weight * static_cast<uint64_t>(_mm_popcnt_u64(set));
  }
}

TW_COUNT_AVX512 void CountBytesAvx512(const uint8_t* p, size_t n,
                                      std::array<uint32_t, 256>& counts) {
  // The first kilobyte, counted one by one, picks the sixteen values (of the plain ASCII ones).
  PartialCounts partial;
  partial.Add(p, kSampleBytes);
  std::array<uint32_t, 128> keys;
  for (uint32_t b = 0; b < 128; ++b) keys[b] = partial.Of(b) << 8 | b;
  std::partial_sort(keys.begin(), keys.begin() + 16, keys.end(), std::greater<>());
  alignas(64) std::array<std::array<uint8_t, 128>, 2> bit_of{};
  std::array<uint8_t, 16> value{};
  for (size_t k = 0; k < 16; ++k) {
    value[k] = static_cast<uint8_t>(keys[k] & 0xFF);
    bit_of[k / 8][value[k]] = static_cast<uint8_t>(1 << (k % 8));
  }
  const __m512i low0 = _mm512_load_si512(bit_of[0].data());
  const __m512i high0 = _mm512_load_si512(bit_of[0].data() + 64);
  const __m512i low1 = _mm512_load_si512(bit_of[1].data());
  const __m512i high1 = _mm512_load_si512(bit_of[1].data() + 64);
  BitCounters c[2];
  for (BitCounters& counter : c) {
    counter.ones = counter.twos = counter.fours = counter.eights = _mm512_setzero_si512();
    counter.total = {};
  }
  // The other bytes of one run of 16 steps are counted during the next run, once their vector
  // stores have settled (a byte loaded from a store still in flight waits for it).
  alignas(64) std::array<std::array<uint8_t, kSumBytes + 64>, 2> others_of;
  const uint8_t* pending = nullptr;  // the last run's other bytes, not counted yet
  size_t pending_taken = 0;
  size_t i = kSampleBytes;
  for (size_t run = 0; i + kSumBytes <= n; i += kSumBytes, ++run) {
    uint8_t* const others = others_of[run % 2].data();
    size_t taken = 0;
    // One step: the two vectors of bits of 64 bytes, the other bytes moved to `others`.
    const auto look_up = [&](size_t at, __m512i & bits0, __m512i & bits1) TW_COUNT_AVX512
        __attribute__((always_inline)) {
      const __m512i v = _mm512_loadu_si512(p + at);
      // Bytes from 80h on are never among the sixteen: the look-up covers 00h to 7Fh.
      const __mmask64 ascii = ~_mm512_movepi8_mask(v);
      bits0 = _mm512_maskz_permutex2var_epi8(ascii, low0, v, high0);
      bits1 = _mm512_maskz_permutex2var_epi8(ascii, low1, v, high1);
      const __mmask64 other =
          _mm512_testn_epi8_mask(bits0, bits0) & _mm512_testn_epi8_mask(bits1, bits1);
      _mm512_storeu_si512(others + taken, _mm512_maskz_compress_epi8(other, v));
      taken += static_cast<size_t>(_mm_popcnt_u64(other));
    };
    // Two steps added to the ones, returning the carries into the twos.
    const auto pair = [&](size_t step, __m512i(&twos)[2]) TW_COUNT_AVX512
        __attribute__((always_inline)) {
      __m512i a[2], b[2];
      look_up(i + 64 * step, a[0], a[1]);
      look_up(i + 64 * (step + 1), b[0], b[1]);
      for (int g = 0; g < 2; ++g) twos[g] = CarrySave(c[g].ones, a[g], b[g]);
    };
    __m512i twos_a[2], twos_b[2], fours_a[2], fours_b[2], eights_a[2], eights_b[2];
    for (size_t half = 0; half < 2; ++half) {
      __m512i(&eights)[2] = half == 0 ? eights_a : eights_b;
      pair(8 * half, twos_a);
      pair(8 * half + 2, twos_b);
      for (int g = 0; g < 2; ++g) fours_a[g] = CarrySave(c[g].twos, twos_a[g], twos_b[g]);
      pair(8 * half + 4, twos_a);
      pair(8 * half + 6, twos_b);
      for (int g = 0; g < 2; ++g) {
        fours_b[g] = CarrySave(c[g].twos, twos_a[g], twos_b[g]);
        eights[g] = CarrySave(c[g].fours, fours_a[g], fours_b[g]);
      }
    }
    for (int g = 0; g < 2; ++g) {
      AddBitTotals(CarrySave(c[g].eights, eights_a[g], eights_b[g]), 16, c[g].total);
    }
    if (pending != nullptr) partial.Add(pending, pending_taken);
    pending = others;
    pending_taken = taken;
  }
  if (pending != nullptr) partial.Add(pending, pending_taken);
  partial.Add(p + i, n - i);
  for (int g = 0; g < 2; ++g) {
    AddBitTotals(c[g].ones, 1, c[g].total);
    AddBitTotals(c[g].twos, 2, c[g].total);
    AddBitTotals(c[g].fours, 4, c[g].total);
    AddBitTotals(c[g].eights, 8, c[g].total);
    for (size_t k = 0; k < 8; ++k) counts[value[8 * g + k]] += static_cast<uint32_t>(c[g].total[k]);
  }
  partial.AddTo(counts);
}
#endif

// Adds the number of times each byte value occurs in p[0, n) to counts.
void CountBytes(const uint8_t* p, size_t n, std::array<uint32_t, 256>& counts) {
#ifdef TW_CODEC_SSSE3
  // A text of a few kilobytes and more: the sample and the start-up pay for themselves.
  if (n >= 4 * kSumBytes && VectorEncodingAllowed() && platform::ProcessorFeatures().avx512_bytes)
    return CountBytesAvx512(p, n, counts);
#endif
  CountBytesOneByOne(p, n, counts);
}

// The table of lines counted one by one, as a chapter with lines of 255 characters or more
// needs: only the first 255 count, and such a line's line end does not.
FrequencyTable FrequencyTableOfLines(std::span<const std::string_view> lines) {
  // A line as read holds at most 255 characters; the LineEndByte appended to a full one is lost.
  constexpr size_t kReadLimit = 255;
  PartialCounts partial;
  std::array<uint32_t, 256> counts{};
  auto count_line = [&](std::string_view line) {
    line = line.substr(0, kReadLimit);
    partial.Add(reinterpret_cast<const uint8_t*>(line.data()), line.size());
    if (line.size() < kReadLimit) ++counts[LineEndByte];
  };
  if (lines.empty()) count_line({});
  for (std::string_view line : lines) count_line(line);
  partial.AddTo(counts);
  return FrequencyTableOfCounts(counts);
}

}  // namespace

FrequencyTable BuildFrequencyTable(const ChapterSource& chapter) {
  if (!chapter.line_ends_only || LongestLine(chapter) >= 255)
    return FrequencyTableOfLines(chapter.lines);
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

}  // namespace tw::book
