// Formats one text file as the formatter's screen does, so that a script can set the whole
// process (its time and peak memory) beside another program's.
// Usage: reflow_file INPUT OUTPUT LEFT RIGHT [Y]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formatter/reflow.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: reflow_file INPUT OUTPUT LEFT RIGHT [Y]\n");
    return 2;
  }
  try {
    const bool justify = argc > 5 && std::string(argv[5]) == "Y";
    return tw::formatter::ReflowText(argv[1], argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                                     justify)
               ? 0
               : 1;
  } catch (const tw::platform::RunError& error) {
    std::fprintf(stderr, "reflow_file: %s\n", error.what());
    return 1;
  }
}
