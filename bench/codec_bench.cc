// The chapter codec beside libzstd (level 1) and liblz4 (its default, fast mode) in one
// process, on two texts of one chapter each: the generated one (790 lines of 80 characters of
// letters drawn with English frequencies, CR LF) and a real prose text (the GPL 3 licence from
// /usr/share/common-licenses, or the file TW_BENCH_PROSE names). Every figure counts the bytes
// of the text file as it is, for every codec alike, and is a rate over the benchmark's CPU time
// (Google Benchmark's default), one thread.
//
//   Encode/...       EncodeChapter alone, the lines and the table already made.
//   EncodeWhole/...  what the compiler does with a chapter's text: the line split
//                    (ChapterSource), BuildFrequencyTable and EncodeChapter.
//   Table/...        BuildFrequencyTable alone, the lines already found; TableBytes: the same,
//                    counting one byte a step (as without AVX-512's byte forms).
//   Decode/...       DecodeChapter into the chapter line buffer, as the reader opens a chapter:
//                    790 line records of 82 bytes, each with its length and cleared after its
//                    end, so the split into lines is part of the figure. The fastest way the
//                    processor offers (its name is the label).
//   DecodeBytes, DecodeSsse3, DecodeAvx: the same, the decoder held to that way (the ways a
//                    processor without AVX-512's byte forms, or without vectors, takes).
//   Zstd1Compress, Lz4Compress: the text, one call each, a context reused.
//   Zstd1Decompress, Lz4Decompress: the text back into one flat buffer of its size (the text's
//                    bytes with their line ends), one call each, zstd's context reused.
//
// bench/codec_vs_zstd.sh runs this several times and gives the medians of the ratios.
// TW_BENCH_TEXT names a file to write the generated text into.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zstd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "book/codec.h"

namespace {

using namespace tw::book;

// Letters drawn with roughly English frequencies, words split by spaces, some punctuation and
// digits, so that about a quarter of the bytes fall outside the fifteen-entry table.
std::string GeneratedText() {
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

// The prose text: at most the lines one chapter holds.
std::string ProseText() {
  const char* named = std::getenv("TW_BENCH_PROSE");
  std::ifstream in(named != nullptr ? named : "/usr/share/common-licenses/GPL-3", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string text = all.str();
  size_t at = 0;
  for (int line = 0; line < kMaxChapterLines && at != std::string::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at != std::string::npos) text.resize(at);
  return text;
}

struct Chapter {
  std::string text;
  ChapterSource source{text};
  FrequencyTable table = BuildFrequencyTable(source);
  std::vector<uint8_t> packed = std::vector<uint8_t>(kPackedBufferSize);
  std::string zstd, lz4;

  explicit Chapter(std::string t) : text(std::move(t)) {
    source.Assign(text);
    table = BuildFrequencyTable(source);
    packed.resize(EncodeChapter(source, table, packed).value());
    zstd.resize(ZSTD_compressBound(text.size()));
    zstd.resize(ZSTD_compress(zstd.data(), zstd.size(), text.data(), text.size(), 1));
    lz4.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(text.size()))));
    lz4.resize(static_cast<size_t>(LZ4_compress_default(
        text.data(), lz4.data(), static_cast<int>(text.size()), static_cast<int>(lz4.size()))));
  }
};

const Chapter& Generated() {
  static const Chapter chapter = [] {
    std::string text = GeneratedText();
    if (const char* dump = std::getenv("TW_BENCH_TEXT"))
      std::ofstream(dump, std::ios::binary) << text;
    return Chapter(text);
  }();
  return chapter;
}
const Chapter& Prose() {
  static const Chapter chapter(ProseText());
  return chapter;
}

using Pick = const Chapter& (*)();

bool Ready(benchmark::State& state, const Chapter& c) {
  if (c.text.empty()) {
    state.SkipWithError("no prose text: set TW_BENCH_PROSE");
    return false;
  }
  return true;
}

void Count(benchmark::State& state, const Chapter& c, size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
  state.counters["ratio"] = static_cast<double>(packed) / static_cast<double>(c.text.size());
}

