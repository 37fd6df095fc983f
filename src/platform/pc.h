#pragma once
// The machine the kit's code runs on: the visible video memory, the cursor, the console
// (display, keyboard, mouse), the clock and the speaker. One Pc is current at a time; programs
// make a terminal one in main, tests a headless one.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "platform/video_memory.h"

namespace tw::platform {

class Pc {
 public:
  Pc(Console& console, Clock& clock, Speaker* speaker = nullptr)
      : console_(console), clock_(clock), speaker_(speaker) {}
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  VideoMemory& Screen() { return screen_; }
  CursorState& Cursor() { return cursor_; }
  Console& console() { return console_; }
  Clock& clock() { return clock_; }
  // The speaker; made on first use by the factory when one is set (opening an audio device
  // takes a moment, so programs that never sound never open one).
  Speaker* speaker();
  void set_speaker(Speaker* s) { speaker_ = s; }
  void set_speaker_factory(std::function<std::unique_ptr<Speaker>()> factory) {
    speaker_factory_ = std::move(factory);
  }

  // Pushes the screen and cursor to the display.
  void Present() { console_.Present(screen_, cursor_); }
  // Waits for the next key (mouse movements included) and returns its code. Ctrl-C is the
  // break key unless a screen that takes it as a command (the editor) says otherwise.
  int ReadKey();
  void set_ctrl_c_breaks(bool on) { ctrl_c_breaks_ = on; }
  // True when a key is waiting; does not take it.
  bool KeyWaiting();
  // Waits up to ms for input; true when input is waiting.
  bool WaitInput(int ms);
  void FlushKeyboard();
  // A pause with the screen shown; the break key is honoured.
  void Delay(int ms);
  // A tone of hz for ms on the speaker, or the terminal's bell when there is none.
  void Sound(int hz, int ms);

 private:
  Console& console_;
  Clock& clock_;
  Speaker* speaker_;
  bool ctrl_c_breaks_ = true;
  std::function<std::unique_ptr<Speaker>()> speaker_factory_;
  std::unique_ptr<Speaker> owned_speaker_;
  VideoMemory screen_;
  CursorState cursor_;
};

Pc& ThePc();
bool HavePc();

// Makes a Pc current for its lifetime and puts back the one before.
class PcScope {
 public:
  explicit PcScope(Pc& pc);
  ~PcScope();
  PcScope(const PcScope&) = delete;
  PcScope& operator=(const PcScope&) = delete;

 private:
  Pc* previous_;
};

}  // namespace tw::platform
