#include "voice/card_voice.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <thread>

#include "book/little_endian.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "platform/sdl_audio.h"
#include "voice/voc_file.h"

namespace tw::voice {
namespace {

using platform::LoadSdlAudio;
using platform::QuietStderr;
using platform::SdlAudio;

// SDL's audio started for the life of the object.
class AudioSubsystem {
 public:
  explicit AudioSubsystem(const SdlAudio& sdl) : sdl_(sdl) {
    QuietStderr quiet;
    started_ = sdl_.init_sub_system(SDL_INIT_AUDIO) == 0;
    // -1 is a driver that cannot list its devices; it may still open its default one.
    if (started_) has_device_ = sdl_.get_num_audio_devices(0) != 0;
  }
  ~AudioSubsystem() {
    if (started_) sdl_.quit_sub_system(SDL_INIT_AUDIO);
  }
  AudioSubsystem(const AudioSubsystem&) = delete;
  AudioSubsystem& operator=(const AudioSubsystem&) = delete;

  bool HasCard() const { return started_ && has_device_; }

 private:
  const SdlAudio& sdl_;
  bool started_ = false;
  bool has_device_ = false;
};

SDL_AudioFormat SdlFormat(SampleFormat format) {
  return format == SampleFormat::kSigned16 ? AUDIO_S16LSB : AUDIO_U8;
}

struct PcmFormat {
  uint32_t rate = 0;
  uint8_t channels = 1;
  SampleFormat format = SampleFormat::kUnsigned8;
  bool operator==(const PcmFormat&) const = default;
};

// The device plays the rate of the first samples (of the first silence when there are none),
// as many channels as any samples have, and 16 bits when any samples have them: the first
// samples, and any in their format, go to it unchanged.
PcmFormat DeviceFormat(const VocVoice& voice) {
  PcmFormat f;
  f.rate = voice.segments.front().rate;
  bool first = true;
  for (const VocSegment& s : voice.segments) {
    if (s.IsSilence()) continue;
    if (first) f.rate = s.rate;
    first = false;
    f.channels = std::max(f.channels, s.channels);
    if (s.format == SampleFormat::kSigned16) f.format = SampleFormat::kSigned16;
  }
  return f;
}

// The device, fed from the queue SDL keeps for it.
class CardOutput {
 public:
  CardOutput(const SdlAudio& sdl, platform::Pc& pc) : sdl_(sdl), pc_(pc) {}
  ~CardOutput() {
    if (device_ != 0) {
      sdl_.pause_audio_device(device_, 1);
      sdl_.clear_queued_audio(device_);
      sdl_.close_audio_device(device_);
    }
  }
  CardOutput(const CardOutput&) = delete;
  CardOutput& operator=(const CardOutput&) = delete;

  bool Open(const PcmFormat& format) {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.rate);
    want.format = SdlFormat(format.format);
    want.channels = format.channels;
    // A buffer of about 20 ms.
    uint16_t samples = 256;
    while (samples < 8192 && samples < format.rate / 50) samples = static_cast<uint16_t>(samples * 2);
    want.samples = samples;
    SDL_AudioSpec have{};
    {
      QuietStderr quiet;
      // No changes allowed: SDL converts to what the hardware takes, if it must.
      device_ = sdl_.open_audio_device(nullptr, 0, &want, &have, 0);
    }
    if (device_ == 0) return false;
    format_ = format;
    frame_bytes_ = format.channels * (format.format == SampleFormat::kSigned16 ? 2u : 1u);
    silence_ = have.silence;
    device_buffer_ms_ = 1000 * have.samples / format.rate + 1;
    lead_bytes_ = format.rate * frame_bytes_ / 2;
    return true;
  }

  // False when the device stopped taking sound.
  bool Play(const VocSegment& s) {
    if (s.IsSilence()) {
      const uint64_t frames = static_cast<uint64_t>(s.silent_frames) * format_.rate / s.rate;
      std::string piece(kPieceFrames * frame_bytes_, static_cast<char>(silence_));
      for (uint64_t left = frames * frame_bytes_; left > 0;) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
        if (!Queue(piece.data(), n)) return false;
        left -= n;
      }
      return true;
    }
    if (PcmFormat{s.rate, s.channels, s.format} == format_) {
      for (size_t at = 0; at < s.samples.size(); at += kPieceFrames * frame_bytes_) {
        std::string_view piece = s.samples.substr(at, kPieceFrames * frame_bytes_);
        if (!Queue(piece.data(), piece.size())) return false;
      }
      return true;
    }
    return PlayConverted(s);
  }

