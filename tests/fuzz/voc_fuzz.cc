// Voice files (VOC) from anywhere: what the reader takes points into the file, holds whole
// frames at rates it plays, and its play order is the segments with their loops played out, in
// a model of the order written here, ending always.
#include <string>

#include "fuzz_check.h"
#include "voice/voc_file.h"

using namespace tw::voice;

namespace {
// Beyond this many segments played the order is checked no further (an endless repeat is
// played once, but a repeat of 65535 over many segments is long).
constexpr uint64_t kMostChecked = 200000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const VocRead read = ReadVoc(file);
  if (read.problem != VocProblem::kNone) {
    FUZZ_CHECK(read.voice.segments.empty() && read.voice.loops.empty());
    return 0;
  }
  const VocVoice& voice = read.voice;
  for (const VocSegment& s : voice.segments) {
    FUZZ_CHECK(s.rate >= kVocLowestRate && s.rate <= kVocHighestRate, "a rate of %u", s.rate);
    FUZZ_CHECK(s.channels >= 1 && s.channels <= 2, "%u channels", s.channels);
    if (!s.IsSilence()) {
      FUZZ_CHECK(s.samples.data() >= file.data() &&
                     s.samples.data() + s.samples.size() <= file.data() + file.size(),
                 "samples outside the file");
      FUZZ_CHECK(s.samples.size() % s.FrameBytes() == 0, "part of a frame");
    }
  }
  size_t previous_end = 0;
  for (const VocLoop& loop : voice.loops) {
    FUZZ_CHECK(
        loop.first >= previous_end && loop.first <= loop.end && loop.end <= voice.segments.size(),
        "loop %zu..%zu of %zu segments", loop.first, loop.end, voice.segments.size());
    FUZZ_CHECK(loop.times >= 1 && loop.times <= 65536, "played %u times", loop.times);
    previous_end = loop.end;
  }

  // The model: each segment in turn, a loop's segments `times` times over, empty ones left out.
  VocPlayOrder order(voice);
  uint64_t played = 0;
  bool stop = false;
  auto expect = [&](const VocSegment& s) {
    if (stop || s.Frames() == 0) return;
    const VocSegment* next = order.Next();
    FUZZ_CHECK(next == &s, "segment %zu played out of order",
               static_cast<size_t>(&s - voice.segments.data()));
    if (++played == kMostChecked) stop = true;
  };
  size_t at = 0;
  for (const VocLoop& loop : voice.loops) {
    for (; at < loop.first; ++at) expect(voice.segments[at]);
    for (uint32_t t = 0; t < loop.times && !stop; ++t) {
      for (size_t i = loop.first; i < loop.end; ++i) expect(voice.segments[i]);
    }
    at = loop.end;
  }
  for (; at < voice.segments.size(); ++at) expect(voice.segments[at]);
  if (!stop) FUZZ_CHECK(order.Next() == nullptr, "more played than the voice holds");
  return 0;
}
