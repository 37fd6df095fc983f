/*
 * Turns the end of a program body into the process's exit code. RunInsidePc goes through Finish to
 * Guarded, which calls the body and maps its return value or the exceptions it knows to a code.
 * Finish passes that code to the ExitChain, whose routines may settle the result, unless Guarded
 * marked it as direct. AbnormalExit, the routine that reports errors, takes part only if
 * InstallExitHandler has put it into the chain before the body ends.
 */
#include "shell/exit_handler.h"

#include <cstdio>
#include <new>

#include "platform/files.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"

namespace tw::shell {

// Codes without a case, such as 14 or 159, get the default text, so any number is accepted.
std::string ErrorText(int code) {
  switch (code) {
    case 0: return "OK";
    case 1: return "Invalid function number";
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Too many open files";
    case 5: return "Access denied";
    case 6: return "Invalid file handle";
    case 7: return "Memory control blocks destroyed";
    case 8: return "Not enough memory";
    case 9: return "Invalid memory block address";
    case 10: return "Invalid DOS environment";
    case 11: return "Invalid format";
    case 12: return "Invalid file access code";
    case 13: return "Invalid access code";
    case 15: return "Invalid Drive Specificiation";
    case 16: return "Cannot remove current directory";
    case 17: return "Cannot rename across drives";
    case 18: return "No more files";
    case 100: return "Disk read error (end of file?)";
    case 101: return "Disk write error (full?)";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid numeric format";
    case 150: return "Disk is write protected";
    case 151: return "Unknown unit";
    case 152: return "Drive not Ready";
    case 153: return "Unknown command";
    case 154: return "CRC error in data";
    case 155: return "Bad drive structure length";
    case 156: return "Disk seek error";
    case 157: return "Unknown media type";
    case 158: return "Sector not found";
    case 160: return "Device write fault";
    case 161: return "Device read fault";
    case 162: return "Hardware failure";
    case 200: return "Division by zero";
    case 201: return "Range check error";
    case 202: return "Stack overflow error";
    case 203: return "Heap overflow error";
    case 204: return "Invalid pointer operation";
    case 205: return "Floating point overflow";
    case 206: return "Floating point underflow";
    case 207: return "Invalid floating point operation";
    case 208: return "Overlay manager not installed";
    case 209: return "Overlay file read error";
    case 210: return "Object not initialized";
    case 211: return "Call to abstract method";
    case 212: return "Stream registration error";
    case 213: return "Collection index out of range";
    case 214: return "Collection overflow error";
    default: return "Unknown Error Condition";
  }
}

// Code 2 gives "Abnormal exit: - Error: 2 - File not found". Code 207 would make 62 characters, so
// its text loses the last two.
std::string AbnormalExitLine(int code) {
  std::string line = "Abnormal exit: - ";
  if (code == 255) {
    line += "BREAK Key pressed.";
  } else {
    line += "Error: " + std::to_string(code) + " - " + ErrorText(code);
  }
  if (line.size() > 60) line.resize(60);
  return line;
}

// The first routine to return 0 or more settles the result, and older ones are not called. If all
// return a negative number, 0 stays 0 and any other code becomes 1.
int ExitChain::Run(int exit_code) {
  for (auto it = routines_.rbegin(); it != routines_.rend(); ++it) {
    int result = (*it)(exit_code);
    if (result >= 0) return result;
  }
  return exit_code == 0 ? 0 : 1;
}

ExitChain& TheExitChain() { return platform::ThePc().Local<ExitChain>(); }

int AbnormalExit(int exit_code) {
  if (exit_code == 0) return -1;
  std::string line = AbnormalExitLine(exit_code);
  // Without a Pc there is no screen to show the message on, so the line goes to the standard error
  // stream.
  if (platform::HavePc()) {
    // Told to end by the system (a signal), the program shows why and goes; a break typed
    // at the keyboard waits for a key, as every message does.
    if (platform::EndingBySignal()) {
      ShowMessageWithoutWaiting(line);
    } else {
      ShowMessage(line);
    }
    toolkit::ShowCursor();
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
  return 1;
}

void InstallExitHandler() { TheExitChain().Install(AbnormalExit); }

namespace {
// Turns the ways a body can end into an exit code for the chain; lost terminals and quiet
// ends give their process code directly.
int Guarded(const std::function<int()>& body, bool& direct) {
  direct = false;
  try {
    return body();
  } catch (const ProgramEnd& end) {
    if (end.quiet) {
      direct = true;
      // A quiet end still gives the installed routines their turn, but with code 0, so
      // AbnormalExit stays silent. The chain's result is dropped in favour of process_code.
      TheExitChain().Run(0);
      return end.process_code;
    }
    return end.exit_code;
  } catch (const platform::RunError& e) {
    return e.code;
  } catch (const platform::BreakPressed&) {
    return 255;
  } catch (const platform::TerminalLost&) {
    // The chain is passed over here, because its message would need the terminal that has just
    // gone.
    direct = true;
    return 1;
  } catch (const std::bad_alloc&) {
    // ErrorText gives 203 as "Heap overflow error", so running out of memory is reported like any
    // other run-time error.
    return 203;
  }
}

int Finish(const std::function<int()>& body) {
  bool direct = false;
  int code = Guarded(body, direct);
  // A direct code is already the process's own; running the chain on it would call the routines
  // twice after a quiet end.
  if (direct) return code;
  try {
    return TheExitChain().Run(code);
  } catch (const std::exception&) {
    // A second break or a lost terminal while the message is up: end without more ado.
    return 1;
  }
}
}  // namespace

int RunInsidePc(const std::function<int()>& body) { return Finish(body); }

}  // namespace tw::shell
