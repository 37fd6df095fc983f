#include "platform/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/built_in_terminals.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/signals.h"

namespace tw::platform {
namespace {

TerminalConsole* g_active = nullptr;

void RestoreAtExit() {
  if (g_active != nullptr) g_active->Restore();
}

// A terminal that has gone away (its window closed, the connection dropped) reads as end of
// file at once, so a wait would spin; the program ends as for SIGHUP instead.
void CheckTerminalStillThere() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
    throw TerminalLost();
}

// Of the environment's locale the program uses only the character set (for curses' wide input
// and the UTF-8 output); loading the other categories would read a dozen files at every start
// and change nothing it shows: its messages are its own, and numbers keep the C form.
void EnsureUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  const char* cs = nl_langinfo(CODESET);
  if (cs == nullptr || std::strcmp(cs, "UTF-8") != 0) {
    // Box, block and shade characters must reach the terminal whatever LANG says.
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

// A string capability of the terminal: tigetstr gives (char*)-1 for a name that is not one.
bool HasString(const char* name) {
  const char* cap = tigetstr(name);
  return cap != nullptr && cap != reinterpret_cast<const char*>(-1);
}

// A string capability as the terminal's description holds it, padding included. Empty when the
// terminal has none.
std::string_view RawCapability(const char* name) {
  const char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return {};
  return cap;
}

// A string capability as the painter writes it, without padding. Empty when the terminal has none.
std::string Capability(const char* name) { return WithoutPadding(RawCapability(name)); }

// What the painter draws with, read from the terminal's description: views of curses' own copy,
// valid while the terminal is set up.
TerminalDescription DescriptionFromTerminfo() {
  using D = TerminalDescription;
  // The string capabilities by their names, and where each goes.
  static constexpr struct {
    char name[6];
    std::string_view D::*field;
  } kStrings[] = {
      {"cup", &D::cup},     {"sgr0", &D::sgr0},   {"bold", &D::bold},   {"rev", &D::rev},
      {"blink", &D::blink}, {"setaf", &D::setaf}, {"setab", &D::setab}, {"setf", &D::setf},
      {"setb", &D::setb},   {"clear", &D::clear}, {"civis", &D::civis}, {"cnorm", &D::cnorm},
      {"cvvis", &D::cvvis}, {"ich1", &D::ich1},   {"ich", &D::ich},     {"smir", &D::smir},
      {"rmir", &D::rmir},   {"csr", &D::csr},     {"ind", &D::ind},     {"ri", &D::ri},
      {"dl1", &D::dl1},     {"dl", &D::dl},       {"il1", &D::il1},     {"il", &D::il},
      {"rep", &D::rep},     {"smul", &D::smul}};
  D d;
  for (const auto& cap : kStrings) d.*cap.field = RawCapability(cap.name);
  d.colors = tigetnum("colors");
  d.pairs = tigetnum("pairs");
  d.am = tigetflag("am") > 0;
  d.xenl = tigetflag("xenl") > 0;
  d.bce = tigetflag("bce") > 0;
  return d;
}

// Sets an environment variable for its lifetime and puts back what was there.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv(name, value, 1);
  }
  ~EnvironmentOverride() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

}  // namespace

namespace {

// TerminalTypeFor, with the system's entry, when it is found, left set up as the current
// terminal description for the caller (which gives it back), so that it is read once.
TerminalType LookUpTerminal(const char* term, bool keep_system_entry) {
  if (term == nullptr || term[0] == '\0') return {};
  // The entry is read into a terminal description of its own; a terminal already set up stays
  // the current one unless the entry is kept.
  TERMINAL* before = cur_term;
  int lookup = 0;
  const bool found = setupterm(term, STDOUT_FILENO, &lookup) == OK;
  if (!(found && keep_system_entry) && cur_term != before) del_curterm(set_curterm(before));
  if (found) return {TerminalType::Source::kSystem, term};
  const std::string_view closest = ClosestBuiltInTerminal(term);
  if (closest.empty() || FindBuiltInTerminal(closest) == nullptr) return {};
  return {TerminalType::Source::kBuiltIn, std::string(closest)};
}

}  // namespace

TerminalType TerminalTypeFor(const char* term) { return LookUpTerminal(term, false); }

bool ScreenFits(int cols, int rows) { return cols >= kColumns && rows >= kRows; }

