#include "platform/terminal_console.h"

// For the key codes of curses (KEY_UP, ...) the key decoder takes; nothing of curses is called.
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
#include <vector>

#include "platform/built_in_terminals.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/key_sequences.h"
#include "platform/keys.h"
#include "platform/signals.h"

namespace tw::platform {
namespace {

TerminalConsole* g_active = nullptr;

// A new size and a stop asked from outside (kill -TSTP), seen by the waits.
volatile sig_atomic_t g_window_changed = 0;
volatile sig_atomic_t g_stop_asked = 0;
void OnWindowChange(int) { g_window_changed = 1; }
void OnStop(int) { g_stop_asked = 1; }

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

// Of the environment's locale the program uses only the character set (for the UTF-8 output);
// loading the other categories would read a dozen files at every start and change nothing it shows:
// its messages are its own, and numbers keep the C form.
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

// The keys the terminal's description names, with the curses key codes the decoder takes.
std::vector<KeySequence> KeysFromTerminfo() {
  static constexpr struct {
    char name[6];
    short code;
  } kKeys[] = {
      {"kcuu1", KEY_UP},       {"kcud1", KEY_DOWN},  {"kcub1", KEY_LEFT}, {"kcuf1", KEY_RIGHT},
      {"khome", KEY_HOME},     {"kend", KEY_END},    {"kpp", KEY_PPAGE},  {"knp", KEY_NPAGE},
      {"kich1", KEY_IC},       {"kdch1", KEY_DC},    {"kcbt", KEY_BTAB},  {"kbs", KEY_BACKSPACE},
      {"kent", KEY_ENTER},     {"ka1", KEY_A1},      {"ka3", KEY_A3},     {"kc1", KEY_C1},
      {"kc3", KEY_C3},         {"kb2", KEY_B2},      {"kri", KEY_SR},     {"kind", KEY_SF},
      {"kLFT", KEY_SLEFT},     {"kRIT", KEY_SRIGHT}, {"kHOM", KEY_SHOME}, {"kEND", KEY_SEND},
      {"kPRV", KEY_SPREVIOUS}, {"kNXT", KEY_SNEXT},  {"kIC", KEY_SIC},    {"kDC", KEY_SDC}};
  std::vector<KeySequence> table;
  auto add = [&table](const char* name, int code) {
    const std::string_view bytes = RawCapability(name);
    if (!bytes.empty()) table.push_back({std::string(bytes), code, name});
  };
  for (const auto& k : kKeys) add(k.name, k.code);
  for (int n = 0; n <= 63; ++n) add(("kf" + std::to_string(n)).c_str(), KEY_F(n));
  // The modified keys xterm's description adds (kUP5 Ctrl-Up), known by their names only.
  for (const char* base :
       {"kUP", "kDN", "kLFT", "kRIT", "kHOM", "kEND", "kPRV", "kNXT", "kIC", "kDC"}) {
    for (char m = '2'; m <= '8'; ++m) add((std::string(base) + m).c_str(), KEY_MAX + 1);
  }
  return table;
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
  // A system entry found stays set up from the look-up: the entry is read once.
  const TerminalType type = LookUpTerminal(term, true);
  const std::string unknown =
      "unknown terminal type \"" + std::string(term) + "\" (TERM): the screen cannot be shown";
  if (type.source == TerminalType::Source::kUnknown) throw RunError(6, unknown);
  // A built-in description is read from a directory of its own, named by TERMINFO while the
  // entry is read (it is read then and never again); TERMINFO and the directory go right
  // after, so that no child is handed either.
  if (type.source == TerminalType::Source::kBuiltIn) {
    std::optional<BuiltInTerminfoDirectory> built_in;
    try {
      built_in.emplace(*FindBuiltInTerminal(type.name));
    } catch (const RunError& e) {
      throw RunError(6, unknown + " (its built-in description: " + e.what() + ")");
    }
    EnvironmentOverride built_in_terminfo("TERMINFO", built_in->path().c_str());
    int lookup = 0;
    if (setupterm(type.name.c_str(), STDOUT_FILENO, &lookup) != OK) throw RunError(6, unknown);
  }
  // A terminal that cannot put its cursor at a row and column (dumb, a printing terminal)
  // would draw nothing while the keys went on acting.
  if (!HasString("cup")) {
    del_curterm(set_curterm(nullptr));
    throw RunError(6, "the terminal \"" + std::string(term) +
                          "\" (TERM) cannot move its cursor: the screen cannot be shown");
  }
  const bool have_modes = ::tcgetattr(STDIN_FILENO, &original_modes_) == 0;
  raw_modes_ = original_modes_;
  // Raw keys: no signals, line editing, echo or flow control from the terminal's driver; no
  // carriage return added to a line feed, nor taken from a typed Return.
  raw_modes_.c_iflag &= static_cast<tcflag_t>(~(IXON | BRKINT | PARMRK | ICRNL | ISTRIP));
  raw_modes_.c_oflag &= static_cast<tcflag_t>(~ONLCR);
  raw_modes_.c_lflag &= static_cast<tcflag_t>(~(ISIG | ICANON | ECHO | IEXTEN));
  raw_modes_.c_lflag |= NOFLSH;
  raw_modes_.c_cflag = (raw_modes_.c_cflag & static_cast<tcflag_t>(~CSIZE)) | CS8;
  raw_modes_.c_cc[VMIN] = 1;
  raw_modes_.c_cc[VTIME] = 0;
  have_modes_ = have_modes;
  QuerySize();
  alternate_screen_ = HasString("smcup");
  // The mouse reports: the description's XM (xterm's SGR reports with the buttons) where it
  // has one, else the buttons' reports of the X10 kind, for a terminal that reads them.
  const std::string_view xm = RawCapability("XM");
  if (!xm.empty()) {
    mouse_on_ = WithParameters(WithoutPadding(xm), 1, 0);
    mouse_off_ = WithParameters(WithoutPadding(xm), 0, 0);
  } else if (HasString("kmous") || std::strstr(term, "xterm") != nullptr) {
    mouse_on_ = "\x1b[?1000h";
    mouse_off_ = "\x1b[?1000l";
  }
  reader_ = KeySequenceReader(KeysFromTerminfo());
  active_ = true;
  g_active = this;
  static bool registered = false;
  if (!registered) {
    std::atexit(RestoreAtExit);
    registered = true;
  }
  // A new size is drawn at once; a stop from outside is taken as Ctrl-Z is, where the stop
  // has its default action (a shell without job control has it ignored).
  struct sigaction on_winch {};
  on_winch.sa_handler = OnWindowChange;
  sigemptyset(&on_winch.sa_mask);
  ::sigaction(SIGWINCH, &on_winch, &old_winch_);
  ::sigaction(SIGTSTP, nullptr, &old_tstp_);
  CatchStop();
  g_window_changed = 0;
  g_stop_asked = 0;
  const char* no_color = std::getenv("NO_COLOR");
  const bool colourless = no_color != nullptr && no_color[0] != '\0';
  description_ = DescriptionFromTerminfo();
  plan_ = ColourPlan(ColourCapabilityOf(description_, colourless));
  fits_ = ScreenFits(cols_, rows_);
  frame_.reserve(kFrameReserve);
  if (have_modes_) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_modes_);
  frame_ += Capability("enacs");
  TakeOverScreen();
  painter_ = ScreenPainter(Controls());
  // A frame cut short may have left a scroll region set: the whole screen is put back first.
  fatal_bytes_ = WithParameters(Capability("csr"), 0, rows_ - 1) + Capability("sgr0") +
                 "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l" + mouse_off_ + Capability("cnorm") +
                 Capability("rmcup") + Capability("rmkx");
  SetFatalRestore({have_modes ? &original_modes_ : nullptr, fatal_bytes_.data(),
                   static_cast<unsigned>(fatal_bytes_.size())});
}

void TerminalConsole::CatchStop() {
  if (old_tstp_.sa_handler != SIG_DFL) return;
  struct sigaction on_stop {};
  on_stop.sa_handler = OnStop;
  sigemptyset(&on_stop.sa_mask);
  ::sigaction(SIGTSTP, &on_stop, nullptr);
}

// The program's modes on the terminal: its alternate screen, wrapping at the margin, the
// keypad's keys, eight-bit input, the mouse reports and no cursor. The bytes join the frame;
// the whole screen's scroll region goes out with them.
void TerminalConsole::TakeOverScreen() {
  frame_ += Capability("smcup");
  frame_ += FullScrollRegionBytes();
  frame_ += MergeAnsiStyles(Capability("sgr0"));
  frame_ += Capability("rmir");
  frame_ += Capability("smam");
  frame_ += Capability("smkx");
  frame_ += Capability("smm");
  frame_ += mouse_on_;
  frame_ += Capability("civis");
}

// The terminal as the program found it, but for the screen it shows: the mouse reports off,
// the cursor shown on the last line, the normal screen, the keypad's usual mode, the modes
// the terminal had.
void TerminalConsole::GiveBackScreen() {
  PlainPen();
  frame_ += mouse_off_;
  frame_ += WithParameters(Capability("cup"), rows_ - 1, 0);
  frame_ += Capability("rmcup");
  frame_ += "\r";
  frame_ += Capability("rmkx");
  Send();
  if (have_modes_) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &original_modes_);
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

TerminalControls TerminalConsole::Controls() const {
  // The console outlives its painter and so the painter's controls, which use its plan.
  return TerminalControlsOf(description_, plan_, cols_, rows_);
}

void TerminalConsole::Send() {
  std::fflush(stdout);  // anything written through stdio goes first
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
  GiveBackScreen();
  ::sigaction(SIGWINCH, &old_winch_, nullptr);
  ::sigaction(SIGTSTP, &old_tstp_, nullptr);
  if (!alternate_screen_ || handed_over_) {
    // Without an alternate screen the program's last screen would stay under the shell's
    // prompt; with one, a child handed the terminal (viewsnap) drew on the normal screen.
    // The programs end by clearing their screen, so the terminal is cleared too.
    frame_ += Capability("clear");
    if (!frame_.empty()) Send();
  }
  description_ = {};  // its strings were the description's own
  del_curterm(set_curterm(nullptr));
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
  std::vector<RawInput> got;
  for (;;) {
    if (g_window_changed) {
      g_window_changed = 0;
      SizeChanged();
    }
    if (g_stop_asked) {
      g_stop_asked = 0;
      StopForShell();
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0 || (p.revents & POLLIN) == 0) break;
    timeout_ms = 0;
    char buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) break;
    reader_.Feed(std::string_view(buf, static_cast<size_t>(n)), clock_.Millis(), got);
    Take(got);
  }
  reader_.Tick(clock_.Millis(), got);
  Take(got);
  decoder_.Tick(clock_.Millis());
}

