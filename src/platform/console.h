#pragma once
// A display with its keyboard and mouse. The terminal backend draws with its own painter; the
// headless backend keeps what was presented and plays keys from a script, for tests.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/video_memory.h"

namespace tw::platform {

struct CursorState {
  int col = 1, row = 1;
  bool visible = true;
  int start_line = 6, end_line = 7;  // the BIOS cursor shape: 6-7 underline, 0-7 block
};

class Console {
 public:
  virtual ~Console() = default;
  // Shows the video memory; called when the program waits, not on every write.
  virtual void Present(const VideoMemory& vm, const CursorState& cursor) = 0;
  // A decoded key if one is waiting; keys::kNone otherwise. Never blocks.
  virtual int PollKey(bool remove) = 0;
  // Blocks until input arrives or timeout_ms passes (< 0: no time limit). True when input is
  // waiting. Mouse button presses count as input.
  virtual bool WaitInput(int timeout_ms) = 0;
  virtual bool MouseButtonDown() { return false; }
  // The keyboard's lock states as the BIOS shift-state bits: 10h Scroll Lock, 20h Num Lock,
  // 40h Caps Lock. 0 where the display cannot tell them.
  static constexpr uint8_t kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40;
  virtual uint8_t LockFlags() { return 0; }
  // Whether LockFlags tells the keyboard's real states; when false it always says 0, and a
  // screen that shows the lamps need not look again.
  virtual bool TellsLockFlags() { return false; }
  virtual void FlushInput() = 0;
  virtual void Beep() {}
  // Hands the terminal to a child program and takes it back.
  virtual void Suspend() {}
  virtual void Resume() {}
  // Between Suspend and Resume: writes prompt on its own line under what the child left on
  // the terminal and waits for one key there (discarded). The signals end the wait; the Pc's
  // next wait acts on them.
  virtual void WaitKeyWhileSuspended(std::string_view /*prompt*/) {}
  // Between Suspend and Resume, once the child has ended: true when the child left something
  // on the terminal to read. Consoles that cannot tell say false.
  virtual bool ChildLeftOutput() { return false; }
  // Stops the program as the shell's job control stops it (Ctrl-Z): the terminal given back
  // as it was found, the program stopped until the shell continues it (fg), then the terminal
  // taken again and the screen drawn whole. Consoles without a terminal do nothing.
  virtual void StopForShell() {}
  // True when the display shows no colours: attributes as reverse, bold and underline (see
  // ansi_screen.h), so that a program can pick attributes that stay apart there.
  virtual bool Monochrome() { return false; }
};

}  // namespace tw::platform