void Encode(benchmark::State& state, Pick pick) {
  const Chapter& c = pick();
  if (!Ready(state, c)) return;
  // Room for the encoder's worst case, as the compiler gives it: the codes go straight into out.
  std::vector<uint8_t> out(EncodeBufferSize(c.text.size()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(EncodeChapter(c.source, c.table, out));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Count(state, c, c.packed.size());
}

void EncodeWhole(benchmark::State& state, Pick pick) {
  const Chapter& c = pick();
  if (!Ready(state, c)) return;
  std::vector<uint8_t> out(EncodeBufferSize(c.text.size()));
  ChapterSource source;
  for (auto _ : state) {
    source.Assign(c.text);
    const FrequencyTable table = BuildFrequencyTable(source);
    benchmark::DoNotOptimize(EncodeChapter(source, table, out));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  Count(state, c, c.packed.size());
}

// BuildFrequencyTable alone, the lines already found: the way it counts where vector encoding
// is allowed (a long text on a processor with AVX-512's byte forms), or one byte a step.
void TableUpTo(benchmark::State& state, Pick pick, bool vector) {
  const Chapter& c = pick();
  if (!Ready(state, c)) return;
  AllowVectorEncoding(vector);
  for (auto _ : state) benchmark::DoNotOptimize(BuildFrequencyTable(c.source));
  AllowVectorEncoding(true);
  Count(state, c, c.packed.size());
}
void Table(benchmark::State& state, Pick pick) { TableUpTo(state, pick, true); }
void TableBytes(benchmark::State& state, Pick pick) { TableUpTo(state, pick, false); }

constexpr const char* kWayNames[] = {"bytes", "ssse3", "avx", "avx512"};

void DecodeUpTo(benchmark::State& state, Pick pick, DecodeWay way) {
  const Chapter& c = pick();
  if (!Ready(state, c)) return;
  if (way > FastestDecodeWay()) {
    state.SkipWithError("the processor lacks this way");
    return;
  }
  LimitDecodeWay(way);
  auto lines = std::make_unique<ChapterLines>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeChapter(c.packed, c.table, *lines));
    benchmark::ClobberMemory();
  }
  AllowVectorDecoding(true);
  state.SetLabel(kWayNames[static_cast<int>(way)]);
  Count(state, c, c.packed.size());
}

void Decode(benchmark::State& state, Pick pick) { DecodeUpTo(state, pick, FastestDecodeWay()); }
void DecodeBytes(benchmark::State& state, Pick pick) { DecodeUpTo(state, pick, DecodeWay::kBytes); }
void DecodeSsse3(benchmark::State& state, Pick pick) { DecodeUpTo(state, pick, DecodeWay::kSsse3); }
void DecodeAvx(benchmark::State& state, Pick pick) { DecodeUpTo(state, pick, DecodeWay::kAvx); }

void Zstd1Compress(benchmark::State& state, Pick pick) {
  const Chapter& c = pick();
  if (!Ready(state, c)) return;
  ZSTD_CCtx* cctx = ZSTD_createCCtx();
  std::string out(ZSTD_compressBound(c.text.size()), '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        ZSTD_compressCCtx(cctx, out.data(), out.size(), c.text.data(), c.text.size(), 1));
    benchmark::ClobberMemory();
  }
  ZSTD_freeCCtx(cctx);
  Count(state, c, c.zstd.size());
}

void Zstd1Decompress(benchmark::State& state, Pick pick) {
  const Chapter& c = pick();
  if (!Ready(state, c)) return;
  ZSTD_DCtx* dctx = ZSTD_createDCtx();
  std::string out(c.text.size(), '\0');
  for (auto _ : state) {
    const size_t n =
        ZSTD_decompressDCtx(dctx, out.data(), out.size(), c.zstd.data(), c.zstd.size());
    if (n != c.text.size()) state.SkipWithError("zstd gave back another length");
    benchmark::ClobberMemory();
  }
  ZSTD_freeDCtx(dctx);
  Count(state, c, c.zstd.size());
}

void Lz4Compress(benchmark::State& state, Pick pick) {
  const Chapter& c = pick();
  if (!Ready(state, c)) return;
  std::string out(c.lz4.capacity() + LZ4_compressBound(static_cast<int>(c.text.size())), '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(LZ4_compress_default(
        c.text.data(), out.data(), static_cast<int>(c.text.size()), static_cast<int>(out.size())));
    benchmark::ClobberMemory();
  }
  Count(state, c, c.lz4.size());
}

void Lz4Decompress(benchmark::State& state, Pick pick) {
  const Chapter& c = pick();
  if (!Ready(state, c)) return;
  std::string out(c.text.size(), '\0');
  for (auto _ : state) {
    const int n = LZ4_decompress_safe(c.lz4.data(), out.data(), static_cast<int>(c.lz4.size()),
                                      static_cast<int>(out.size()));
    if (n != static_cast<int>(c.text.size())) state.SkipWithError("lz4 gave back another length");
    benchmark::ClobberMemory();
  }
  Count(state, c, c.lz4.size());
}

#define TW_ON_BOTH_TEXTS(fn)                    \
  BENCHMARK_CAPTURE(fn, generated, &Generated); \
  BENCHMARK_CAPTURE(fn, prose, &Prose)

TW_ON_BOTH_TEXTS(Encode);
TW_ON_BOTH_TEXTS(EncodeWhole);
TW_ON_BOTH_TEXTS(Table);
TW_ON_BOTH_TEXTS(TableBytes);
TW_ON_BOTH_TEXTS(Zstd1Compress);
TW_ON_BOTH_TEXTS(Lz4Compress);
TW_ON_BOTH_TEXTS(Decode);
TW_ON_BOTH_TEXTS(Zstd1Decompress);
TW_ON_BOTH_TEXTS(Lz4Decompress);
TW_ON_BOTH_TEXTS(DecodeBytes);
TW_ON_BOTH_TEXTS(DecodeSsse3);
TW_ON_BOTH_TEXTS(DecodeAvx);

}  // namespace

BENCHMARK_MAIN();
