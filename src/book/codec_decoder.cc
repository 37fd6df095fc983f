// The decoder: packed bytes back into a chapter's lines, one packed byte a step or, where the
// processor has them, several with vector shuffles (SSSE3, or the same with AVX's forms), or 32
// a step with AVX-512's byte permutes and compress.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "book/codec.h"
#include "book/codec_internal.h"
#include "platform/cpu_features.h"

namespace tw::book {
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

std::atomic<DecodeWay> decode_way_limit{DecodeWay::kAvx512};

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

// Stores the lines that the produced bytes buf[0, n) end, from line `stored` on (counting them
// in it), until 790 are stored; moves the start of the line left open (up to 81 bytes) to the
// front of buf and returns its length. ends_at(at) gives the line ends among the bytes of
// buf[at, n) that a vector way looks at in one step of 64, as the bits of a mask; store stores
// one line. Inlined into each way's build, with its own instructions.
template <typename EndsAt, typename Store>
__attribute__((always_inline)) inline size_t CutLines(uint8_t* buf, size_t n, ChapterLines& lines,
                                                      uint16_t& stored, EndsAt ends_at,
                                                      Store store) {
  size_t start = 0, count = stored;
  for (size_t at = 0; at < n; at += 64) {
    for (uint64_t ends = ends_at(at); ends != 0; ends &= ends - 1) {
      const size_t end = at + static_cast<size_t>(__builtin_ctzll(ends));
      store(lines.line[count], buf + start, std::min<size_t>(end - start, kLineCapacity));
      start = end + 1;
      if (++count == kMaxChapterLines) {
        stored = static_cast<uint16_t>(count);
        return 0;
      }
    }
  }
  stored = static_cast<uint16_t>(count);
  const size_t open = std::min<size_t>(n - start, kLineCapacity);
  std::memmove(buf, buf + start, open);
  return open;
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
TW_VECTOR_CODE __m128i Produce(__m128i codes_table, __m128i halves, __m128i next,
                               __m128i is_escape) {
  const __m128i coded = _mm_shuffle_epi8(codes_table, halves);
  const __m128i literal = _mm_or_si128(_mm_slli_epi16(_mm_alignr_epi8(next, halves, 1), 4),
                                       _mm_alignr_epi8(next, halves, 2));
  return _mm_or_si128(_mm_and_si128(is_escape, literal), _mm_andnot_si128(is_escape, coded));
}

// Stores one group of eight halves, whose codes are the lanes from `first` on of `produced`,
// through the shuffle of its case, and moves the carry (as a shift, 8 a half) on.
TW_VECTOR_CODE void Put(const VectorSteps& steps, __m128i produced, uint32_t escapes, __m128i first,
                        uint32_t& shift, uint8_t*& dst) {
  const uint32_t at = shift * 32 + escapes;
  const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(steps.starts[at].data()));
  // Unused lanes hold 80h and stay at or above it, so they still give 0.
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                   _mm_shuffle_epi8(produced, _mm_add_epi8(lanes, first)));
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
    Put(steps, Produce(codes_table, halves, _mm_setzero_si128(), is_escape), escapes, from_0, shift,
        dst);
  }
  in = p;
  carry = shift / 8;
  return dst;
}

__attribute__((target("ssse3"))) uint8_t* DecodeVectorsSsse3(const uint8_t*& in, size_t n,
                                                             const uint8_t* in_end,
                                                             const uint8_t* codes, uint32_t& carry,
                                                             uint8_t* dst) {
  return DecodeVectors(in, n, in_end, _mm_load_si128(reinterpret_cast<const __m128i*>(codes)),
                       carry, dst);
}

__attribute__((target("avx"))) uint8_t* DecodeVectorsAvx(const uint8_t*& in, size_t n,
                                                         const uint8_t* in_end,
                                                         const uint8_t* codes, uint32_t& carry,
                                                         uint8_t* dst) {
  return DecodeVectors(in, n, in_end, _mm_load_si128(reinterpret_cast<const __m128i*>(codes)),
                       carry, dst);
}