InputFate FateOfInput(const RawInput& in, int cols, int rows) {
  if (ScreenFits(cols, rows)) return InputFate::kPass;
  return in.kind == RawInput::Kind::kChar && in.value == 3 ? InputFate::kBreak : InputFate::kDrop;
}

TerminalConsole::TerminalConsole(Clock& clock) : clock_(clock), plan_(ColourCapability{}) {
  EnsureUtf8Locale();
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw RunError(6, "not running in a terminal");
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || term[0] == '\0')
    throw RunError(6, "TERM is not set: the terminal type is unknown");
  // The terminal's description is looked up on its own first: initscr ends the process itself
  // when terminfo does not know the type, and newterm, which returns, keeps memory it never
  // gives back. A system entry found stays set up from the look-up, for the check below, so the
  // entry is read once for it and once by newterm.
  const TerminalType type = LookUpTerminal(term, true);
  const std::string unknown =
      "unknown terminal type \"" + std::string(term) + "\" (TERM): the screen cannot be shown";
  if (type.source == TerminalType::Source::kUnknown) throw RunError(6, unknown);
  // A built-in description is read by curses from a directory of its own, named by TERMINFO
  // while curses sets the terminal up (it reads the entry then and never again); TERMINFO and
  // the directory go right after, so that no child is handed either.
  std::optional<BuiltInTerminfoDirectory> built_in;
  std::optional<EnvironmentOverride> built_in_terminfo;
  if (type.source == TerminalType::Source::kBuiltIn) {
    try {
      built_in.emplace(*FindBuiltInTerminal(type.name));
    } catch (const RunError& e) {
      throw RunError(6, unknown + " (its built-in description: " + e.what() + ")");
    }
    built_in_terminfo.emplace("TERMINFO", built_in->path().c_str());
  }
  // A terminal that cannot put its cursor at a row and column (dumb, a printing terminal)
  // would draw nothing while the keys went on acting.
  int lookup = 0;
  if (type.source == TerminalType::Source::kBuiltIn &&
      setupterm(type.name.c_str(), STDOUT_FILENO, &lookup) != OK) {
    throw RunError(6, unknown);
  }
  bool addressable = HasString("cup");
  del_curterm(set_curterm(nullptr));
  if (!addressable) {
    throw RunError(6, "the terminal \"" + std::string(term) +
                          "\" (TERM) cannot move its cursor: the screen cannot be shown");
  }
  const bool have_modes = ::tcgetattr(STDIN_FILENO, &original_modes_) == 0;
  set_escdelay(25);
  {
    // Curses keeps three windows the size of the screen it believes in, cells it never draws
    // here (the painter does): it is told of a screen of one line, which it believes over the
    // terminal's own size. The real size is the terminal's (TerminalSize); after a resize
    // curses takes that too.
    EnvironmentOverride one_line("LINES", "1"), full_width("COLUMNS", "80");
    terminal_ = newterm(type.name.c_str(), stdout, stdin);
  }
  built_in_terminfo.reset();
  built_in.reset();
  if (terminal_ == nullptr) throw RunError(6, "cannot initialise the terminal");
  QuerySize();
  alternate_screen_ = HasString("smcup");
  active_ = true;
  g_active = this;
  static bool registered = false;
  if (!registered) {
    std::atexit(RestoreAtExit);
    registered = true;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
  mouseinterval(0);
  // Curses draws nothing here (the painter does), so its colour pairs are not set up: the
  // terminal's description says what it has.
  const char* no_color = std::getenv("NO_COLOR");
  const bool colourless = no_color != nullptr && no_color[0] != '\0';
  description_ = DescriptionFromTerminfo();
  plan_ = ColourPlan(ColourCapabilityOf(description_, colourless));
  fits_ = ScreenFits(cols_, rows_);
  // Curses believes the cursor hidden from here on, so that it shows it again when the
  // terminal is handed over or given back, whatever the painter did with it meanwhile.
  curs_set(0);
  // Curses' own picture of the screen stays blank and untouched: its key reading refreshes a
  // window that has changes, and this one never has.
  wnoutrefresh(stdscr);
  // Curses set the scroll region to the one line it believes in; the whole screen's goes out
  // with the first frame.
  frame_.reserve(kFrameReserve);
  frame_ += FullScrollRegionBytes();
  painter_ = ScreenPainter(Controls());
  // A frame cut short may have left a scroll region set: the whole screen is put back first.
  fatal_bytes_ = WithParameters(Capability("csr"), 0, rows_ - 1) + Capability("sgr0") +
                 "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l" + Capability("cnorm") +
                 Capability("rmcup");
  SetFatalRestore({have_modes ? &original_modes_ : nullptr, fatal_bytes_.data(),
                   static_cast<unsigned>(fatal_bytes_.size())});
}

