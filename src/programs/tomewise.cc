// Tomewise, the authoring kit: its menus on the terminal.
#include "platform/files.h"
#include "programs/kit_menus.h"
#include "shell/program_host.h"
#include "shell/startup.h"

int main() {
  return tw::shell::RunOnTerminal([] {
    return tw::shell::RunKit({tw::platform::OwnExecutablePath(), tw::programs::MainMenu()});
  });
}
