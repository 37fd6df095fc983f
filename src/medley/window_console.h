#pragma once
// The console medley runs on: the text screen goes to the terminal (when there is one), and
// keys and mouse buttons come from the picture's window while it is open as well as from the
// terminal. With neither a terminal nor a window there is no keyboard at all, and a wait for
// a key ends at once as if Escape had been pressed.
#include <deque>

#include "medley/graphics_layer.h"
#include "platform/console.h"

namespace tw::medley {

class WindowConsole : public platform::Console {
 public:
  WindowConsole(GraphicsLayer& layer, platform::Console* terminal)
      : layer_(layer), terminal_(terminal) {}

  void Present(const platform::VideoMemory& vm, const platform::CursorState& cursor) override;
  int PollKey(bool remove) override;
  bool WaitInput(int timeout_ms) override;
  bool MouseButtonDown() override;
  void FlushInput() override;
  void Beep() override;
  void Suspend() override;
  void Resume() override;
  void WaitKeyWhileSuspended(std::string_view prompt) override;

 private:
  // Takes the window's events: keys and buttons into the queue, a covered or resized window
  // drawn again, a close request as Escape.
  void Pump();
  bool HasKeyboard() const { return terminal_ != nullptr || layer_.mode_open(); }

  GraphicsLayer& layer_;
  platform::Console* terminal_;
  std::deque<int> keys_;
};

// The kit's key code for an SDL key press (sym and modifiers); keys::kNone for keys without one.
int KeyCodeOfSdlKey(int sym, int mod);

}  // namespace tw::medley