void TerminalConsole::QuerySize() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
  } else {
    // No size from the terminal: its description's, or the PC's screen.
    cols_ = tigetnum("cols") > 0 ? tigetnum("cols") : kColumns;
    rows_ = tigetnum("lines") > 0 ? tigetnum("lines") : kRows;
  }
}

std::string TerminalConsole::FullScrollRegionBytes() const {
  return WithParameters(Capability("csr"), 0, rows_ - 1);
}

void TerminalConsole::FullScrollRegion() {
  frame_ += FullScrollRegionBytes();
  if (!frame_.empty()) Send();
}

TerminalControls TerminalConsole::Controls() const {
  // The console outlives its painter and so the painter's controls, which use its plan.
  return TerminalControlsOf(description_, plan_, cols_, rows_);
}

void TerminalConsole::Send() {
  std::fflush(stdout);  // anything curses keeps goes first
  size_t done = 0;
  while (done < frame_.size()) {
    ssize_t n = ::write(STDOUT_FILENO, frame_.data() + done, frame_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      break;  // the terminal has gone; the next wait finds out
    }
  }
  frame_.clear();
}

TerminalConsole::~TerminalConsole() { Restore(); }

// Plain colours and attributes, and the cursor shown, for whatever the terminal shows next.
void TerminalConsole::PlainPen() {
  frame_ += MergeAnsiStyles(Capability("sgr0"));
  frame_ += Capability("op");
  frame_ += Capability("cnorm");
  Send();
  painter_.Invalidate();
}

void TerminalConsole::Restore() {
  if (!active_) return;
  active_ = false;
  ClearFatalRestore();
  PlainPen();
  curs_set(1);
  endwin();
  if (!alternate_screen_ || handed_over_) {
    // Without an alternate screen the program's last screen would stay under the shell's
    // prompt; with one, a child handed the terminal (viewsnap) drew on the normal screen.
    // The programs end by clearing their screen, so the terminal is cleared too.
    if (HasString("clear")) putp(tigetstr("clear"));
    std::fflush(stdout);
  }
  delscreen(terminal_);
  terminal_ = nullptr;
  description_ = {};  // its strings were curses' own
  if (g_active == this) g_active = nullptr;
}

void TerminalConsole::SizeChanged() {
  bool fitted = fits_;
  QuerySize();
  fits_ = ScreenFits(cols_, rows_);
  // Keys half read when the terminal shrank belong to the screen nobody sees any more.
  if (fitted && !fits_) decoder_ = KeyDecoder();
  // The terminal may have reflowed what it showed; the screen comes back whole, drawn for the
  // new size (its scroll region, its last cell).
  painter_ = ScreenPainter(Controls());
  showing_request_ = false;
  // Curses resized its windows, which marks them changed: they are marked seen again, so
  // that its key reading does not paint its blank screen over ours.
  wnoutrefresh(stdscr);
  Draw();
}

void TerminalConsole::Draw() {
  if (!active_) return;
  if (!fits_) {
    // The request is all the terminal shows; the screen comes back whole when it fits.
    if (showing_request_) return;
    showing_request_ = true;
    std::string msg = "Please enlarge the terminal to 80 x 25";
    if (cols_ > 0 && msg.size() > static_cast<size_t>(cols_))
      msg.resize(static_cast<size_t>(cols_));
    painter_.Invalidate();
    frame_ += MergeAnsiStyles(Capability("sgr0"));
    frame_ += Capability("clear");
    frame_ += msg;
    frame_ += Capability("civis");
    Send();
    return;
  }
  painter_.Paint(shown_, cursor_, frame_);
  if (!frame_.empty()) Send();
}

void TerminalConsole::Present(const VideoMemory& vm, const CursorState& cursor) {
  shown_ = vm;
  cursor_ = cursor;
  have_shown_ = true;
  Draw();
}

