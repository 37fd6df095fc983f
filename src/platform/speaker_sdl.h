#pragma once
// The speaker as SDL2 audio: a square wave of the tone's frequency, made in SDL's audio
// callback, so a tone sounds from Tone until Silence with no gaps between the caller's waits.
#include <memory>

#include "platform/speaker.h"

namespace tw::platform {

class SdlSpeaker : public Speaker {
 public:
  // Opens the default audio output; nullptr when the SDL library (libSDL2-2.0.so.0) cannot be
  // loaded or lacks a function the speaker calls, or when SDL has no audio driver or device
  // (the SDL_AUDIODRIVER variable chooses the driver as usual).
  static std::unique_ptr<SdlSpeaker> Open();
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // A frequency of 0 or less is silence.
  void Tone(int hz) override;
  void Silence() override;

  struct Output;  // the device and the wave state the callback reads

 private:
  explicit SdlSpeaker(std::unique_ptr<Output> out);
  std::unique_ptr<Output> out_;
};

}  // namespace tw::platform
