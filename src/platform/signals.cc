#include "platform/signals.h"

#include <signal.h>

namespace tw::platform {
namespace {
volatile sig_atomic_t g_break = 0;
volatile sig_atomic_t g_hangup = 0;

void OnBreak(int) { g_break = 1; }
void OnHangup(int) { g_hangup = 1; }

void Handle(int sig, void (*fn)(int)) {
  struct sigaction sa {};
  sa.sa_handler = fn;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns so the flag is seen at once
  sigaction(sig, &sa, nullptr);
}
}  // namespace

void InstallSignalHandlers() {
  Handle(SIGINT, OnBreak);
  Handle(SIGTERM, OnBreak);
  Handle(SIGHUP, OnHangup);
}

void CheckSignals() {
  if (g_hangup) {
    g_hangup = 0;
    throw TerminalLost();
  }
  if (g_break) {
    g_break = 0;
    throw BreakPressed();
  }
}

void RaiseBreakFlag() { g_break = 1; }
void ClearSignalFlags() {
  g_break = 0;
  g_hangup = 0;
}

}  // namespace tw::platform