void TerminalConsole::ReadAvailable(int timeout_ms) {
  timeout(timeout_ms);
  wint_t wch = 0;
  int r = get_wch(&wch);
  while (r != ERR) {
    RawInput in;
    bool input = true;
    if (r == KEY_CODE_YES) {
      if (wch == KEY_RESIZE) {
        SizeChanged();
        input = false;
      } else if (wch == KEY_MOUSE) {
        MEVENT ev{};
        input = getmouse(&ev) == OK;
        in = KeyDecoder::CursesMouse(ev.x, ev.y, ev.bstate);
      } else {
        in.kind = RawInput::Kind::kKey;
        in.value = static_cast<int>(wch);
        const char* name = keyname(static_cast<int>(wch));
        in.name = name != nullptr ? name : "";
      }
    } else {
      in.kind = RawInput::Kind::kChar;
      in.value = static_cast<int>(wch);
    }
    if (input) {
      switch (FateOfInput(in, cols_, rows_)) {
        case InputFate::kPass: decoder_.Feed(in, clock_.Millis()); break;
        case InputFate::kDrop: break;
        case InputFate::kBreak: throw BreakPressed();
      }
    }
    timeout(0);
    r = get_wch(&wch);
  }
  decoder_.Tick(clock_.Millis());
}

int TerminalConsole::PollKey(bool remove) {
  if (!decoder_.HasKey()) ReadAvailable(0);
  if (!decoder_.HasKey()) return keys::kNone;
  return remove ? decoder_.TakeKey() : decoder_.PeekKey();
}

bool TerminalConsole::WaitInput(int timeout_ms) {
  uint64_t start = clock_.Millis();
  for (;;) {
    if (decoder_.HasKey()) return true;
    CheckSignals();
    CheckTerminalStillThere();
    int slice = -1;  // nothing due: sleep until the terminal has something
    if (decoder_.Holding()) {
      uint64_t now = clock_.Millis();
      slice = now >= decoder_.HoldDeadline() ? 0 : static_cast<int>(decoder_.HoldDeadline() - now);
    }
    if (timeout_ms >= 0) {
      uint64_t elapsed = clock_.Millis() - start;
      if (elapsed >= static_cast<uint64_t>(timeout_ms) && !decoder_.Holding()) return false;
      int left = static_cast<int>(static_cast<uint64_t>(timeout_ms) -
                                  std::min<uint64_t>(elapsed, timeout_ms));
      if ((slice < 0 || left < slice) && !decoder_.Holding()) slice = left;
    }
    Sleep(slice);
    ReadAvailable(0);
  }
}

void TerminalConsole::Sleep(int timeout_ms) {
  // The signals the waits act on (a resize among them, which curses turns into a key) are held
  // back from the last look at the input to the sleep and let through only during it: one
  // that came between the two would otherwise be seen only at the next key.
  sigset_t held;
  sigemptyset(&held);
  for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH}) sigaddset(&held, sig);
  struct Mask {
    sigset_t before;
    bool set;
    explicit Mask(const sigset_t& held) : set(::sigprocmask(SIG_BLOCK, &held, &before) == 0) {}
    ~Mask() {
      if (set) ::sigprocmask(SIG_SETMASK, &before, nullptr);
    }
  } mask(held);
  if (!mask.set) return;
  ReadAvailable(0);
  if (decoder_.HasKey() || SignalPending() || timeout_ms == 0) return;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
  ::ppoll(&p, 1, timeout_ms < 0 ? nullptr : &limit, &mask.before);
}

// The lock states are known on the Linux console (its keyboard's LED flags); a terminal emulator
// or a remote terminal does not tell them, and they read as off. Which of the two it is does
// not change while the program runs: it is asked once.
bool TerminalConsole::TellsLockFlags() {
  if (tells_lock_flags_ < 0) {
    char leds = 0;
    tells_lock_flags_ = ::ioctl(STDIN_FILENO, KDGKBLED, &leds) == 0 ? 1 : 0;
  }
  return tells_lock_flags_ == 1;
}

uint8_t TerminalConsole::LockFlags() {
  if (!TellsLockFlags()) return 0;
  char leds = 0;
  if (::ioctl(STDIN_FILENO, KDGKBLED, &leds) != 0) return 0;
  uint8_t flags = 0;
  if ((leds & LED_SCR) != 0) flags |= kScrollLock;
  if ((leds & LED_NUM) != 0) flags |= kNumLock;
  if ((leds & LED_CAP) != 0) flags |= kCapsLock;
  return flags;
}

