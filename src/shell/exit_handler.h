#pragma once
// How a program of the kit ends. Exit routines run in reverse order of installation; the
// error handler's routine turns any non-zero exit code into its one-line message and exit
// code 1.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw::shell {

// The text of an exit code (DOS errors 1-18, file errors 100-106, device errors 150-162,
// run-time errors 200-214).
std::string ErrorText(int code);
// "Abnormal exit: - ..." for a code, cut to 60 characters; 255 is the break key.
std::string AbnormalExitLine(int code);

// An exit routine sees the exit code; it returns -1 to let the routines installed before it
// run, or the process's exit code to end at once.
using ExitRoutine = std::function<int(int exit_code)>;

class ExitChain {
 public:
  void Install(ExitRoutine routine) { routines_.push_back(std::move(routine)); }
  // Runs the routines newest first; returns the process's exit code.
  int Run(int exit_code);
  void Clear() { routines_.clear(); }

 private:
  std::vector<ExitRoutine> routines_;
};

// The chain of the program running on the current Pc.
ExitChain& TheExitChain();

// Installs the error handler's routine (AbnormalExit) into the chain.
void InstallExitHandler();
// The routine itself: on a non-zero code shows the line, restores the cursor and gives 1.
int AbnormalExit(int exit_code);

// Ends the program from deep inside: main catches it and runs the chain. `quiet` ends skip
// the error message and leave with process_code (a failed self-check ends with code 1).
struct ProgramEnd {
  int exit_code = 0;
  bool quiet = false;
  int process_code = 0;
};

// Runs a program body in the current Pc and turns every way out (return, RunError, break, lost
// terminal, out of memory) into the chain's result: the process's exit code.
int RunInsidePc(const std::function<int()>& body);

}  // namespace tw::shell
