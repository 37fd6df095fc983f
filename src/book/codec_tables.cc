// The frequency table: the fifteen bytes of a chapter that occur most often, each of which packs
// as one code.
#include <algorithm>
#include <array>
#include <span>

#include "book/codec.h"
#include "book/codec_internal.h"

namespace tw::book {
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