void TerminalConsole::Take(std::vector<RawInput>& inputs) {
  for (size_t i = 0; i < inputs.size(); ++i) {
    switch (FateOfInput(inputs[i], cols_, rows_)) {
      case InputFate::kPass: decoder_.Feed(inputs[i], clock_.Millis()); break;
      case InputFate::kDrop: break;
      case InputFate::kBreak: inputs.clear(); throw BreakPressed();
    }
  }
  inputs.clear();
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
    const bool holding = decoder_.Holding() || reader_.Holding();
    if (holding) {
      uint64_t now = clock_.Millis();
      uint64_t due = UINT64_MAX;
      if (decoder_.Holding()) due = decoder_.HoldDeadline();
      if (reader_.Holding()) due = std::min(due, reader_.HoldDeadline());
      slice = now >= due ? 0 : static_cast<int>(due - now);
    }
    if (timeout_ms >= 0) {
      uint64_t elapsed = clock_.Millis() - start;
      if (elapsed >= static_cast<uint64_t>(timeout_ms) && !holding) return false;
      int left = static_cast<int>(static_cast<uint64_t>(timeout_ms) -
                                  std::min<uint64_t>(elapsed, timeout_ms));
      if ((slice < 0 || left < slice) && !holding) slice = left;
    }
    Sleep(slice);
    ReadAvailable(0);
  }
}

