#pragma once
// The break key and the terminal's signals. Handlers only set flags; the waits of the Pc
// look at them and turn them into the exceptions below, so the program ends through its
// exit handler with everything restored. SIGWINCH and SIGTSTP are the terminal display's
// (terminal_console.h): it draws a new size again, and stops as for Ctrl-Z.
#include <stdexcept>

namespace tw::platform {

// The break: Ctrl-C typed, or SIGINT, SIGTERM or SIGQUIT sent from outside. Ends the program
// with exit code 255 reported as a break. A break that a signal brought is the system's (a
// shutdown, `timeout`, a window manager) and ends without waiting for a key.
struct BreakPressed : std::runtime_error {
  explicit BreakPressed(bool from_signal = false)
      : std::runtime_error("break"), by_signal(from_signal) {}
  bool by_signal;
};
// SIGHUP: the terminal is gone; the program ends quietly with exit code 1.
struct TerminalLost : std::runtime_error {
  TerminalLost() : std::runtime_error("terminal lost") {}
};

// Catches SIGINT, SIGTERM, SIGQUIT and SIGHUP into flags, ignores SIGXFSZ (a write past a
// file-size limit then fails with EFBIG like a full disk instead of killing the program),
// and restores the terminal before the default action of a fatal signal (SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE, SIGILL).
void InstallSignalHandlers();
// Throws BreakPressed or TerminalLost when the matching signal arrived.
void CheckSignals();
// True while a break or hang-up waits to be thrown by CheckSignals.
bool SignalPending();
// Raises the break flag, as a signal would (used by tests).
void RaiseBreakFlag();
void ClearSignalFlags();
// True once a break that a signal brought has been thrown: the exit handler then shows its
// message without waiting for a key.
bool EndingBySignal();

// What a fatal signal's handler does before the default action: puts the terminal's modes
// back and writes these bytes (leaving the alternate screen, showing the cursor). The
// terminal console sets it while it owns the terminal and clears it when it lets go; the
// data must stay valid until then.
struct FatalRestore {
  const void* termios_modes = nullptr;  // a struct termios to set on standard input
  const char* bytes = nullptr;
  unsigned length = 0;
};
void SetFatalRestore(const FatalRestore& restore);
void ClearFatalRestore();
// Runs the restore now (async-signal-safe); used by the fatal handler and by tests.
void RunFatalRestore();

// The signal dispositions a child program must start with: every signal the program catches
// or ignores back to its default. Called in the child between fork and exec.
void ResetSignalsForChild();

}  // namespace tw::platform
