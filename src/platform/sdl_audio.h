#pragma once
// SDL 2's audio functions, looked up in the shared library at run time, so that a program
// that can sound (a book, the kit) still starts on a machine without SDL. SDL.h gives only the
// types and the functions' signatures; whoever includes this needs SDL's headers, not its
// library.
#include <SDL.h>

namespace tw::platform {

struct SdlAudio {
  decltype(&SDL_InitSubSystem) init_sub_system;
  decltype(&SDL_QuitSubSystem) quit_sub_system;
  decltype(&SDL_GetNumAudioDevices) get_num_audio_devices;
  decltype(&SDL_OpenAudioDevice) open_audio_device;
  decltype(&SDL_CloseAudioDevice) close_audio_device;
  decltype(&SDL_PauseAudioDevice) pause_audio_device;
  decltype(&SDL_QueueAudio) queue_audio;
  decltype(&SDL_GetQueuedAudioSize) get_queued_audio_size;
  decltype(&SDL_ClearQueuedAudio) clear_queued_audio;
};

// The library is opened the first time this is called and stays open for the life of the
// process: SDL's audio thread may outlive a device, and unloading code a thread may still be
// running is not safe. nullptr when the library or one of the functions is missing; that
// answer is kept too, so a machine without SDL looks for it once.
const SdlAudio* LoadSdlAudio();

// Sends the standard error stream to /dev/null for its lifetime. On a machine without a sound
// card, ALSA (loaded by SDL) prints its failed configuration lookups there, and SDL's disk
// driver announces itself there; on a terminal either would scribble over the screen, and
// having no audio device is no fault worth a word.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace tw::platform