bool TerminalConsole::MouseButtonDown() {
  return fits_ && (decoder_.LeftDown() || decoder_.RightDown());
}

void TerminalConsole::FlushInput() {
  ReadAvailable(0);
  decoder_.Flush();
  flushinp();
}

void TerminalConsole::Beep() {
  if (active_) beep();
}

void TerminalConsole::Suspend() {
  if (!active_) return;
  handed_over_ = true;
  PlainPen();
  def_prog_mode();
  curs_set(1);
  endwin();
  // The child starts on a cleared terminal at its top left, so that where it leaves the cursor
  // tells whether it wrote anything (ChildLeftOutput).
  frame_ += Capability("clear");
  frame_ += Controls().move(1, 1);
  Send();
}

bool TerminalConsole::ChildLeftOutput() {
  if (!active_) return false;
  const std::string ask = Capability("u7");
  if (ask.empty()) return true;
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return true;
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) != 0) return true;
  // The report is ESC [ row ; col R; keys typed before it are thrown away, as the launch
  // empties the keyboard after a child anyway.
  int row = 0, col = 0;
  bool reported = false;
  if (::write(STDOUT_FILENO, ask.data(), ask.size()) == static_cast<ssize_t>(ask.size())) {
    std::string in;
    const uint64_t deadline = clock_.Millis() + 1000;
    while (!reported && clock_.Millis() < deadline) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char buf[64];
      ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
      if (got <= 0) continue;
      in.append(buf, static_cast<size_t>(got));
      size_t at = in.rfind("\x1b[");
      int end = -1;
      if (at != std::string::npos &&
          std::sscanf(in.c_str() + at, "\x1b[%d;%dR%n", &row, &col, &end) == 2 && end > 0) {
        reported = true;
      }
    }
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return !reported || row != 1 || col != 1;
}

void TerminalConsole::WaitKeyWhileSuspended(std::string_view prompt) {
  if (!active_) return;
  // The terminal is in the modes the child left it in (the shell's, as a rule): one key is
  // read without echo or line editing, and what else it sent (an arrow's escape sequence) is
  // thrown away. Ctrl-C still raises SIGINT here, which ends the wait like any signal.
  std::string line = "\r\n" + std::string(prompt);
  if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return;
  termios saved{};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios one_key = saved;
  one_key.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  one_key.c_cc[VMIN] = 1;
  one_key.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &one_key) == 0) {
    char byte = 0;
    ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) {
      // The rest of a key's sequence arrives within moments of its first byte.
      pollfd p{STDIN_FILENO, POLLIN, 0};
      while (::poll(&p, 1, 30) > 0 && (p.revents & POLLIN) != 0 &&
             ::read(STDIN_FILENO, &byte, 1) == 1) {
      }
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  const std::string_view done = "\r\n";
  if (::write(STDOUT_FILENO, done.data(), done.size()) < 0) return;
}

void TerminalConsole::StopForShell() {
  if (!active_) return;
  // As for a child, without clearing: what the shell showed before is what it shows again.
  PlainPen();
  def_prog_mode();
  curs_set(1);
  endwin();
  // The stop itself is the default action, whatever handler curses may have set; raise
  // returns once the shell continues the program (or at once, in a process group that no
  // shell controls, where the system discards the signal).
  struct sigaction stop {
  }, before{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  const bool swapped = ::sigaction(SIGTSTP, &stop, &before) == 0;
  ::raise(SIGTSTP);
  if (swapped) ::sigaction(SIGTSTP, &before, nullptr);
  // The terminal may have changed its size meanwhile; keys typed at the shell are not ours.
  QuerySize();
  fits_ = ScreenFits(cols_, rows_);
  painter_ = ScreenPainter(Controls());
  Resume();
  FlushInput();
}

void TerminalConsole::Resume() {
  if (!active_) return;
  reset_prog_mode();
  // Curses' first update after a hand-over puts back what endwin took away: the alternate
  // screen, the keypad's mode, the mouse reports. Its screen is blank; ours follows whole.
  doupdate();
  FullScrollRegion();
  curs_set(0);
  painter_.Invalidate();
  showing_request_ = false;
  if (have_shown_) Draw();
}

}  // namespace tw::platform
