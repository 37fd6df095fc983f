#include "platform/signals.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace tw::platform {
namespace {
volatile sig_atomic_t g_break = 0;
volatile sig_atomic_t g_hangup = 0;
volatile sig_atomic_t g_ending_by_signal = 0;

// Read by the fatal handler; written only while the signals it guards are blocked.
FatalRestore g_restore;
volatile sig_atomic_t g_have_restore = 0;

constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGQUIT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

void OnBreak(int) { g_break = 1; }
void OnHangup(int) { g_hangup = 1; }

void OnFatal(int sig) {
  RunFatalRestore();
  // The default action follows: the signal is blocked while this handler runs and goes off
  // again when it returns (a fault re-executes its instruction; raise covers the rest).
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

void Handle(int sig, void (*fn)(int), int flags = 0) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;  // no SA_RESTART: a blocked read returns so the flag is seen at once
  sigaction(sig, &sa, nullptr);
}

sigset_t FatalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kFatalSignals) sigaddset(&set, sig);
  return set;
}
}  // namespace

void InstallSignalHandlers() {
  for (int sig : kBreakSignals) Handle(sig, OnBreak);
  Handle(SIGHUP, OnHangup);
  Handle(SIGXFSZ, SIG_IGN);
  for (int sig : kFatalSignals) Handle(sig, OnFatal, SA_RESETHAND);
}

void CheckSignals() {
  if (g_hangup) {
    g_hangup = 0;
    throw TerminalLost();
  }
  if (g_break) {
    g_break = 0;
    g_ending_by_signal = 1;
    throw BreakPressed(true);
  }
}

bool SignalPending() { return g_break != 0 || g_hangup != 0; }

void RaiseBreakFlag() { g_break = 1; }
void ClearSignalFlags() {
  g_break = 0;
  g_hangup = 0;
  g_ending_by_signal = 0;
}
bool EndingBySignal() { return g_ending_by_signal != 0; }

void SetFatalRestore(const FatalRestore& restore) {
  sigset_t set = FatalSet(), old;
  sigprocmask(SIG_BLOCK, &set, &old);
  g_restore = restore;
  g_have_restore = 1;
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void ClearFatalRestore() {
  sigset_t set = FatalSet(), old;
  sigprocmask(SIG_BLOCK, &set, &old);
  g_have_restore = 0;
  g_restore = FatalRestore{};
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void RunFatalRestore() {
  if (!g_have_restore) return;
  if (g_restore.termios_modes != nullptr) {
    tcsetattr(STDIN_FILENO, TCSANOW, static_cast<const termios*>(g_restore.termios_modes));
  }
  if (g_restore.bytes != nullptr && g_restore.length > 0) {
    ssize_t ignored = write(STDOUT_FILENO, g_restore.bytes, g_restore.length);
    (void)ignored;
  }
}

void ResetSignalsForChild() {
  for (int sig : kBreakSignals) signal(sig, SIG_DFL);
  for (int sig : kFatalSignals) signal(sig, SIG_DFL);
  signal(SIGHUP, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);  // the terminal display's
  signal(SIGTSTP, SIG_DFL);
}

}  // namespace tw::platform