  // Waits until the last sample queued has been played.
  bool Finish() {
    Start();
    if (!WaitForQueue(0)) return false;
    // The queue is empty once the device has taken the last buffer; that buffer still plays.
    const auto end = Clock::now() + std::chrono::milliseconds(device_buffer_ms_ + kSliceMs);
    while (Clock::now() < end) Wait();
    return true;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr size_t kPieceFrames = 4096;
  static constexpr int kSliceMs = 10;
  // A device whose queue does not move for this long has stopped taking sound.
  static constexpr int kStallMs = 2000;

  void Start() {
    if (started_) return;
    sdl_.pause_audio_device(device_, 0);
    started_ = true;
  }

  // One slice of waiting: the Pc's wait sees the break key and the signals; with a Pc clock
  // that does not keep real time (the tests'), the rest of the slice is slept here.
  void Wait() {
    const auto start = Clock::now();
    pc_.Delay(kSliceMs);
    const auto spent = Clock::now() - start;
    if (spent < std::chrono::milliseconds(kSliceMs))
      std::this_thread::sleep_for(std::chrono::milliseconds(kSliceMs) - spent);
  }

  // Waits until at most `bytes` are queued; false when the queue stalls.
  bool WaitForQueue(uint32_t bytes) {
    uint32_t last = sdl_.get_queued_audio_size(device_);
    auto moved = Clock::now();
    while (last > bytes) {
      Wait();
      const uint32_t now = sdl_.get_queued_audio_size(device_);
      if (now != last) {
        last = now;
        moved = Clock::now();
      } else if (Clock::now() - moved > std::chrono::milliseconds(kStallMs)) {
        return false;
      }
    }
    return true;
  }

  // Queues bytes in the device's format, keeping about half a second ahead of the device.
  bool Queue(const void* data, size_t bytes) {
    if (sdl_.get_queued_audio_size(device_) > lead_bytes_) {
      Start();
      if (!WaitForQueue(lead_bytes_)) return false;
    }
    return sdl_.queue_audio(device_, data, static_cast<uint32_t>(bytes)) == 0;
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
    const uint64_t frames = s.Frames();
    const uint64_t out_frames = frames * format_.rate / s.rate;
    std::string piece;
    piece.reserve(kPieceFrames * frame_bytes_);
    for (uint64_t k = 0; k < out_frames; ++k) {
      const uint64_t position = k * s.rate;  // in frames of the piece, times the device's rate
      const uint64_t i = position / format_.rate;
      const int64_t between = static_cast<int64_t>(position % format_.rate);
      const uint64_t next = std::min(i + 1, frames - 1);
      for (unsigned c = 0; c < format_.channels; ++c) {
        const int a = SampleAt(s, i, c);
        const int b = SampleAt(s, next, c);
        const int v = a + static_cast<int>((b - a) * between / static_cast<int64_t>(format_.rate));
        if (format_.format == SampleFormat::kUnsigned8) {
          piece += static_cast<char>((v >> 8) + 128);
        } else {
          piece += static_cast<char>(v & 0xFF);
          piece += static_cast<char>((v >> 8) & 0xFF);
        }
      }
      if (piece.size() >= kPieceFrames * frame_bytes_) {
        if (!Queue(piece.data(), piece.size())) return false;
        piece.clear();
      }
    }
    return piece.empty() || Queue(piece.data(), piece.size());
  }

  const SdlAudio& sdl_;
  platform::Pc& pc_;
  SDL_AudioDeviceID device_ = 0;
  PcmFormat format_;
  uint32_t frame_bytes_ = 1;
  uint8_t silence_ = 0x80;
  uint32_t device_buffer_ms_ = 0;
  uint32_t lead_bytes_ = 0;
  bool started_ = false;
};

CardVoiceOutcome Outcome(CardVoiceResult result, int error_number = 0) { return {result, error_number}; }

}  // namespace

CardVoiceOutcome PlayVoiceOnCard(platform::Pc& pc, const std::string& path) {
  const SdlAudio* sdl = LoadSdlAudio();
  if (sdl == nullptr) return Outcome(CardVoiceResult::kNoCard);
  AudioSubsystem audio(*sdl);
  if (!audio.HasCard()) return Outcome(CardVoiceResult::kNoCard);

  const std::string name = platform::ResolveName(path);
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0 || st.st_size <= 0) return Outcome(CardVoiceResult::kEmptyFile);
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
  const VocRead read = ReadVoc(std::string_view(buffer.get(), size));
  if (read.problem != VocProblem::kNone) {
    return Outcome(CardVoiceResult::kLoadFailed, static_cast<int>(read.problem));
  }
  if (read.voice.segments.empty()) return Outcome(CardVoiceResult::kPlayed);

  const PcmFormat device = DeviceFormat(read.voice);
  CardOutput out(*sdl, pc);
  if (!out.Open(device)) return Outcome(CardVoiceResult::kDriverFailed);
  CardVoiceOutcome outcome = Outcome(CardVoiceResult::kPlayed);
  outcome.device_rate = device.rate;
  VocPlayOrder order(read.voice);
  bool ok = true;
  while (const VocSegment* s = order.Next()) {
    if (!(ok = out.Play(*s))) break;
  }
  if (!ok || !out.Finish()) outcome.result = CardVoiceResult::kDriverFailed;
  return outcome;
}

}  // namespace tw::voice
