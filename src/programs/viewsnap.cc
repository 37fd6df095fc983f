// viewsnap SNAPFILE: shows a saved text screen and waits for a key.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/files.h"
#include "viewsnap/viewsnap.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const char* no_color = std::getenv("NO_COLOR");
  try {
    return tw::viewsnap::ViewSnap(args, std::cout, no_color != nullptr && no_color[0] != '\0',
                                  tw::viewsnap::WaitForTerminalKey, tw::viewsnap::OutputTerminalSize());
  } catch (const tw::platform::RunError& e) {
    std::fprintf(stderr, "viewsnap: %s\n", e.what());
    return 1;
  }
}
