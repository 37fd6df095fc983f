#pragma once
// Chooses the speaker a program plays through.
//
// Setting: the environment variable TOMEWISE_SPEAKER_WAV. When it names a file, nothing is
// sounded and everything the speaker would have played is recorded into that file as a WAV
// (PCM 16-bit mono, 22050 Hz), timed by the given clock; the file is created or emptied when
// the speaker is made. Otherwise SDL2 audio is used (the library is loaded then, not linked;
// SDL_AUDIODRIVER picks SDL's driver), and when SDL is not installed or no audio device can be
// opened the speaker is silent, the waits keeping their time.
#include <memory>

#include "platform/clock.h"
#include "platform/speaker.h"

namespace tw::platform {

inline constexpr const char* kSpeakerWavVariable = "TOMEWISE_SPEAKER_WAV";

// The clock must outlive the speaker. A recording file that cannot be created raises RunError.
std::unique_ptr<Speaker> MakeSpeaker(Clock& clock);

}  // namespace tw::platform
