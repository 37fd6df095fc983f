#include "compiler/codec.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "compiler/chapter_text.h"

namespace tw::compiler {

void ChapterLine::Assign(std::string_view s) {
  size_t n = std::min<size_t>(s.size(), kLineCapacity);
  std::memcpy(text.data(), s.data(), n);
  std::fill(text.begin() + static_cast<ptrdiff_t>(n), text.end(), uint8_t{0});
  length = static_cast<uint8_t>(n);
}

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
  // "~" never enters the table.
  counts['~'] = 0;

  FrequencyTable table{};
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

FrequencyTable BuildFrequencyTable(const std::string& file_name) {
  std::string text = ReadTextFile(file_name);
  std::vector<std::string_view> lines = SplitTextLines(text);
  return FrequencyTableOfLines(lines);
}

namespace {

// The codes of every byte value: the low 12 bits hold the code (a table index) or the escape
// code followed by the byte itself; bits 16 and up hold the number of codes, 1 or 3.
std::array<uint32_t, 256> CodesOf(const FrequencyTable& table) {
  std::array<uint32_t, 256> codes;
  for (uint32_t b = 0; b < 256; ++b) codes[b] = 3u << 16 | uint32_t{EscapeNibble} << 8 | b;
  // From the end, so that a byte listed twice keeps its first index.
  for (size_t k = kFrequencyTableSize; k-- > 0;) codes[table[k]] = 1u << 16 | static_cast<uint32_t>(k);
  return codes;
}

}  // namespace

size_t PackedChapterSize(const ChapterLines& lines, uint16_t line_count,
                         const FrequencyTable& table) {
  const std::array<uint32_t, 256> codes = CodesOf(table);
  // Every byte is one code; a byte outside the table takes two more.
  std::array<uint8_t, 256> extra;
  for (size_t b = 0; b < 256; ++b) extra[b] = static_cast<uint8_t>((codes[b] >> 16) - 1);
  size_t count = std::min<size_t>(line_count, kMaxChapterLines);
  size_t nibbles = 0;
  for (size_t i = 0; i < count; ++i) {
    const ChapterLine& line = lines.line[i];
    const uint8_t* p = line.text.data();
    // A line holds at most 81 bytes, so a line's sums stay small.
    uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    size_t n = line.length, j = 0;
    for (; j + 4 <= n; j += 4) {
      s0 += extra[p[j]];
      s1 += extra[p[j + 1]];
      s2 += extra[p[j + 2]];
      s3 += extra[p[j + 3]];
    }
    for (; j < n; ++j) s0 += extra[p[j]];
    nibbles += n + s0 + s1 + s2 + s3;
  }
  return (nibbles + 1) / 2;
}

bool EncodeChapter(const ChapterLines& lines, uint16_t line_count, const FrequencyTable& table,
                   std::span<uint8_t> out, uint16_t& out_count) {
  out_count = 0;
  const size_t capacity = std::min<size_t>(out.size(), UINT16_MAX);
  const size_t count = std::min<size_t>(line_count, kMaxChapterLines);
  // The codes go straight into out when even the worst case (every byte escaped: three codes)
  // fits; otherwise into a scratch buffer of that size, copied over when the result fits, so a
  // chapter that does not fit leaves out untouched without a separate sizing pass.
  size_t worst = 8;
  for (size_t i = 0; i < count; ++i) worst += (lines.line[i].length * 3 + 1) / 2;
  thread_local std::vector<uint8_t> scratch;
  uint8_t* const start = worst <= out.size() ? out.data() : (scratch.resize(worst), scratch.data());

  // Each byte's codes as a bit string, first code highest, in bits 0-11, and its length in
  // bits in bits 16 and up: one code, or the escape code and the byte's two halves.
  std::array<uint32_t, 256> bits_of;
  {
    const std::array<uint32_t, 256> codes = CodesOf(table);
    for (uint32_t b = 0; b < 256; ++b) {
      uint32_t code = codes[b];
      bits_of[b] = (code >> 16) == 1 ? 4u << 16 | (code & 0x0F) : 12u << 16 | uint32_t{EscapeNibble} << 8 | b;
    }
  }
  // The codes are gathered in a 64-bit accumulator and leave it 32 bits (four packed bytes) at a
  // time; the worst-case size above keeps every store within the buffer.
  uint8_t* dst = start;
  uint64_t acc = 0;
  uint32_t held = 0;  // bits in acc not yet stored
  auto store_word = [&] {
    held -= 32;
    const uint32_t word = static_cast<uint32_t>(acc >> held);
    dst[0] = static_cast<uint8_t>(word >> 24);
    dst[1] = static_cast<uint8_t>(word >> 16);
    dst[2] = static_cast<uint8_t>(word >> 8);
    dst[3] = static_cast<uint8_t>(word);
    dst += 4;
  };
  for (size_t i = 0; i < count; ++i) {
    const ChapterLine& line = lines.line[i];
    const size_t length = line.length;
    const uint8_t* text = line.text.data();
    size_t j = 0;
    // Two bytes make at most 24 bits, so the accumulator never holds more than 55.
    for (; j + 2 <= length; j += 2) {
      const uint32_t a = bits_of[text[j]], b = bits_of[text[j + 1]];
      const uint32_t nb = b >> 16;
      acc = acc << ((a >> 16) + nb) | uint64_t{a & 0xFFF} << nb | (b & 0xFFF);
      held += (a >> 16) + nb;
      if (held >= 32) store_word();
    }
    if (j < length) {
      const uint32_t a = bits_of[text[j]];
      acc = acc << (a >> 16) | (a & 0xFFF);
      held += a >> 16;
      if (held >= 32) store_word();
    }
  }
  // An odd number of codes is completed by a final escape code.
  if (held % 8 == 4) {
    acc = acc << 4 | EscapeNibble;
    held += 4;
  }
  while (held >= 8) {
    held -= 8;
    *dst++ = static_cast<uint8_t>(acc >> held);
  }
  const size_t packed = static_cast<size_t>(dst - start);
  if (packed > capacity) return false;
  if (start != out.data()) std::memcpy(out.data(), start, packed);
  out_count = static_cast<uint16_t>(packed);
  return true;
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

}  // namespace

uint16_t DecodeChapter(std::span<const uint8_t> packed, const FrequencyTable& table,
                       ChapterLines& lines) {
  const DecodeSteps steps = StepsOf(table);
  LineSink sink(lines);
  // Produced bytes go through a small block; each packed byte gives at most two.
  constexpr size_t kBlockInput = 2048;
  uint8_t block[2 * kBlockInput];
  uint32_t state = kPlain, held = 0;
  const uint8_t* in = packed.data();
  size_t left = packed.size();
  while (left > 0 && !sink.full()) {
    size_t n = std::min(left, kBlockInput);
    uint8_t* dst = block;
    for (size_t i = 0; i < n; ++i) {
      const uint32_t b = in[i];
      // The three candidate steps are loaded before the state is known, so only a select
      // waits for the previous byte.
      const uint32_t plain = steps[b], want_high = steps[256 + b], want_low = steps[512 + b];
      const uint32_t step = state == kPlain ? plain : state == kWantHigh ? want_high : want_low;
      dst[0] = static_cast<uint8_t>(step | held);
      dst[1] = static_cast<uint8_t>(step >> 8);
      dst += (step >> 16) & 3;
      state = step >> 24;
      // Entering kWantLow, the low half of this byte is the literal's high half.
      held = (b << 4 & 0xF0) & (0u - static_cast<uint32_t>(state == kWantLow));
    }
    sink.Feed(block, static_cast<size_t>(dst - block));
    in += n;
    left -= n;
  }
  return sink.count();
}

}  // namespace tw::compiler
