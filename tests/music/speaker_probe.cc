// Run by the speaker tests as a child process, so that the environment it starts with
// (LD_LIBRARY_PATH is read by the loader at start only) decides which libSDL2-2.0.so.0 the
// speaker finds. It makes the speaker as the programs do, through the factory the Pc calls at
// the first sound, plays a short tune through the Pc on a virtual clock, and prints one line:
//   <speaker> <clock ms after the tune>
// where <speaker> is sdl, silent, wav or other.
#include <cstdio>

#include "music/player.h"
#include "platform/headless_console.h"
#include "platform/pc.h"
#include "platform/speaker_factory.h"
#include "platform/speaker_sdl.h"
#include "platform/speaker_silent.h"
#include "platform/speaker_wav.h"

namespace {

using namespace tw::platform;

const char* Kind(Speaker* s) {
  if (dynamic_cast<SdlSpeaker*>(s) != nullptr) return "sdl";
  if (dynamic_cast<SilentSpeaker*>(s) != nullptr) return "silent";
  if (dynamic_cast<WavSpeaker*>(s) != nullptr) return "wav";
  return "other";
}

}  // namespace

int main() {
  VirtualClock clock;
  HeadlessConsole console(clock);
  Pc pc(console, clock);
  pc.set_speaker_factory([&clock] { return MakeSpeaker(clock); });
  PcScope scope(pc);
  tw::music::PlayMusic("T120SNO4CDEP2*");
  std::printf("%s %llu\n", Kind(pc.speaker()), static_cast<unsigned long long>(clock.Millis()));
  return 0;
}
