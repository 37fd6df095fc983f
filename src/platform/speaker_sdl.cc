#include "platform/speaker_sdl.h"

#include <atomic>
#include <cstdint>

#include "platform/sdl_audio.h"

namespace tw::platform {

struct SdlSpeaker::Output {
  SDL_AudioDeviceID device = 0;
  int rate = 0;
  std::atomic<int> hz{0};
  // Used only on the audio thread: the frequency being made and its sample count, so a tone
  // keeps its phase from one buffer to the next.
  int playing_hz = 0;
  uint64_t sample = 0;
};

namespace {

constexpr int16_t kAmplitude = 6000;

void FillBuffer(void* userdata, Uint8* stream, int len) {
  auto* out = static_cast<SdlSpeaker::Output*>(userdata);
  auto* samples = reinterpret_cast<int16_t*>(stream);
  int count = len / 2;
  int hz = out->hz.load(std::memory_order_relaxed);
  if (hz != out->playing_hz) {
    out->playing_hz = hz;
    out->sample = 0;
  }
  for (int i = 0; i < count; ++i) {
    int16_t v = 0;
    if (hz > 0) {
      uint64_t half =
          2 * out->sample * static_cast<uint64_t>(hz) / static_cast<uint64_t>(out->rate);
      v = (half % 2 == 0) ? kAmplitude : static_cast<int16_t>(-kAmplitude);
      ++out->sample;
    }
    samples[i] = v;
  }
}

}  // namespace

std::unique_ptr<SdlSpeaker> SdlSpeaker::Open() {
  QuietStderr quiet;
  const SdlAudio* sdl = LoadSdlAudio();
  if (sdl == nullptr) return nullptr;
  if (sdl->init_sub_system(SDL_INIT_AUDIO) != 0) return nullptr;
  auto out = std::make_unique<Output>();
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms a buffer: short notes start and stop on time
  want.callback = FillBuffer;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  out->device = sdl->open_audio_device(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (out->device == 0) {
    sdl->quit_sub_system(SDL_INIT_AUDIO);
    return nullptr;
  }
  out->rate = have.freq;
  sdl->pause_audio_device(out->device, 0);
  return std::unique_ptr<SdlSpeaker>(new SdlSpeaker(std::move(out)));
}

SdlSpeaker::SdlSpeaker(std::unique_ptr<Output> out) : out_(std::move(out)) {}

SdlSpeaker::~SdlSpeaker() {
  // Only an opened speaker exists, so the library is loaded.
  const SdlAudio* sdl = LoadSdlAudio();
  sdl->close_audio_device(out_->device);
  sdl->quit_sub_system(SDL_INIT_AUDIO);
}

void SdlSpeaker::Tone(int hz) { out_->hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed); }

void SdlSpeaker::Silence() { out_->hz.store(0, std::memory_order_relaxed); }

}  // namespace tw::platform
