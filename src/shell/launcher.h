#pragma once
// Running other programs through the command interpreter ($COMSPEC, else /bin/sh) with its
// "-c" switch. The current directory is saved and put back, the terminal is handed to the
// child and taken back, and the child finds programs in the current directory and beside the
// running program first. A SIGTERM sent to the program while a child runs ends the program
// through the break path once the child has ended (the launch raises BreakPressed).
#include <functional>
#include <string>

namespace tw::shell {

// How a child has the terminal while it runs.
enum class ChildTerminal {
  // Handed over: the child gets the terminal in its normal modes, cleared, with the cursor
  // at the top left; the screen is drawn again when it ends.
  kHandedOver,
  // Kept: for a child that does not use the terminal (medley playing a voice). The screen
  // stays as drawn while it runs, its input is empty, and what it writes is gathered and
  // shown on the terminal, with kAfterFailedStart, once it has ended.
  kKeptScreen,
};

void PlainLaunch(const std::string& command_line,
                 ChildTerminal terminal = ChildTerminal::kHandedOver);
void SwappingLaunch(const std::string& command_line,
                    ChildTerminal terminal = ChildTerminal::kHandedOver);

// The swapping service's three operations, installed at start-up into the launcher's slots.
// On Linux there is no memory to move out of the way, so the service keeps no store; the
// slots stay so the launch keeps its order of effects.
struct SwapHooks {
  std::function<bool()> prepare;
  std::function<int(const std::string& interpreter, const std::string& command)> run;
  std::function<void()> release;
};
void InstallSwapHooks(SwapHooks hooks);
// The swapping service of this platform; InstallSwapService puts it in the slots and chains
// its exit routine (which releases any prepared store).
void InstallSwapService();

// The interpreter and the arguments a command line is run with (for tests).
struct LaunchPlan {
  std::string interpreter;
  std::string switch_text;  // "-c"
  std::string command;      // the command line, its program word mapped
  std::string path_env;     // PATH for the child
  ChildTerminal terminal = ChildTerminal::kHandedOver;
};
LaunchPlan PlanLaunch(const std::string& cp437_command_line);

// Runs a plan; returns the child's exit status (-1 if it could not be started or was ended by
// a signal). The caller's directory is not changed. What the child left on the terminal stays
// there, under kAfterFailedStart, until a key is pressed when the interpreter could not start
// the program (ChildDidNotStart), or when the child ended with another status than 0 and the
// console saw it write (Console::ChildLeftOutput). A kept-screen child's output is shown so
// whatever its status.
int RunPlan(const LaunchPlan& plan);

// The interpreter's exit status for a command it could not run: 127, no such program; 126, a
// file that is no program it can run (no run bits, a directory). Books and the kit's programs
// end with 0 or 1, so the two cannot be taken for a program's own result.
bool ChildDidNotStart(int exit_status);
inline constexpr const char* kAfterFailedStart = "Press any key to continue.";

}  // namespace tw::shell
