#include "platform/speaker_wav.h"

#include <vector>

namespace tw::platform {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

constexpr uint32_t kHeaderBytes = 44;

}  // namespace

WavSpeaker::WavSpeaker(const std::string& path, Clock& clock, int sample_rate)
    : file_(path, File::Mode::kCreate),
      clock_(clock),
      rate_(sample_rate),
      start_ms_(clock.Millis()) {
  WriteHeader();
}

WavSpeaker::~WavSpeaker() {
  // A destructor must not throw; a failing last write leaves the file as it was at the last
  // tone change, which is still a complete WAV file.
  try {
    Flush();
  } catch (const RunError&) {
  }
}

void WavSpeaker::Tone(int hz) {
  if (hz <= 0) {
    Silence();
    return;
  }
  if (idle_) {
    // A piece begins: the recording goes on from its last sample, the idle spell left out.
    skipped_ = ClockSamples(clock_.Millis()) - written_;
    idle_ = false;
  } else {
    CatchUp();
  }
  hz_ = hz;
  tone_start_ = written_;
}

void WavSpeaker::Silence() {
  if (idle_) return;
  CatchUp();
  hz_ = 0;
}

void WavSpeaker::EndPiece() {
  if (idle_) return;
  CatchUp();
  hz_ = 0;
  idle_ = true;
}

void WavSpeaker::Flush() {
  if (!idle_) CatchUp();
}

uint64_t WavSpeaker::ClockSamples(uint64_t now_ms) const {
  // Sample positions come from the absolute time, so rounding never adds up over a piece.
  return now_ms > start_ms_ ? (now_ms - start_ms_) * static_cast<uint64_t>(rate_) / 1000 : 0;
}

void WavSpeaker::CatchUp() {
  const uint64_t before = ClockSamples(clock_.Millis());
  WriteUpTo(before - skipped_);
  // The program's wait for this stretch's successor starts only now.
  skipped_ += ClockSamples(clock_.Millis()) - before;
}

void WavSpeaker::WriteUpTo(uint64_t end) {
  if (end <= written_) return;
  std::vector<uint8_t> samples;
  samples.reserve((end - written_) * 2);
  for (uint64_t i = written_; i < end; ++i) {
    int16_t v = 0;
    if (hz_ > 0) {
      // Half periods counted in whole numbers: sample n of the tone lies in half period
      // 2 * n * hz / rate, high in the even ones and low in the odd ones.
      uint64_t half =
          2 * (i - tone_start_) * static_cast<uint64_t>(hz_) / static_cast<uint64_t>(rate_);
      v = (half % 2 == 0) ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    }
    Put16(samples, static_cast<uint16_t>(v));
  }
  file_.Seek(kHeaderBytes + written_ * 2);
  file_.Write(samples.data(), samples.size());
  written_ = end;
  WriteHeader();
}

void WavSpeaker::WriteHeader() {
  uint32_t data_bytes = static_cast<uint32_t>(written_ * 2);
  std::vector<uint8_t> h;
  PutTag(h, "RIFF");
  Put32(h, 36 + data_bytes);
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  Put32(h, 16);  // size of the format chunk
  Put16(h, 1);   // PCM
  Put16(h, 1);   // mono
  Put32(h, static_cast<uint32_t>(rate_));
  Put32(h, static_cast<uint32_t>(rate_) * 2);  // bytes a second
  Put16(h, 2);                                 // bytes a sample frame
  Put16(h, 16);                                // bits a sample
  PutTag(h, "data");
  Put32(h, data_bytes);
  file_.Seek(0);
  file_.Write(h.data(), h.size());
}

}  // namespace tw::platform
