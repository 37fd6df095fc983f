// Tomewise, the authoring kit: its menus on the terminal, or with a command (tomewise --help)
// a compile from the shell that never touches the terminal.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/command_line.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "programs/kit_menus.h"
#include "shell/program_host.h"
#include "shell/startup.h"

namespace {

void WriteAll(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    // A break or a hang-up ends the compile between chapters, with no half book left; a
    // file-size limit makes a write fail with its message instead of ending the program.
    tw::platform::InstallSignalHandlers();
    tw::compiler::CommandIo io;
    io.out = [](std::string_view text) { WriteAll(stdout, text); };
    io.err = [](std::string_view text) { WriteAll(stderr, text); };
    io.err_is_terminal = ::isatty(STDERR_FILENO) == 1;
    int code = tw::compiler::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), io);
    // Output that could not be written (a full disk under a redirected stdout) is a failure.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) code = 1;
    return code;
  }
  return tw::shell::RunOnTerminal([] {
    return tw::shell::RunKit({tw::platform::OwnExecutablePath(), tw::programs::MainMenu()});
  });
}
