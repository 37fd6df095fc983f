#include "platform/sound_output.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/sdl_audio.h"

namespace tw::platform {

struct SoundOutput::Device {
  const SdlAudio* sdl = nullptr;  // nullptr: SDL could not be loaded
  bool started_audio = false;
  bool has_device = false;
  SDL_AudioDeviceID device = 0;
  SoundFormat format;
  uint8_t silence = 0x80;
  uint32_t buffer_ms = 0;   // what the device's own buffer holds, rounded up
  uint32_t lead_bytes = 0;  // how far the queue runs ahead of the device
  bool playing = false;
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSliceMs = 10;
// A device whose queue does not move for this long has stopped taking sound.
constexpr int kStallMs = 2000;

void Start(SoundOutput::Device& d) {
  if (d.playing) return;
  d.sdl->pause_audio_device(d.device, 0);
  d.playing = true;
}

// Waits until at most `bytes` are queued; false when the queue stalls.
bool WaitForQueue(SoundOutput::Device& d, uint32_t bytes, const SoundWait& wait) {
  uint32_t last = d.sdl->get_queued_audio_size(d.device);
  auto moved = Clock::now();
  while (last > bytes) {
    wait(kSliceMs);
    const uint32_t now = d.sdl->get_queued_audio_size(d.device);
    if (now != last) {
      last = now;
      moved = Clock::now();
    } else if (Clock::now() - moved > std::chrono::milliseconds(kStallMs)) {
      return false;
    }
  }
  return true;
}

// One piece, queued once the queue has room for it.
bool QueuePiece(SoundOutput::Device& d, const void* data, size_t bytes, const SoundWait& wait) {
  if (d.sdl->get_queued_audio_size(d.device) > d.lead_bytes) {
    Start(d);
    if (!WaitForQueue(d, d.lead_bytes, wait)) return false;
  }
  return d.sdl->queue_audio(d.device, data, static_cast<uint32_t>(bytes)) == 0;
}

}  // namespace

SoundOutput::SoundOutput() : d_(std::make_unique<Device>()) {
  d_->sdl = LoadSdlAudio();
  if (d_->sdl == nullptr) return;
  QuietStderr quiet;
  d_->started_audio = d_->sdl->init_sub_system(SDL_INIT_AUDIO) == 0;
  // -1 is a driver that cannot list its devices; it may still open its default one.
  if (d_->started_audio) d_->has_device = d_->sdl->get_num_audio_devices(0) != 0;
}

SoundOutput::~SoundOutput() {
  if (d_->device != 0) {
    d_->sdl->pause_audio_device(d_->device, 1);
    d_->sdl->clear_queued_audio(d_->device);
    d_->sdl->close_audio_device(d_->device);
  }
  if (d_->started_audio) d_->sdl->quit_sub_system(SDL_INIT_AUDIO);
}

bool SoundOutput::HasCard() const { return d_->started_audio && d_->has_device; }

bool SoundOutput::Open(const SoundFormat& format) {
  if (!HasCard() || d_->device != 0 || format.rate == 0) return false;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(format.rate);
  want.format = format.signed16 ? AUDIO_S16LSB : AUDIO_U8;
  want.channels = format.channels;
  // A buffer of about 20 ms.
  uint16_t samples = 256;
  while (samples < 8192 && samples < format.rate / 50) samples = static_cast<uint16_t>(samples * 2);
  want.samples = samples;
  SDL_AudioSpec have{};
  {
    QuietStderr quiet;
    // No changes allowed: SDL converts to what the hardware takes, if it must.
    d_->device = d_->sdl->open_audio_device(nullptr, 0, &want, &have, 0);
  }
  if (d_->device == 0) return false;
  d_->format = format;
  d_->silence = have.silence;
  d_->buffer_ms = 1000 * have.samples / format.rate + 1;
  d_->lead_bytes = format.rate * format.FrameBytes() / 2;
  return true;
}

bool SoundOutput::Queue(const void* data, size_t bytes, const SoundWait& wait) {
  if (d_->device == 0) return false;
  const size_t piece = kPieceFrames * d_->format.FrameBytes();
  const char* at = static_cast<const char*>(data);
  for (size_t done = 0; done < bytes; done += piece) {
    if (!QueuePiece(*d_, at + done, std::min(piece, bytes - done), wait)) return false;
  }
  return true;
}

bool SoundOutput::QueueSilence(uint64_t frames, const SoundWait& wait) {
  if (d_->device == 0) return false;
  const std::string piece(kPieceFrames * d_->format.FrameBytes(), static_cast<char>(d_->silence));
  for (uint64_t left = frames * d_->format.FrameBytes(); left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
    if (!QueuePiece(*d_, piece.data(), n, wait)) return false;
    left -= n;
  }
  return true;
}

bool SoundOutput::Drain(const SoundWait& wait) {
  if (d_->device == 0) return false;
  Start(*d_);
  if (!WaitForQueue(*d_, 0, wait)) return false;
  // The queue is empty once the device has taken the last buffer; that buffer still plays.
  const auto end = Clock::now() + std::chrono::milliseconds(d_->buffer_ms + kSliceMs);
  while (Clock::now() < end) wait(kSliceMs);
  return true;
}

}  // namespace tw::platform
