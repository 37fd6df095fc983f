#include "platform/built_in_terminals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace tw::platform {
namespace {

// Whether name is the family's own or the family's followed by a variant after '-' or '.'
// (xterm-kitty, screen.xterm-256color), so that "xtermish" or "linuxish" is no xterm or linux.
bool OfFamily(std::string_view name, std::string_view family) {
  if (!name.starts_with(family)) return false;
  return name.size() == family.size() || name[family.size()] == '-' || name[family.size()] == '.';
}

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// DEC's VT100 and VT200 series and their variants: vt102, vt220, vt220-8bit.
bool OfVt100Series(std::string_view name) {
  if (name.size() < 5 || !name.starts_with("vt") || (name[2] != '1' && name[2] != '2') ||
      !IsDigit(name[3]) || !IsDigit(name[4])) {
    return false;
  }
  return name.size() == 5 || name[5] == '-' || name[5] == '.';
}

// Writes all of data to a new file of the process alone; false (errno set) when it cannot.
bool WriteNewFile(const std::string& path, std::span<const unsigned char> data) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      ::close(fd);
      errno = err;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0;
}

}  // namespace

const BuiltInTerminal* FindBuiltInTerminal(std::string_view name) {
  for (const BuiltInTerminal& terminal : BuiltInTerminals())
    if (terminal.name == name) return &terminal;
  return nullptr;
}

std::string_view ClosestBuiltInTerminal(std::string_view term) {
  if (const BuiltInTerminal* same = FindBuiltInTerminal(term)) return same->name;
  // Terminals whose own descriptions are xterm's with additions: their keys, mouse reports and
  // control strings are xterm's, and they all have 256 colours.
  static constexpr std::string_view kXtermLike[] = {
      "xterm", "alacritty", "contour", "foot", "gnome", "kitty", "konsole", "vte", "wezterm"};
  for (std::string_view family : kXtermLike)
    if (OfFamily(term, family)) return "xterm-256color";
  if (OfFamily(term, "screen")) return "screen";
  if (OfFamily(term, "tmux")) return "tmux-256color";
  if (OfFamily(term, "linux")) return "linux";
  if (OfVt100Series(term)) return "vt100";
  return {};
}

BuiltInTerminfoDirectory::BuiltInTerminfoDirectory(const BuiltInTerminal& terminal) {
  int err = 0;
  const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
  for (const char* base : {runtime_dir, "/tmp"}) {
    if (base == nullptr || base[0] != '/') continue;
    std::string name = std::string(base) + "/tomewise-terminfo-XXXXXX";
    if (::mkdtemp(name.data()) != nullptr) {
      path_ = name;
      break;
    }
    err = errno;
  }
  if (path_.empty()) {
    throw RunError(DosErrorFromErrno(err, true),
                   std::string("cannot make a temporary directory: ") + std::strerror(err));
  }
  // Terminfo's layout: the entry in a folder named by its first letter.
  letter_dir_ = path_ + "/" + std::string(terminal.name.substr(0, 1));
  file_ = letter_dir_ + "/" + std::string(terminal.name);
  if (::mkdir(letter_dir_.c_str(), 0700) != 0 || !WriteNewFile(file_, terminal.entry)) {
    err = errno;
    ::unlink(file_.c_str());
    ::rmdir(letter_dir_.c_str());
    ::rmdir(path_.c_str());
    throw RunError(DosErrorFromErrno(err, true),
                   "cannot write " + file_ + ": " + std::string(std::strerror(err)));
  }
}

BuiltInTerminfoDirectory::~BuiltInTerminfoDirectory() {
  ::unlink(file_.c_str());
  ::rmdir(letter_dir_.c_str());
  ::rmdir(path_.c_str());
}

}  // namespace tw::platform
