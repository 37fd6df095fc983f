// A WAV file from anywhere through the converter and back through the voice reader: the
// converter refuses what its header check refuses (leaving an old MDV as it was) and otherwise
// writes one sound block of the WAV's bytes, which the reader plays as they are at the rate
// of the header's time constant.
//
// Input: two bytes giving the converter's piece size, then the WAV file.
#include <string>

#include "fuzz_check.h"
#include "voice/voc_file.h"
#include "voice/voice_file.h"

using namespace tw::voice;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t piece = 1 + (data[0] | data[1] << 8);
  const std::string wav(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string wav_path = tw::fuzz::ScratchPath("VOICE.WAV");
  const std::string mdv_path = tw::fuzz::ScratchPath("VOICE.MDV");
  tw::fuzz::WriteFile(wav_path, wav);
  const std::string old_mdv = "an older voice";
  tw::fuzz::WriteFile(mdv_path, old_mdv);

  const WavCheck check = CheckWavFile(wav_path);
  const WavCheck from_bytes = CheckWavHeader(wav.substr(0, kWavHeaderBytes), wav.size());
  FUZZ_CHECK(check.problem == from_bytes.problem);
  const WavProblem problem = ConvertWavToMdv(wav_path, mdv_path, piece);
  FUZZ_CHECK(problem == check.problem, "the converter and the check disagree");
  const std::string mdv = tw::fuzz::ReadFile(mdv_path);
  if (problem != WavProblem::kNone) {
    FUZZ_CHECK(mdv == old_mdv, "a refused WAV replaced the MDV");
    FUZZ_CHECK(!ProblemText(problem).empty());
    return 0;
  }
  FUZZ_CHECK(check.facts.channels == 1 && check.facts.bits_per_sample == 8);
  const std::string samples = wav.substr(kWavHeaderBytes);
  FUZZ_CHECK(check.facts.sample_bytes == samples.size());
  const int tc = TimeConstant(check.facts.sample_rate);
  FUZZ_CHECK(tc >= 0 && tc <= 255);
  FUZZ_CHECK(mdv.size() == samples.size() + kMdvHeaderBytes + kMdvTrailerBytes,
             "an MDV of %zu bytes", mdv.size());
  const auto header = MdvHeader(samples.size(), static_cast<uint8_t>(tc));
  FUZZ_CHECK(mdv.compare(0, kMdvHeaderBytes, reinterpret_cast<const char*>(header.data()),
                         header.size()) == 0);
  FUZZ_CHECK(mdv.compare(kMdvHeaderBytes, samples.size(), samples) == 0, "the samples changed");

  const VocRead read = ReadVoc(mdv);
  FUZZ_CHECK(read.problem == VocProblem::kNone, "the reader refuses the MDV: %d",
             static_cast<int>(read.problem));
  FUZZ_CHECK(read.voice.version == 0x010A && read.voice.loops.empty());
  // A WAV of no samples makes a sound block of none, which plays as nothing.
  FUZZ_CHECK(read.voice.segments.size() == (samples.empty() ? 0u : 1u), "%zu segments",
             read.voice.segments.size());
  if (samples.empty()) {
    FUZZ_CHECK(VocPlayOrder(read.voice).Next() == nullptr);
    return 0;
  }
  const VocSegment& segment = read.voice.segments[0];
  FUZZ_CHECK(segment.samples == samples && segment.channels == 1 &&
             segment.format == SampleFormat::kUnsigned8);
  FUZZ_CHECK(segment.rate == 1000000 / (256 - static_cast<uint32_t>(tc)), "a rate of %u for %d",
             segment.rate, tc);
  VocPlayOrder order(read.voice);
  FUZZ_CHECK(order.Next() == &segment);
  FUZZ_CHECK(order.Next() == nullptr);
  return 0;
}
