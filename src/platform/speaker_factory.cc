/*
 * Tries a recorder, SDL and silence in turn, so the caller never receives nullptr.
 */
#include "platform/speaker_factory.h"

#include <cstdlib>

#include "platform/speaker_sdl.h"
#include "platform/speaker_silent.h"
#include "platform/speaker_wav.h"

namespace tw::platform {

std::unique_ptr<Speaker> MakeSpeaker(Clock& clock) {
  const char* wav = std::getenv(kSpeakerWavVariable);
  // Set but empty counts as unset.
  if (wav != nullptr && *wav != '\0') return std::make_unique<WavSpeaker>(wav, clock);
  // A failed Open has already ended SDL's audio.
  if (auto sdl = SdlSpeaker::Open()) return sdl;
  return std::make_unique<SilentSpeaker>();
}

}  // namespace tw::platform