void TerminalConsole::Sleep(int timeout_ms) {
  // The signals the waits act on (a resize and a stop among them) are held
  // back from the last look at the input to the sleep and let through only during it: one
  // that came between the two would otherwise be seen only at the next key.
  sigset_t held;
  sigemptyset(&held);
  for (int sig : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGWINCH, SIGTSTP}) sigaddset(&held, sig);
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
  if (decoder_.HasKey() || SignalPending() || g_window_changed || g_stop_asked || timeout_ms == 0)
    return;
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
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  reader_.Flush();
}

void TerminalConsole::Beep() {
  if (!active_) return;
  frame_ += HasString("bel") ? Capability("bel") : Capability("flash");
  if (!frame_.empty()) Send();
}

void TerminalConsole::Suspend() {
  if (!active_) return;
  handed_over_ = true;
  GiveBackScreen();
  // A child stopped from the keyboard stops the program with it (they share the process
  // group), so that the shell takes the terminal back from both.
  ::sigaction(SIGTSTP, &old_tstp_, nullptr);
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
  GiveBackScreen();
  // The stop itself is the default action, whatever handler is set, and goes to the whole
  // process group, as the terminal sends it for Ctrl-Z: a program that started this one and
  // waits for it (the kit, a shell script) stops with it, or the shell would go on waiting for
  // that one while nothing read the terminal. A wait that holds the signal back (Sleep) lets
  // it through here. kill returns once the shell continues the group (or at once, in a process
  // group that no shell controls, where the system discards the signal).
  struct sigaction stop {
  }, before{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  const bool swapped = ::sigaction(SIGTSTP, &stop, &before) == 0;
  sigset_t stop_only, held;
  sigemptyset(&stop_only);
  sigaddset(&stop_only, SIGTSTP);
  const bool unblocked = ::sigprocmask(SIG_UNBLOCK, &stop_only, &held) == 0;
  ::kill(0, SIGTSTP);
  if (unblocked) ::sigprocmask(SIG_SETMASK, &held, nullptr);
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
  CatchStop();
  if (have_modes_) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_modes_);
  // The program's modes again, on a cleared screen; ours follows whole.
  TakeOverScreen();
  frame_ += Capability("clear");
  frame_ += Capability("civis");
  Send();
  painter_.Invalidate();
  showing_request_ = false;
  if (have_shown_) Draw();
}

}  // namespace tw::platform