// Stores a line of length bytes (at most 81) from src, the bytes after it cleared, in whole
// 16-byte stores with the bytes past the length masked off: the line's 82 bytes and no others
// are written; 96 bytes from src are read.
TW_VECTOR_CODE void StoreLineVectors(ChapterLine& line, const uint8_t* src, size_t length) {
  const __m128i kept = _mm_set1_epi8(static_cast<char>(length));
  __m128i at = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  line.length = static_cast<uint8_t>(length);
#pragma GCC unroll 5
  for (size_t k = 0; k < 80; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line.text.data() + k),
                     _mm_and_si128(bytes, _mm_cmpgt_epi8(kept, at)));
    at = _mm_add_epi8(at, _mm_set1_epi8(16));
  }
  line.text[80] = length > 80 ? src[80] : 0;
}

// As SplitLinesWide, for the 128-bit ways; buf needs 96 readable bytes past n.
__attribute__((target("ssse3"))) size_t SplitLinesVectors(uint8_t* buf, size_t n,
                                                          ChapterLines& lines, uint16_t& stored) {
  const __m128i line_end = _mm_set1_epi8(static_cast<char>(LineEndByte));
  const auto ends_at = [&](size_t at) __attribute__((target("ssse3"))) {
    uint64_t ends = 0;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + at + 16 * k));
      ends |= static_cast<uint64_t>(
                  static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_end))))
              << (16 * k);
    }
    return n - at < 64 ? ends & ((uint64_t{1} << (n - at)) - 1) : ends;
  };
  const auto store =
      [](ChapterLine & line, const uint8_t* src, size_t length) __attribute__((target("ssse3"))) {
    StoreLineVectors(line, src, length);
  };
  return CutLines(buf, n, lines, stored, ends_at, store);
}

#undef TW_VECTOR_CODE

#define TW_WIDE_CODE \
  __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))

// Lane i holds i / 2: the packed byte that half i of 32 bytes is in.
struct ByteOfHalf {
  alignas(64) uint8_t at[64];
};
constexpr ByteOfHalf kByteOfHalf = [] {
  ByteOfHalf b{};
  for (int i = 0; i < 64; ++i) b.at[i] = static_cast<uint8_t>(i / 2);
  return b;
}();

