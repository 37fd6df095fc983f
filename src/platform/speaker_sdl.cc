#include "platform/speaker_sdl.h"

// SDL.h gives the types and the functions' signatures only: the library itself is opened at
// run time, so a program with a speaker still starts on a machine without SDL.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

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

// The SDL functions the speaker calls, looked up in the shared library by name. The library
// is opened the first time a speaker is made and stays open for the life of the process:
// SDL's audio thread may outlive the speaker object, and unloading code a thread may still be
// running is not safe.
struct SdlAudio {
  decltype(&SDL_InitSubSystem) init_sub_system;
  decltype(&SDL_QuitSubSystem) quit_sub_system;
  decltype(&SDL_OpenAudioDevice) open_audio_device;
  decltype(&SDL_CloseAudioDevice) close_audio_device;
  decltype(&SDL_PauseAudioDevice) pause_audio_device;
};

// The SONAME of SDL 2's runtime library, the name its Debian package installs.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

template <typename F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

// nullptr when the library or one of its functions is missing; that answer is kept too, so a
// machine without SDL looks for it once.
const SdlAudio* LoadSdl() {
  static const SdlAudio* const loaded = []() -> const SdlAudio* {
    void* library = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static SdlAudio sdl;
    if (Find(library, "SDL_InitSubSystem", sdl.init_sub_system) &&
        Find(library, "SDL_QuitSubSystem", sdl.quit_sub_system) &&
        Find(library, "SDL_OpenAudioDevice", sdl.open_audio_device) &&
        Find(library, "SDL_CloseAudioDevice", sdl.close_audio_device) &&
        Find(library, "SDL_PauseAudioDevice", sdl.pause_audio_device))
      return &sdl;
    // A library of that name that lacks one of them is no SDL the speaker can use. It stays
    // loaded, unused: what it started when it was opened may still be running.
    return nullptr;
  }();
  return loaded;
}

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
      uint64_t half = 2 * out->sample * static_cast<uint64_t>(hz) / static_cast<uint64_t>(out->rate);
      v = (half % 2 == 0) ? kAmplitude : static_cast<int16_t>(-kAmplitude);
      ++out->sample;
    }
    samples[i] = v;
  }
}

// Sends the standard error stream to /dev/null for its lifetime. On a machine without a sound
// card, ALSA (loaded by SDL) prints its failed configuration lookups there, and SDL's disk
// driver announces itself there; on a terminal either would scribble over the screen, and
// having no audio device is no fault worth a word.
class QuietStderr {
 public:
  QuietStderr() : saved_(::dup(STDERR_FILENO)) {
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace

std::unique_ptr<SdlSpeaker> SdlSpeaker::Open() {
  QuietStderr quiet;
  const SdlAudio* sdl = LoadSdl();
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
  const SdlAudio* sdl = LoadSdl();
  sdl->close_audio_device(out_->device);
  sdl->quit_sub_system(SDL_INIT_AUDIO);
}

void SdlSpeaker::Tone(int hz) { out_->hz.store(hz > 0 ? hz : 0, std::memory_order_relaxed); }

void SdlSpeaker::Silence() { out_->hz.store(0, std::memory_order_relaxed); }

}  // namespace tw::platform
