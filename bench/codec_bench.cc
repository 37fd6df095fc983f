// The chapter codec on a full chapter: 790 lines of 80 characters of English-like text.
// Throughput is counted in chapter text bytes (line ends included) for both directions.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "book/text_file.h"
#include "book/codec.h"

namespace {

using namespace tw::book;
using namespace tw::compiler;

// Letters drawn with roughly English frequencies, words split by spaces, some punctuation and
// digits, so that about a quarter of the bytes fall outside the fifteen-entry table.
std::string FullChapterText() {
  static constexpr std::string_view kWeighted =
      "eeeeeeeeeeeetttttttttaaaaaaaaoooooooiiiiiiinnnnnnnsssssshhhhhhrrrrrrdddd"
      "llllcccuuummmwwffggyyppbbvkjxqzETAOIN.,;'-0123456789";
  std::mt19937 random(1);
  std::string text;
  for (int line = 0; line < kMaxChapterLines; ++line) {
    std::string s;
    while (s.size() < static_cast<size_t>(kMaxLineText)) {
      size_t word = 1 + random() % 9;
      for (size_t i = 0; i < word && s.size() < static_cast<size_t>(kMaxLineText); ++i) {
        s.push_back(kWeighted[random() % kWeighted.size()]);
      }
      if (s.size() < static_cast<size_t>(kMaxLineText)) s.push_back(' ');
    }
    text += s + "\r\n";
  }
  return text;
}

struct Chapter {
  std::unique_ptr<ChapterLines> lines = std::make_unique<ChapterLines>();
  uint16_t count = 0;
  FrequencyTable table{};
  size_t text_bytes = 0;
  std::vector<uint8_t> packed = std::vector<uint8_t>(kPackedBufferSize);
  uint16_t packed_count = 0;

  Chapter() {
    std::string text = FullChapterText();
    count = *FillChapterLines(text, *lines);
    table = FrequencyTableOfLines(SplitTextLines(text));
    for (uint16_t i = 0; i < count; ++i) text_bytes += lines->line[i].length;
    EncodeChapter(*lines, count, table, packed, packed_count);
  }
};

const Chapter& TheChapter() {
  static const Chapter chapter;
  return chapter;
}

void BM_EncodeChapter(benchmark::State& state) {
  const Chapter& c = TheChapter();
  std::vector<uint8_t> out(kPackedBufferSize);
  for (auto _ : state) {
    uint16_t count = 0;
    benchmark::DoNotOptimize(EncodeChapter(*c.lines, c.count, c.table, out, count));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text_bytes));
  state.counters["packed_bytes"] = c.packed_count;
}
BENCHMARK(BM_EncodeChapter);

void BM_DecodeChapter(benchmark::State& state) {
  const Chapter& c = TheChapter();
  auto lines = std::make_unique<ChapterLines>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeChapter({c.packed.data(), c.packed_count}, c.table, *lines));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text_bytes));
}
BENCHMARK(BM_DecodeChapter);

}  // namespace

BENCHMARK_MAIN();
