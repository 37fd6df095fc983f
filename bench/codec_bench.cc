// The chapter codec on a full chapter: 790 lines of 80 characters of English-like text.
// Throughput is counted in chapter text bytes (line ends included) for both directions.
// TW_BENCH_TEXT names a file to write the chapter's text into (bench/codec_vs_zstd.sh gives
// the same text to zstd).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "book/codec.h"

namespace {

using namespace tw::book;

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
  std::string text = FullChapterText();
  ChapterSource source{text};
  FrequencyTable table = BuildFrequencyTable(source);
  // The bytes of the lines with one line end each, as the decoder gives them back.
  size_t text_bytes = 0;
  std::vector<uint8_t> packed = std::vector<uint8_t>(kPackedBufferSize);
  size_t packed_count = 0;

  Chapter() {
    if (const char* dump = std::getenv("TW_BENCH_TEXT")) std::ofstream(dump, std::ios::binary) << text;
    for (std::string_view line : source.lines) text_bytes += line.size() + 1;
    packed_count = EncodeChapter(source, table, packed).value();
    packed.resize(packed_count);
  }
};

const Chapter& TheChapter() {
  static const Chapter chapter;
  return chapter;
}

void BM_EncodeChapter(benchmark::State& state) {
  const Chapter& c = TheChapter();
  // Room for the encoder's worst case, as the compiler gives it: the codes go straight into out.
  std::vector<uint8_t> out(EncodeBufferSize(c.text.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(EncodeChapter(c.source, c.table, out));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text_bytes));
  state.counters["packed_bytes"] = static_cast<double>(c.packed_count);
}
BENCHMARK(BM_EncodeChapter);

void BM_DecodeChapter(benchmark::State& state) {
  const Chapter& c = TheChapter();
  auto lines = std::make_unique<ChapterLines>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeChapter(c.packed, c.table, *lines));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text_bytes));
}
BENCHMARK(BM_DecodeChapter);

}  // namespace

BENCHMARK_MAIN();
