#pragma once
// The host every program of the kit runs in. It is given the console the program runs on (the
// terminal, a graphics window, the headless console of the tests) and its clock, makes the Pc
// on them, starts the program services in their fixed order and turns every way the program
// can end into its exit code.
#include <functional>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/pc.h"

namespace tw::shell {

class ProgramHost {
 public:
  ProgramHost(platform::Console& console, platform::Clock& clock) : pc_(console, clock) {}
  ProgramHost(const ProgramHost&) = delete;
  ProgramHost& operator=(const ProgramHost&) = delete;

  platform::Pc& pc() { return pc_; }

  // Runs body with this host's Pc current and the program services installed (the toolkit's
  // exit routine, the error and exit handler, the swapping launch service); returns the
  // process's exit code. A return, a RunError, the break key, a lost terminal and running out
  // of memory all end through the exit chain.
  int Run(const std::function<int()>& body);

 private:
  platform::Pc pc_;
};

// Runs body in a host on the terminal, with the signal handlers installed and the speaker made
// at first sound, and gives the terminal back however it ends. Without a terminal it says so
// on the error stream and gives 1.
int RunOnTerminal(const std::function<int()>& body);
// The same, but where standard input and output are a terminal that cannot show the screen
// (its type unset, unknown to the system or unable to place the cursor), without_screen runs
// instead, with the signals at their default actions, and gives the exit code.
int RunOnTerminal(const std::function<int()>& body, const std::function<int()>& without_screen);

}  // namespace tw::shell
