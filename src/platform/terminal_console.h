#pragma once
// The terminal display on terminfo alone (libtinfo). It sets the terminal's modes itself and
// reads the keys through a sequence reader (key_sequences.h) and a decoder (key_decoder.h);
// the screen goes out through a painter (screen_painter.h), each frame in one write of the
// cells that changed, with the control strings its description gives (terminal_strings.h). The
// screen is shown at the terminal's top left; a terminal smaller than 80 x 25 shows a one-line
// request to enlarge it instead, and keys wait until it is large enough. Colours are the PC's
// mapped onto what the terminal has (terminal_colours.h); NO_COLOR or a colourless terminal
// gives the monochrome display. A terminal the system's terminfo does not describe is set up
// with the closest of the descriptions the programs carry (built_in_terminals.h).
#include <signal.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/key_sequences.h"
#include "platform/screen_painter.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_strings.h"

namespace tw::platform {

// True when a terminal of cols x rows shows the whole 80 x 25 screen.
bool ScreenFits(int cols, int rows);

// What becomes of one input read from a terminal of cols x rows. While the request to enlarge
// the terminal shows, nobody can see what a key would do, so input is dropped; Ctrl-C is
// still the break key.
enum class InputFate { kPass, kDrop, kBreak };
InputFate FateOfInput(const RawInput& in, int cols, int rows);

// How the terminal TERM names (term) is described: by the system's terminfo entry of that name
// where there is one, else by the closest of the descriptions the programs carry
// (ClosestBuiltInTerminal), else not at all: the terminal is unknown.
struct TerminalType {
  enum class Source { kUnknown, kSystem, kBuiltIn };
  Source source = Source::kUnknown;
  std::string name;  // the terminfo name the terminal is set up as; empty when unknown
};
TerminalType TerminalTypeFor(const char* term);

class TerminalConsole : public Console {
 public:
  // Takes over the terminal (alternate screen, raw keys), described as TerminalTypeFor says.
  // Throws RunError, with a one-line reason, when there is no terminal, its type is unknown or
  // it cannot move its cursor.
  explicit TerminalConsole(Clock& clock);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void Present(const VideoMemory& vm, const CursorState& cursor) override;
  int PollKey(bool remove) override;
  bool WaitInput(int timeout_ms) override;
  bool MouseButtonDown() override;
  uint8_t LockFlags() override;
  bool TellsLockFlags() override;
  void FlushInput() override;
  void Beep() override;
  void Suspend() override;
  void Resume() override;
  void WaitKeyWhileSuspended(std::string_view prompt) override;
  // The child is handed a cleared terminal with the cursor at its top left; it wrote when the
  // terminal reports its cursor anywhere else. A terminal that does not report it (no u7 in
  // its description, or no answer) counts as written on.
  bool ChildLeftOutput() override;
  // Ctrl-Z: the terminal as the program found it, SIGTSTP with its default action (the shell
  // takes the terminal), and once continued the program's modes and the whole screen again.
  void StopForShell() override;
  bool Monochrome() override { return plan_.mode() == ColourMode::kMonochrome; }

  // Gives the terminal back (the guard's work; safe to call twice). The terminal is cleared
  // when the program's screen would otherwise stay on it: a terminal without an alternate
  // screen, or a child that was handed the terminal and drew on its normal screen.
  void Restore();

 private:
  void ReadAvailable(int timeout_ms);
  // Hands what the sequence reader gave to the decoder, and empties it.
  void Take(std::vector<RawInput>& inputs);
  // A stop from outside taken as Ctrl-Z is, where the stop had its default action.
  void CatchStop();
  void TakeOverScreen();
  void GiveBackScreen();
  // Sleeps until the terminal has input, a signal comes or timeout_ms passes (< 0: no limit).
  void Sleep(int timeout_ms);
  void Draw();
  void SizeChanged();
  // The painter's control strings for the terminal's description and its present size.
  TerminalControls Controls() const;
  // Writes the frame and empties it; the terminal takes it in one write unless it is full.
  void Send();
  void PlainPen();
  // The terminal's size, from the terminal.
  void QuerySize();
  // Scrolling over the whole terminal: the bytes.
  std::string FullScrollRegionBytes() const;

  Clock& clock_;
  KeySequenceReader reader_;
  KeyDecoder decoder_;
  // The terminal's description, read once it is set up: views of terminfo's copy of its entry.
  TerminalDescription description_;
  ColourPlan plan_;
  ScreenPainter painter_{TerminalControls{}};
  // The bytes for the terminal, sent in one write; room for a whole screen of box characters
  // is kept from the start.
  static constexpr size_t kFrameReserve = 8192;
  std::string frame_;
  VideoMemory shown_;
  CursorState cursor_;
  bool active_ = false;
  int cols_ = kColumns, rows_ = kRows;
  bool fits_ = true;
  int tells_lock_flags_ = -1;     // -1 not asked yet, else whether the keyboard's lamps are known
  bool showing_request_ = false;  // the request to enlarge the terminal is on it
  bool alternate_screen_ = false;
  bool handed_over_ = false;
  bool have_shown_ = false;
  // The modes the terminal had, and the program's own (raw keys).
  termios raw_modes_{};
  bool have_modes_ = false;
  std::string mouse_on_, mouse_off_;
  struct sigaction old_winch_ {};
  struct sigaction old_tstp_ {};
  // What a fatal signal puts back: the modes the terminal had before the program, and the bytes
  // that leave the alternate screen, stop the mouse reports and show the cursor.
  termios original_modes_{};
  std::string fatal_bytes_;
};

}  // namespace tw::platform
