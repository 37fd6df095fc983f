#pragma once
// The break key and the terminal's signals. Handlers only set flags; the waits of the Pc
// look at them and turn them into the exceptions below, so the program ends through its
// exit handler with everything restored. SIGWINCH is left to curses, which reports a new
// size as a key (the terminal display then draws again).
#include <stdexcept>

namespace tw::platform {

// SIGINT / SIGTERM: the break key. Ends the program with exit code 255 reported as a break.
struct BreakPressed : std::runtime_error {
  BreakPressed() : std::runtime_error("break") {}
};
// SIGHUP: the terminal is gone; the program ends quietly with exit code 1.
struct TerminalLost : std::runtime_error {
  TerminalLost() : std::runtime_error("terminal lost") {}
};

void InstallSignalHandlers();
// Throws BreakPressed or TerminalLost when the matching signal arrived.
void CheckSignals();
// Raises the break flag, as the signal would (used by tests).
void RaiseBreakFlag();
void ClearSignalFlags();

}  // namespace tw::platform
