#include "platform/terminal_console.h"

#include <curses.h>
#include <term.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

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
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw TerminalLost();
}

void EnsureUtf8Locale() {
  std::setlocale(LC_ALL, "");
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

}  // namespace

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
  if (term == nullptr || term[0] == '\0') throw RunError(6, "TERM is not set: the terminal type is unknown");
  // The terminal's description is looked up on its own first: initscr ends the process itself
  // when terminfo does not know the type, and newterm, which returns, keeps memory it never
  // gives back. A terminal that cannot put its cursor at a row and column (dumb, a printing
  // terminal) would draw nothing while the keys went on acting.
  int lookup = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &lookup) != OK) {
    throw RunError(6, "unknown terminal type \"" + std::string(term) + "\" (TERM): the screen cannot be shown");
  }
  bool addressable = HasString("cup");
  del_curterm(set_curterm(nullptr));
  if (!addressable) {
    throw RunError(6, "the terminal \"" + std::string(term) +
                          "\" (TERM) cannot move its cursor: the screen cannot be shown");
  }
  set_escdelay(25);
  terminal_ = newterm(nullptr, stdout, stdin);
  if (terminal_ == nullptr) throw RunError(6, "cannot initialise the terminal");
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
  const char* no_color = std::getenv("NO_COLOR");
  ColourCapability capability;
  if ((no_color == nullptr || no_color[0] == '\0') && has_colors() && start_color() == OK) {
    capability = {COLORS, COLOR_PAIRS};
  }
  plan_ = ColourPlan(capability);
  if (plan_.mode() != ColourMode::kMonochrome) {
    // The plan draws light grey on black with pair 0, which curses cannot redefine: it is
    // white on black unless default colours were asked for, and this says so outright.
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    const std::vector<PairColours>& pairs = plan_.pairs();
    for (size_t i = 1; i < pairs.size(); ++i) init_pair(static_cast<short>(i), pairs[i].fg, pairs[i].bg);
  }
  fits_ = ScreenFits(COLS, LINES);
  curs_set(0);
}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Restore() {
  if (!active_) return;
  active_ = false;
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
  if (g_active == this) g_active = nullptr;
}

void TerminalConsole::SizeChanged() {
  bool fitted = fits_;
  fits_ = ScreenFits(COLS, LINES);
  // Keys half read when the terminal shrank belong to the screen nobody sees any more.
  if (fitted && !fits_) decoder_ = KeyDecoder();
  // The terminal may have reflowed what it showed; the screen comes back whole.
  if (!fitted && fits_) clearok(curscr, TRUE);
  Draw();
}

void TerminalConsole::Draw() {
  if (!active_) return;
  if (!fits_) {
    erase();
    const char* msg = "Please enlarge the terminal to 80 x 25";
    mvaddnstr(0, 0, msg, COLS);
    curs_set(0);
    refresh();
    return;
  }
  // One row of cells at a time; curses compares them with what the terminal shows and sends
  // only the differences.
  cchar_t line[kColumns + 1];
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      CellStyle style = plan_.Style(shown_.Attr(col, row));
      attr_t a = A_NORMAL;
      if (style.bold) a |= A_BOLD;
      if (style.reverse) a |= A_REVERSE;
      if (style.blink) a |= A_BLINK;
      wchar_t wc[2] = {static_cast<wchar_t>(Cp437ToUnicode(shown_.Char(col, row))), 0};
      setcchar(&line[col - 1], wc, a, style.pair, nullptr);
    }
    mvadd_wchnstr(row - 1, 0, line, kColumns);
  }
  if (cursor_.visible) {
    move(cursor_.row - 1, cursor_.col - 1);
    curs_set(cursor_.end_line - cursor_.start_line >= 3 ? 2 : 1);
  } else {
    curs_set(0);
  }
  refresh();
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
        in.kind = RawInput::Kind::kMouse;
        in.mouse_col = ev.x + 1;
        in.mouse_row = ev.y + 1;
        in.left_pressed = ev.bstate & (BUTTON1_PRESSED | BUTTON1_CLICKED);
        in.left_released = ev.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED);
        in.right_pressed = ev.bstate & (BUTTON3_PRESSED | BUTTON3_CLICKED);
        in.right_released = ev.bstate & (BUTTON3_RELEASED | BUTTON3_CLICKED);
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
      switch (FateOfInput(in, COLS, LINES)) {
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
    int slice = 100;
    if (decoder_.Holding()) {
      uint64_t now = clock_.Millis();
      slice = now >= decoder_.HoldDeadline() ? 0 : static_cast<int>(decoder_.HoldDeadline() - now);
    }
    if (timeout_ms >= 0) {
      uint64_t elapsed = clock_.Millis() - start;
      if (elapsed >= static_cast<uint64_t>(timeout_ms) && !decoder_.Holding()) return false;
      int left = static_cast<int>(static_cast<uint64_t>(timeout_ms) - std::min<uint64_t>(elapsed, timeout_ms));
      if (left < slice && !decoder_.Holding()) slice = left;
    }
    ReadAvailable(slice);
  }
}

// The lock states are known on the Linux console (its keyboard's LED flags); a terminal emulator
// or a remote terminal does not tell them, and they read as off.
uint8_t TerminalConsole::LockFlags() {
  char leds = 0;
  if (::ioctl(STDIN_FILENO, KDGKBLED, &leds) != 0) return 0;
  uint8_t flags = 0;
  if ((leds & LED_SCR) != 0) flags |= kScrollLock;
  if ((leds & LED_NUM) != 0) flags |= kNumLock;
  if ((leds & LED_CAP) != 0) flags |= kCapsLock;
  return flags;
}

bool TerminalConsole::MouseButtonDown() { return fits_ && (decoder_.LeftDown() || decoder_.RightDown()); }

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
  def_prog_mode();
  curs_set(1);
  endwin();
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
      while (::poll(&p, 1, 30) > 0 && (p.revents & POLLIN) != 0 && ::read(STDIN_FILENO, &byte, 1) == 1) {
      }
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  const std::string_view done = "\r\n";
  if (::write(STDOUT_FILENO, done.data(), done.size()) < 0) return;
}

void TerminalConsole::Resume() {
  if (!active_) return;
  reset_prog_mode();
  clearok(curscr, TRUE);
  if (have_shown_) Draw();
}

}  // namespace tw::platform
