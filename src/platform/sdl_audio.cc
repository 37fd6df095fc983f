#include "platform/sdl_audio.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace tw::platform {
namespace {

// The SONAME of SDL 2's runtime library, the name its Debian package installs.
constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";

template <typename F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace

const SdlAudio* LoadSdlAudio() {
  static const SdlAudio* const loaded = []() -> const SdlAudio* {
    void* library = ::dlopen(kSdlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static SdlAudio sdl;
    if (Find(library, "SDL_InitSubSystem", sdl.init_sub_system) &&
        Find(library, "SDL_QuitSubSystem", sdl.quit_sub_system) &&
        Find(library, "SDL_GetNumAudioDevices", sdl.get_num_audio_devices) &&
        Find(library, "SDL_OpenAudioDevice", sdl.open_audio_device) &&
        Find(library, "SDL_CloseAudioDevice", sdl.close_audio_device) &&
        Find(library, "SDL_PauseAudioDevice", sdl.pause_audio_device) &&
        Find(library, "SDL_QueueAudio", sdl.queue_audio) &&
        Find(library, "SDL_GetQueuedAudioSize", sdl.get_queued_audio_size) &&
        Find(library, "SDL_ClearQueuedAudio", sdl.clear_queued_audio))
      return &sdl;
    // A library of that name that lacks one of them is no SDL we can use. It stays loaded,
    // unused: what it started when it was opened may still be running.
    return nullptr;
  }();
  return loaded;
}

QuietStderr::QuietStderr() : saved_(::dup(STDERR_FILENO)) {
  int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
  if (null >= 0) ::close(null);
}

QuietStderr::~QuietStderr() {
  if (saved_ >= 0) {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
}

}  // namespace tw::platform
