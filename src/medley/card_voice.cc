#include "medley/card_voice.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <thread>

#include "book/little_endian.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "platform/sound_output.h"
#include "voice/voc_file.h"

namespace tw::medley {
namespace {

using platform::SoundFormat;
using platform::SoundOutput;
using voice::SampleFormat;
using voice::VocSegment;

SoundFormat FormatOf(const VocSegment& s) {
  return {s.rate, s.channels, s.format == SampleFormat::kSigned16};
}

// The device plays the rate of the first samples (of the first silence when there are none),
// as many channels as any samples have, and 16 bits when any samples have them: the first
// samples, and any in their format, go to it unchanged.
SoundFormat DeviceFormat(const voice::VocVoice& voice) {
  SoundFormat f;
  f.rate = voice.segments.front().rate;
  bool first = true;
  for (const VocSegment& s : voice.segments) {
    if (s.IsSilence()) continue;
    if (first) f.rate = s.rate;
    first = false;
    f.channels = std::max(f.channels, s.channels);
    if (s.format == SampleFormat::kSigned16) f.signed16 = true;
  }
  return f;
}

// The voice's pieces, each in its turn, into the sound output.
class CardPlayer {
 public:
  CardPlayer(SoundOutput& out, const SoundFormat& format, platform::Pc& pc)
      : out_(out), format_(format), wait_([&pc](int ms) { Wait(pc, ms); }) {}

  // False when the device stopped taking sound.
  bool Play(const VocSegment& s) {
    if (s.IsSilence()) {
      return out_.QueueSilence(static_cast<uint64_t>(s.silent_frames) * format_.rate / s.rate,
                               wait_);
    }
    if (FormatOf(s) == format_) return out_.Queue(s.samples.data(), s.samples.size(), wait_);
    return PlayConverted(s);
  }

  // Waits until the last sample queued has been played.
  bool Finish() { return out_.Drain(wait_); }

 private:
  // One slice of waiting: the Pc's wait sees the break key and the signals; with a Pc clock
  // that does not keep real time (the tests'), the rest of the slice is slept here.
  static void Wait(platform::Pc& pc, int ms) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    pc.Delay(ms);
    const auto spent = Clock::now() - start;
    if (spent < std::chrono::milliseconds(ms))
      std::this_thread::sleep_for(std::chrono::milliseconds(ms) - spent);
  }

  // One channel of a frame as a 16-bit value; a mono piece gives its one channel to both.
  static int SampleAt(const VocSegment& s, uint64_t frame, unsigned channel) {
    const size_t at = frame * s.FrameBytes();
    channel = std::min<unsigned>(channel, s.channels - 1u);
    if (s.format == SampleFormat::kUnsigned8)
      return (static_cast<uint8_t>(s.samples[at + channel]) - 128) * 256;
    return static_cast<int16_t>(book::GetU16(s.samples, at + 2 * channel));
  }

  // A piece in another rate or format than the device's: each frame the device plays takes
  // the piece's sound at that moment, between the two frames around it (a straight line).
  // Frames of the same rate come out exact, 8-bit samples made 16-bit exactly too.
  bool PlayConverted(const VocSegment& s) {
    const size_t piece_bytes = SoundOutput::kPieceFrames * format_.FrameBytes();
    const uint64_t frames = s.Frames();
    const uint64_t out_frames = frames * format_.rate / s.rate;
    std::string piece;
    piece.reserve(piece_bytes);
    for (uint64_t k = 0; k < out_frames; ++k) {
      const uint64_t position = k * s.rate;  // in frames of the piece, times the device's rate
      const uint64_t i = position / format_.rate;
      const int64_t between = static_cast<int64_t>(position % format_.rate);
      const uint64_t next = std::min(i + 1, frames - 1);
      for (unsigned c = 0; c < format_.channels; ++c) {
        const int a = SampleAt(s, i, c);
        const int b = SampleAt(s, next, c);
        const int v = a + static_cast<int>((b - a) * between / static_cast<int64_t>(format_.rate));
        if (!format_.signed16) {
          piece += static_cast<char>((v >> 8) + 128);
        } else {
          piece += static_cast<char>(v & 0xFF);
          piece += static_cast<char>((v >> 8) & 0xFF);
        }
      }
      if (piece.size() >= piece_bytes) {
        if (!out_.Queue(piece.data(), piece.size(), wait_)) return false;
        piece.clear();
      }
    }
    return piece.empty() || out_.Queue(piece.data(), piece.size(), wait_);
  }

  SoundOutput& out_;
  const SoundFormat format_;
  const platform::SoundWait wait_;
};

CardVoiceOutcome Outcome(CardVoiceResult result, int error_number = 0) {
  return {result, error_number};
}

}  // namespace

CardVoiceOutcome PlayVoiceOnCard(platform::Pc& pc, const std::string& path) {
  SoundOutput out;
  if (!out.HasCard()) return Outcome(CardVoiceResult::kNoCard);

  const std::string name = platform::ResolveName(path);
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || st.st_size <= 0)
    return Outcome(CardVoiceResult::kEmptyFile);
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > kLargestVoiceFile) return Outcome(CardVoiceResult::kBufferFailed, kErrorFileTooLarge);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size]);
  if (!buffer) return Outcome(CardVoiceResult::kBufferFailed, kErrorNoMemory);
  try {
    platform::File file(name, platform::File::Mode::kRead);
    file.Read(buffer.get(), size);
  } catch (const platform::RunError&) {
    return Outcome(CardVoiceResult::kLoadFailed, kErrorReadFailed);
  }
  const voice::VocRead read = voice::ReadVoc(std::string_view(buffer.get(), size));
  if (read.problem != voice::VocProblem::kNone) {
    return Outcome(CardVoiceResult::kLoadFailed, static_cast<int>(read.problem));
  }
  if (read.voice.segments.empty()) return Outcome(CardVoiceResult::kPlayed);

  const SoundFormat device = DeviceFormat(read.voice);
  if (!out.Open(device)) return Outcome(CardVoiceResult::kDriverFailed);
  CardVoiceOutcome outcome = Outcome(CardVoiceResult::kPlayed);
  outcome.device_rate = device.rate;
  CardPlayer player(out, device, pc);
  voice::VocPlayOrder order(read.voice);
  bool ok = true;
  while (const VocSegment* s = order.Next()) {
    if (!(ok = player.Play(*s))) break;
  }
  if (!ok || !player.Finish()) outcome.result = CardVoiceResult::kDriverFailed;
  return outcome;
}

}  // namespace tw::medley
