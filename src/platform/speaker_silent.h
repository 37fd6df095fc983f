#pragma once
// The speaker of a machine without sound: tones start and stop unheard. The caller's waits
// still take their time, so a piece lasts as long as it would with sound.
#include "platform/speaker.h"

namespace tw::platform {

class SilentSpeaker : public Speaker {
 public:
  void Tone(int) override {}
  void Silence() override {}
};

}  // namespace tw::platform
