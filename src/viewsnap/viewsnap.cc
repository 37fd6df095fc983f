#include "viewsnap/viewsnap.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>

#include "platform/ansi_screen.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/video_memory.h"

namespace tw::viewsnap {

TerminalSize OutputTerminalSize() {
  winsize ws{};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 ||
      ws.ws_row == 0) {
    return {};
  }
  return {ws.ws_col, ws.ws_row};
}

int ViewSnap(const std::vector<std::string>& args, std::ostream& out, bool monochrome,
             const std::function<void()>& wait_key, TerminalSize size) {
  if (args.empty()) {
    out << "Usage is VIEWSNAP SNAPFILE.EXT \n";
    return 0;
  }
  std::string path = platform::ResolveName(args[0]);
  if (!platform::FileExists(path) || platform::IsDirectory(path)) {
    out << "File not found\n";
    return 1;
  }
  platform::File file(path, platform::File::Mode::kRead);
  if (file.Size() != static_cast<uint64_t>(platform::kVideoBytes)) {
    out << "File is wrong size for a screen file\n";
    return 1;
  }
  platform::VideoMemory vm;
  file.Read(vm.Bytes().data(), vm.Bytes().size());
  file.Close();
  // Rows and columns the terminal lacks are left out: written anyway they would wrap and
  // scroll the rest of the picture out of place.
  out << platform::AnsiScreen(vm, monochrome, size.cols, size.rows) << std::flush;
  wait_key();
  return 0;
}

void WaitForTerminalKey() {
  if (!isatty(STDIN_FILENO)) return;
  termios saved{};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // A fatal signal puts the modes back before its default action; a break or hang-up ends
  // the read, and the modes go back before the program ends through it.
  platform::SetFatalRestore({&saved, nullptr, 0});
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char buf[32];
  ssize_t got = 0;
  do {
    got = read(STDIN_FILENO, buf, sizeof buf);
  } while (got < 0 && errno == EINTR && !platform::SignalPending());
  if (got > 0) {
    // The rest of an escape sequence (a function key) belongs to the same key press.
    pollfd p{STDIN_FILENO, POLLIN, 0};
    while (poll(&p, 1, 20) > 0 && read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  platform::ClearFatalRestore();
  platform::CheckSignals();
}

}  // namespace tw::viewsnap
