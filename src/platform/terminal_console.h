#pragma once
// The terminal display on ncursesw. The screen is shown at the terminal's top left; a terminal
// smaller than 80 x 25 shows a one-line request to enlarge it instead. Colours are the PC's
// mapped onto the terminal's; NO_COLOR or a colourless terminal gives the monochrome display.
#include <cstdint>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_decoder.h"

namespace tw::platform {

class TerminalConsole : public Console {
 public:
  // Takes over the terminal (alternate screen, raw keys); throws RunError when there is none.
  explicit TerminalConsole(Clock& clock);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Present(const VideoMemory& vm, const CursorState& cursor) override;
  int PollKey(bool remove) override;
  bool WaitInput(int timeout_ms) override;
  bool MouseButtonDown() override;
  void FlushInput() override;
  void Beep() override;
  void Suspend() override;
  void Resume() override;
  void WaitKeyWhileSuspended(std::string_view prompt) override;

  // Gives the terminal back (the guard's work; safe to call twice).
  void Restore();

 private:
  void ReadAvailable(int timeout_ms);
  void Draw();
  int AttrToCurses(uint8_t attr, short* pair) const;

  Clock& clock_;
  KeyDecoder decoder_;
  VideoMemory shown_;
  CursorState cursor_;
  bool active_ = false;
  bool mono_ = false;
  bool pairs16_ = false;
  bool have_shown_ = false;
};

}  // namespace tw::platform
