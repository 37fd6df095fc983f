#pragma once
// The machine the kit's code runs on: the visible video memory, the cursor, the console
// (display, keyboard, mouse), the clock and the speaker. One Pc is current at a time; a
// program's host makes one on the console it runs on (the terminal, a window, the headless
// console of the tests).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/printer.h"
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

  // The printer; made on first use by its factory when one is set (a printer system is only
  // reached when a program first prints). nullptr: none.
  Printer* printer();
  void set_printer(Printer* p) { printer_ = p; }
  void set_printer_factory(std::function<std::unique_ptr<Printer>()> factory) {
    printer_factory_ = std::move(factory);
  }

  // Pushes the screen and cursor to the display.
  void Present() { console_.Present(screen_, cursor_); }
  // Waits for the next key (mouse movements included) and returns its code. Ctrl-C is the
  // break key unless a screen that takes it as a command (the editor) says otherwise.
  int ReadKey();
  // The waiting key, taken, or keys::kNone when there is none; never waits. The break key and
  // the signals break here as in ReadKey.
  int TakeKey();
  void set_ctrl_c_breaks(bool on) { ctrl_c_breaks_ = on; }
  bool ctrl_c_breaks() const { return ctrl_c_breaks_; }
  // Whether Ctrl-Z stops the program for the shell (Console::StopForShell) instead of being
  // a key: off unless a program that reads like a pager (the e-book reader) turns it on.
  void set_ctrl_z_stops(bool on) { ctrl_z_stops_ = on; }
  // True when a key is waiting; does not take it.
  bool KeyWaiting();
  // Waits up to ms for input; true when input is waiting.
  bool WaitInput(int ms);
  void FlushKeyboard();
  // A pause with the screen shown. The break key typed and the signals end it at once, however
  // long it is: it waits in slices of at most kDelaySliceMs, looking between them. Other keys
  // typed meanwhile stay for the next read.
  void Delay(int ms);
  // The same pause, ending when the clock reads end_ms (at once, with the screen shown, when it
  // already has). Animations schedule their steps against one start time with it, so the time
  // each step's drawing takes does not add up over the steps.
  void DelayUntil(uint64_t end_ms);
  static constexpr int kDelaySliceMs = 20;
  // A tone of hz for ms on the speaker, or the terminal's bell when there is none.
  void Sound(int hz, int ms);

  // State the layers above keep for this machine (the toolkit's windows, pages and colours, a
  // program's exit chain, its menus' highlights): one object of each type, made on first use
  // and gone with the Pc, so every Pc starts clean.
  template <typename T>
  T& Local() {
    static const char key = 0;
    for (const LocalSlot& slot : locals_) {
      if (slot.key == &key) return *static_cast<T*>(slot.object.get());
    }
    locals_.push_back({&key, std::make_shared<T>()});
    return *static_cast<T*>(locals_.back().object.get());
  }

 private:
  Console& console_;
  Clock& clock_;
  Speaker* speaker_;
  // Throws BreakPressed when the break key is the next key waiting (and takes it).
  void CheckBreakKey();

  bool ctrl_c_breaks_ = true;
  bool ctrl_z_stops_ = false;
  std::function<std::unique_ptr<Speaker>()> speaker_factory_;
  std::unique_ptr<Speaker> owned_speaker_;
  Printer* printer_ = nullptr;
  std::function<std::unique_ptr<Printer>()> printer_factory_;
  std::unique_ptr<Printer> owned_printer_;
  VideoMemory screen_;
  CursorState cursor_;
  struct LocalSlot {
    const void* key;
    std::shared_ptr<void> object;
  };
  std::vector<LocalSlot> locals_;  // last, so the state goes before the screen it may point into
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
