// viewsnap SNAPFILE: shows a saved text screen and waits for a key.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/files.h"
#include "platform/signals.h"
#include "viewsnap/viewsnap.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* no_color = std::getenv("NO_COLOR");
  tw::platform::InstallSignalHandlers();
  try {
    return tw::viewsnap::ViewSnap(args, std::cout, no_color != nullptr && no_color[0] != '\0',
                                  tw::viewsnap::WaitForTerminalKey,
                                  tw::viewsnap::OutputTerminalSize());
  } catch (const tw::platform::RunError& e) {
    std::fprintf(stderr, "viewsnap: %s\n", e.what());
    return 1;
  } catch (const tw::platform::BreakPressed&) {
    return 1;  // the terminal's modes are back; the screen stays, as after a key
  } catch (const tw::platform::TerminalLost&) {
    return 1;
  }
}
