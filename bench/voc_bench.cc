// Reading voice files: the largest MDV the converter writes (one block of 16,777,213 samples),
// and a file of as many small blocks as fit in 16 MB (sound blocks of 16 samples between
// silences, about 1.16 million blocks in all). Throughput is counted in file bytes.
//
//   LoadLargestMdv          what playing a voice costs before its first sample sounds, and the
//                           samples read once: the file read whole from the page cache (as the
//                           player reads it), its blocks found, and every sample byte summed.
//   FindBlocksOfLargestMdv  the block walk alone on the file in memory: it never touches the
//                           samples (one block), so its rate says nothing of reading them.
//   FindManySmallBlocks     the block walk alone on the file of small blocks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "book/little_endian.h"
#include "platform/files.h"
#include "voice/voc_file.h"
#include "voice/voice_file.h"

namespace {

using namespace tw::voice;

std::string LargestMdv() {
  auto h = MdvHeader(kMostSampleBytes, 166);
  std::string file(reinterpret_cast<const char*>(h.data()), h.size());
  file.append(kMostSampleBytes, '\x90');
  file.append(2, '\0');
  return file;
}

std::string ManyBlocks() {
  std::string file("Creative Voice File\x1A", 20);
  tw::book::PutU16(file, 26);
  tw::book::PutU16(file, 0x010A);
  tw::book::PutU16(file, 0x1129);
  while (file.size() < (16u << 20) - 40) {
    file += std::string("\x01\x12\x00\x00\xA6\x00", 6) + std::string(16, '\x90');
    file += std::string("\x03\x03\x00\x00\x0F\x00\xA6", 7);
  }
  file += '\0';
  return file;
}

void Load(benchmark::State& state, const std::string& file) {
  static const std::string path = [&] {
    std::string name = (std::filesystem::temp_directory_path() / "tw-voc-bench.mdv").string();
    std::ofstream(name, std::ios::binary) << file;
    return name;
  }();
  std::string buffer;
  for (auto _ : state) {
    tw::platform::File in(path, tw::platform::File::Mode::kRead);
    buffer.resize(in.Size());
    in.Read(buffer.data(), buffer.size());
    VocRead read = ReadVoc(buffer);
    uint64_t sum = 0;
    for (const VocSegment& segment : read.voice.segments) {
      for (char c : segment.samples) sum += static_cast<unsigned char>(c);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.size()));
}

void Read(benchmark::State& state, const std::string& file) {
  for (auto _ : state) {
    VocRead read = ReadVoc(file);
    benchmark::DoNotOptimize(read.voice.segments.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(file.size()));
}

const std::string& TheLargestMdv() {
  static const std::string file = LargestMdv();
  return file;
}

void BM_LoadLargestMdv(benchmark::State& state) { Load(state, TheLargestMdv()); }
BENCHMARK(BM_LoadLargestMdv)->Unit(benchmark::kMillisecond);

void BM_FindBlocksOfLargestMdv(benchmark::State& state) { Read(state, TheLargestMdv()); }
BENCHMARK(BM_FindBlocksOfLargestMdv);

void BM_FindManySmallBlocks(benchmark::State& state) {
  static const std::string file = ManyBlocks();
  Read(state, file);
  state.counters["pieces"] = static_cast<double>(ReadVoc(file).voice.segments.size());
}
BENCHMARK(BM_FindManySmallBlocks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