// Decodes the packed bytes from in while 33 of them can be read (a step's 32 and the one after
// them, where its last literal may end), carry halves already taken at the start, as
// DecodeVectors does, 32 a step: the produced bytes of the step's 64 halves are made in one
// vector, and those of the halves where codes start are compressed to its front. At most n
// bytes, a multiple of 32, are taken; dst needs room for 64 bytes past the produced ones.
TW_WIDE_CODE uint8_t* DecodeWide(const uint8_t*& in, size_t n, const uint8_t* in_end,
                                 const __m512i codes_table, uint32_t& carry, uint8_t* dst) {
  const __m512i byte_of_half = _mm512_load_si512(kByteOfHalf.at);
  const __m512i byte_after = _mm512_add_epi8(byte_of_half, _mm512_set1_epi8(1));
  const __m512i low_halves = _mm512_set1_epi8(0x0F);
  const __m512i high_halves = _mm512_set1_epi8(static_cast<char>(0xF0));
  const __m512i escape = _mm512_set1_epi8(static_cast<char>(EscapeNibble));
  const __mmask64 odd_lanes = 0xAAAAAAAAAAAAAAAAull;
  const uint8_t* p = in;
  const uint8_t* const limit = p + std::min<size_t>(n, static_cast<size_t>(in_end - p));
  for (; in_end - p >= 33 && p < limit; p += 32) {
    const __m512i bytes = _mm512_maskz_loadu_epi8(0x1FFFFFFFFull, p);
    // Each half's byte, and the byte after it, twice over in the two lanes of a 16-bit word.
    // (The zero-masking forms with every lane kept are the plain permutes; GCC's plain forms
    // warn of an undefined register.)
    const __m512i own = _mm512_maskz_permutexvar_epi8(~0ull, byte_of_half, bytes);
    const __m512i next = _mm512_maskz_permutexvar_epi8(~0ull, byte_after, bytes);
    // Even lanes the high half of their byte, odd lanes the low half.
    const __m512i halves = _mm512_and_si512(
        _mm512_mask_mov_epi8(_mm512_srli_epi16(own, 4), odd_lanes, own), low_halves);
    const __mmask64 is_escape = _mm512_cmpeq_epi8_mask(halves, escape);
    // A literal after an escape in a high half is the byte's low half and the next byte's high
    // half; after an escape in a low half it is the next byte.
    const __m512i literal = _mm512_mask_mov_epi8(
        _mm512_ternarylogic_epi32(_mm512_slli_epi16(own, 4), _mm512_srli_epi16(next, 4),
                                  high_halves, 0xE4),
        odd_lanes, next);
    const __m512i produced =
        _mm512_mask_mov_epi8(_mm512_shuffle_epi8(codes_table, halves), is_escape, literal);
    // The escape codes that open a literal: one is taken unless a literal opened by one of the
    // two halves before it holds it. Each round settles the escape codes with no unsettled
    // escape code in the two halves before them; a round settles them all unless some are that
    // close, which only the literal's halves can make.
    const uint64_t covered = _bzhi_u64(~0ull, carry);  // by the last step's last literal
    uint64_t unsettled = _cvtmask64_u64(is_escape) & ~covered, opening = 0;
    do {
      const uint64_t ready = unsettled & ~(unsettled << 1) & ~(unsettled << 2);
      opening |= ready & ~(covered | opening << 1 | opening << 2);
      unsettled &= ~ready;
    } while (unsettled != 0);
    const uint64_t starts = ~(covered | opening << 1 | opening << 2);
    // A literal opened in the last half but one takes the next step's first half; one opened in
    // the last half takes two.
    carry = static_cast<uint32_t>(opening >> 62);
    _mm512_storeu_si512(dst, _mm512_maskz_compress_epi8(_cvtu64_mask64(starts), produced));
    dst += _mm_popcnt_u64(starts);
  }
  in = p;
  return dst;
}

// Stores a line of length bytes (at most 81) from src, the bytes after it cleared: the line's 82
// bytes and no others are written, and only src's length bytes are read.
TW_WIDE_CODE void StoreLineWide(ChapterLine& line, const uint8_t* src, size_t length) {
  const __m512i head = _mm512_maskz_loadu_epi8(_bzhi_u64(~0ull, length), src);
  const __m256i tail = _mm256_maskz_loadu_epi8(
      _bzhi_u32(0x1FFFF, static_cast<uint32_t>(length - std::min<size_t>(length, 64))), src + 64);
  line.length = static_cast<uint8_t>(length);
  _mm512_storeu_si512(line.text.data(), head);
  _mm256_mask_storeu_epi8(line.text.data() + 64, 0x1FFFF, tail);
}

// Stores the lines that the produced bytes buf[0, n) end, as CutLines does, finding the line
// ends 64 bytes a step.
TW_WIDE_CODE size_t SplitLinesWide(uint8_t* buf, size_t n, ChapterLines& lines, uint16_t& stored) {
  const __m512i line_end = _mm512_set1_epi8(static_cast<char>(LineEndByte));
  const auto ends_at = [&](size_t at) TW_WIDE_CODE {
    const __mmask64 in_buf = _bzhi_u64(~0ull, static_cast<uint32_t>(std::min<size_t>(n - at, 64)));
    return _cvtmask64_u64(
        _mm512_mask_cmpeq_epi8_mask(in_buf, _mm512_maskz_loadu_epi8(in_buf, buf + at), line_end));
  };
  const auto store = [](ChapterLine& line, const uint8_t* src, size_t length)
                         TW_WIDE_CODE { StoreLineWide(line, src, length); };
  return CutLines(buf, n, lines, stored, ends_at, store);
}

