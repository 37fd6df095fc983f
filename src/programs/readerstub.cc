// The e-book reader: the program at the head of every compiled book. Its one argument, when
// given, is the chapter to open; the options read the book without the full screen.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "book/build_slots.h"
#include "platform/files.h"
#include "reader/plain_reader.h"
#include "reader/reader.h"
#include "shell/program_host.h"

int main(int argc, char** argv) {
  using tw::reader::ReaderMode;
  const tw::reader::ReaderCommandLine command = tw::reader::ParseReaderCommandLine(argc, argv);
  // The book as it was called, without its directory.
  const char* called = argc > 0 && argv[0][0] != '\0' ? argv[0] : "BOOK.EXE";
  const std::string program = std::strrchr(called, '/') ? std::strrchr(called, '/') + 1 : called;
  if (!command.error.empty()) {
    std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", program.c_str(),
                 command.error.c_str(), program.c_str());
    return 2;
  }
  if (command.mode == ReaderMode::kHelp) {
    std::fputs(tw::reader::ReaderUsage(program).c_str(), stdout);
    return 0;
  }
  const std::string self = tw::platform::OwnExecutablePath();
  const uint32_t reader_length = tw::book::ReaderFileLength();
  auto without_screen = [&](ReaderMode mode) {
    tw::reader::PlainIo io;
    io.rows = tw::reader::TerminalRows(STDOUT_FILENO);
    return tw::reader::RunWithoutScreen(self, reader_length, mode, command.parameter, io);
  };
  // Output into a pipe or a file takes the text the screen would show.
  if (command.mode != ReaderMode::kScreen || !isatty(STDOUT_FILENO))
    return without_screen(command.mode);
  return tw::shell::RunOnTerminal(
      [&] {
        return tw::reader::RunReader(
            tw::reader::ReaderOptions{self, reader_length, command.parameter});
      },
      [&] { return without_screen(ReaderMode::kPlain); });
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
