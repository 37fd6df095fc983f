#include "shell/program_host.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/files.h"
#include "platform/printer_factory.h"
#include "platform/signals.h"
#include "platform/speaker_factory.h"
#include "platform/terminal_console.h"
#include "shell/exit_handler.h"
#include "shell/services.h"

namespace tw::shell {

int ProgramHost::Run(const std::function<int()>& body) {
  platform::PcScope scope(pc_);
  InstallProgramServices();
  return RunInsidePc(body);
}

int RunOnTerminal(const std::function<int()>& body) { return RunOnTerminal(body, nullptr); }

int RunOnTerminal(const std::function<int()>& body, const std::function<int()>& without_screen) {
  platform::InstallSignalHandlers();
  platform::SystemClock clock;
  std::unique_ptr<platform::TerminalConsole> console;
  try {
    console = std::make_unique<platform::TerminalConsole>(clock);
  } catch (const platform::RunError& e) {
    // Both ends a terminal, the console refused the terminal's type.
    if (without_screen && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
      platform::ResetSignalsForChild();
      return without_screen();
    }
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  ProgramHost host(*console, clock);
  host.pc().set_speaker_factory([&clock] { return platform::MakeSpeaker(clock); });
  host.pc().set_printer_factory(platform::MakePrinter);
  int code = host.Run(body);
  console->Restore();
  // Ended by a signal, the message box was not waited on and left with the screen; the
  // reason stays on the terminal the program gives back.
  if (platform::EndingBySignal()) std::fprintf(stderr, "%s\n", AbnormalExitLine(255).c_str());
  return code;
}

}  // namespace tw::shell
