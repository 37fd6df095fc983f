#pragma once
// The terminal descriptions the programs carry, for a system whose terminfo does not describe
// the terminal TERM names (a minimal container, a rescue system). Each is a compiled terminfo
// entry, made at build time from the build machine's terminfo (built_in_terminals.cmake). Curses
// reads entries only from files, so the one chosen is written to a private directory of the
// terminfo layout for as long as curses reads it (BuiltInTerminfoDirectory).
#include <span>
#include <string>
#include <string_view>

namespace tw::platform {

struct BuiltInTerminal {
  std::string_view name;                 // the entry's terminfo name, and its file's name
  std::span<const unsigned char> entry;  // the compiled entry, as tic writes it
};

// Every description carried: xterm, xterm-256color, screen, tmux-256color, linux and vt100.
std::span<const BuiltInTerminal> BuiltInTerminals();

// The carried description of that name; nullptr when none is.
const BuiltInTerminal* FindBuiltInTerminal(std::string_view name);

// The carried description closest to the terminal TERM names, by the families terminals name
// themselves after: one of the six itself; the other xterms and the terminals that describe
// themselves as xterm-compatible (kitty, foot, alacritty, ...) xterm-256color; screen.* and
// screen-* screen; tmux and tmux-* tmux-256color; linux-* linux; vt1xx and vt2xx vt100. Empty
// for any other name: the terminal stays unknown.
std::string_view ClosestBuiltInTerminal(std::string_view term);

// A terminfo directory holding one carried entry (x/xterm-256color), made private to the
// process (mode 0700) under $XDG_RUNTIME_DIR, else /tmp, and removed with the object. Throws
// RunError when no such directory can be made.
class BuiltInTerminfoDirectory {
 public:
  explicit BuiltInTerminfoDirectory(const BuiltInTerminal& terminal);
  ~BuiltInTerminfoDirectory();
  BuiltInTerminfoDirectory(const BuiltInTerminfoDirectory&) = delete;
  BuiltInTerminfoDirectory& operator=(const BuiltInTerminfoDirectory&) = delete;

  // The directory, for TERMINFO.
  const std::string& path() const { return path_; }

 private:
  std::string path_, letter_dir_, file_;
};

}  // namespace tw::platform