TW_WIDE_CODE uint16_t DecodeChapterWide(std::span<const uint8_t> packed,
                                        const FrequencyTable& table, ChapterLines& lines) {
  // The line left open by the last block, then the block's produced bytes, then room for a
  // whole-vector store.
  alignas(64) uint8_t buf[kLineCapacity + 2 * kBlockInput + 64];
  // The table in each 16-byte lane, for the lane-wise shuffle.
  alignas(64) uint8_t codes[64] = {};
  for (size_t lane = 0; lane < 64; lane += 16) std::copy(table.begin(), table.end(), codes + lane);
  const __m512i codes_table = _mm512_load_si512(codes);
  const uint8_t* in = packed.data();
  const uint8_t* const end = in + packed.size();
  uint32_t carry = 0;
  uint16_t count = 0;
  size_t open = 0;
  while (end - in >= 33 && count < kMaxChapterLines) {
    uint8_t* dst = DecodeWide(in, kBlockInput, end, codes_table, carry, buf + open);
    open = SplitLinesWide(buf, static_cast<size_t>(dst - buf), lines, count);
  }
  if (count < kMaxChapterLines) {
    uint8_t* dst = DecodeLastBytes(in, static_cast<size_t>(end - in), table, carry, buf + open);
    SplitLinesWide(buf, static_cast<size_t>(dst - buf), lines, count);
  }
  return count;
}

#undef TW_WIDE_CODE
#endif

// The way DecodeChapter takes: the fastest the processor offers, up to the limit.
DecodeWay WayNow() {
  return std::min(FastestDecodeWay(), decode_way_limit.load(std::memory_order_relaxed));
}

}  // namespace

DecodeWay FastestDecodeWay() {
#ifdef TW_CODEC_SSSE3
  static const DecodeWay fastest = platform::ProcessorFeatures().avx512_bytes ? DecodeWay::kAvx512
                                   : platform::ProcessorFeatures().avx        ? DecodeWay::kAvx
                                   : platform::ProcessorFeatures().ssse3      ? DecodeWay::kSsse3
                                                                              : DecodeWay::kBytes;
  return fastest;
#else
  return DecodeWay::kBytes;
#endif
}

void LimitDecodeWay(DecodeWay most) { decode_way_limit.store(most, std::memory_order_relaxed); }

void AllowVectorDecoding(bool allowed) {
  LimitDecodeWay(allowed ? DecodeWay::kAvx512 : DecodeWay::kBytes);
}

uint16_t DecodeChapter(std::span<const uint8_t> packed, const FrequencyTable& table,
                       ChapterLines& lines) {
  const DecodeWay way = WayNow();
#ifdef TW_CODEC_SSSE3
  if (way == DecodeWay::kAvx512) return DecodeChapterWide(packed, table, lines);
#endif
  const uint8_t* in = packed.data();
  const uint8_t* const end = in + packed.size();
#ifdef TW_CODEC_SSSE3
  if (way != DecodeWay::kBytes) {
    // The line left open by the last block, the block's produced bytes, and room for the
    // whole-vector stores and reads.
    uint8_t buf[kLineCapacity + 2 * kBlockInput + 96] = {};
    alignas(16) uint8_t codes[16] = {};
    std::copy(table.begin(), table.end(), codes);
    uint32_t carry = 0;
    uint16_t count = 0;
    size_t open = 0;
    while (end - in >= 8 && count < kMaxChapterLines) {
      uint8_t* dst = way == DecodeWay::kAvx
                         ? DecodeVectorsAvx(in, kBlockInput, end, codes, carry, buf + open)
                         : DecodeVectorsSsse3(in, kBlockInput, end, codes, carry, buf + open);
      open = SplitLinesVectors(buf, static_cast<size_t>(dst - buf), lines, count);
    }
    if (count < kMaxChapterLines) {
      uint8_t* dst = DecodeLastBytes(in, static_cast<size_t>(end - in), table, carry, buf + open);
      SplitLinesVectors(buf, static_cast<size_t>(dst - buf), lines, count);
    }
    return count;
  }
#endif
  LineSink sink(lines);
  uint8_t block[2 * kBlockInput + kBlockSlack];
  ByteDecoder bytes(table);
  while (in < end && !sink.full()) {
    const size_t n = std::min(static_cast<size_t>(end - in), kBlockInput);
    sink.Feed(block, static_cast<size_t>(bytes.Run(in, n, block) - block));
    in += n;
  }
  return sink.count();
}

}  // namespace tw::book
