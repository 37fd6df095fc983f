/*
 * Fills ReaderOptions from the program's own file and the first command-line argument, inside the
 * body that shell::WithTerminal runs and whose result ReaderMain returns.
 */
#include "reader/reader_main.h"

#include "platform/build_slots.h"
#include "platform/files.h"
#include "reader/reader.h"
#include "shell/exit_handler.h"

namespace tw::reader {

int ReaderMain(int argc, char** argv) {
  return shell::WithTerminal([&] {
    ReaderOptions options{platform::OwnExecutablePath(), platform::ReaderFileLength(), std::nullopt};
    if (argc > 1) options.parameter = argv[1];
    return StartReader(options);
  });
}

}  // namespace tw::reader
