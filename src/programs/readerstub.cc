// The e-book reader: the program at the head of every compiled book. Its one argument, when
// given, is the chapter to open.
#include <optional>

#include "book/build_slots.h"
#include "platform/files.h"
#include "reader/reader.h"
#include "shell/program_host.h"

int main(int argc, char** argv) {
  return tw::shell::RunOnTerminal([&] {
    tw::reader::ReaderOptions options{tw::platform::OwnExecutablePath(), tw::book::ReaderFileLength(),
                                      std::nullopt};
    if (argc > 1) options.parameter = argv[1];
    return tw::reader::RunReader(options);
  });
}
