// The e-book reader: the program at the head of every compiled book. Its one argument, when
// given, is the chapter to open.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "book/build_slots.h"
#include "platform/files.h"
#include "reader/reader.h"
#include "shell/program_host.h"

int main(int argc, char** argv) {
  return tw::shell::RunOnTerminal([&] {
    tw::reader::ReaderOptions options{tw::platform::OwnExecutablePath(),
                                      tw::book::ReaderFileLength(), std::nullopt};
    if (argc > 1) options.parameter = argv[1];
    return tw::reader::RunReader(options);
  });
}

// The reader carries its own copy of the C++ runtime (a book must start where only the C
// library and ncurses are installed). That runtime's default terminate handler names the
// uncaught exception's type through the C++ demangler, some 47 KB that every book would carry
// for a message no reader should ever see. Defined here, in the reader's own object, this
// handler is the one the runtime's std::terminate calls and the demangler is never linked; it
// gives the same message without the type's name.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "terminate called after throwing an exception\n  what():  %s\n",
                   e.what());
    } catch (...) {
      std::fputs("terminate called after throwing an exception\n", stderr);
    }
  } else {
    std::fputs("terminate called without an active exception\n", stderr);
  }
  std::abort();
}
}  // namespace __gnu_cxx
