// Start-up to the main menu with every wait ended by a key (headless, virtual clock), the
// terminal console's frames on a pseudo-terminal (xterm-256color) beside the same frames drawn
// by curses, with the bytes each sends, and the logo's slide-in in real time.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "book/self_check_trailer.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/pc.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_console.h"
#include "programs/kit_menus.h"
#include "shell/program_host.h"
#include "shell/startup.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"

namespace {

std::string SealedFile() {
  std::string path = "/tmp/tw-bench-self";
  std::string body(200000, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 13);
  std::ofstream(path, std::ios::binary) << tw::book::Sealed(body);
  return path;
}

// The slide-in's 80 pauses of 5 ms are fixed animation; they pass on the virtual clock here,
// so this measures the program's own work from start to the drawn menu.
void BM_StartToMainMenu(benchmark::State& state) {
  std::string self = SealedFile();
  for (auto _ : state) {
    tw::platform::VirtualClock clock;
    tw::platform::HeadlessConsole console(clock);
    tw::shell::ProgramHost host(console, clock);
    console.Type("1234q");
    int code = host.Run([&] { return tw::shell::RunKit({self, tw::programs::MainMenu()}); });
    benchmark::DoNotOptimize(code);
  }
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

// A pseudo-terminal of 80 x 25 on standard input and output for the lifetime of the object,
// its other end read by a thread as a terminal emulator reads it, counting the bytes.
class PtyTerminal {
 public:
  PtyTerminal() {
    if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ioctl(slave_, TIOCSWINSZ, &ws);
    saved_in_ = dup(0);
    saved_out_ = dup(1);
    dup2(slave_, 0);
    dup2(slave_, 1);
    setenv("TERM", "xterm-256color", 1);
    drain_ = std::thread([this] {
      char buf[65536];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) bytes_ += static_cast<uint64_t>(n);
      }
    });
  }
  ~PtyTerminal() {
    if (master_ < 0) return;
    stop_ = true;
    drain_.join();
    dup2(saved_in_, 0);
    dup2(saved_out_, 1);
    close(master_);
    close(slave_);
  }
  bool ok() const { return master_ >= 0; }
  uint64_t bytes() const { return bytes_; }

 private:
  int master_ = -1, slave_ = -1, saved_in_ = -1, saved_out_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> bytes_{0};
  std::thread drain_;
};

using tw::platform::MakeAttr;
using tw::platform::VideoMemory;

// Two screens in which every cell differs. worst: every cell has its own colours. Otherwise
// two screens like the kit's (a shaded backdrop with a framed box, and a page of text) whose
// colours come in runs, as they do on real screens.
void TwoScreens(bool worst, VideoMemory& a, VideoMemory& b) {
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      if (worst) {
        a.Put(c, r, static_cast<uint8_t>(176 + (r + c) % 3), MakeAttr((r + c) % 16, r % 8));
        b.Put(c, r, static_cast<uint8_t>('A' + (r * c) % 26),
              MakeAttr(15 - (r + c) % 16, (r + 3) % 8));
      } else {
        bool in_box = r >= 8 && r <= 17 && c >= 11 && c <= 70;
        a.Put(c, r, in_box ? ' ' : 178, in_box ? MakeAttr(0, 3) : MakeAttr(1, 0));
        b.Put(c, r, static_cast<uint8_t>('a' + (r * 7 + c) % 26),
              r == 1 ? MakeAttr(14, 4) : MakeAttr(15, 1));
      }
    }
}

// The lines of a real text (the GPL, from the system's licences), or numbered lines where it
// is missing.
std::vector<std::string> ProseLines() {
  std::vector<std::string> lines;
  std::ifstream in("/usr/share/common-licenses/GPL-3");
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, 79));
  while (lines.size() < 60)
    lines.push_back("Line " + std::to_string(lines.size() + 1) + " of the chapter");
  return lines;
}

// The chapter browser showing a text from a line on: 24 rows of it, and the information bar
// whose position text changes.
void ChapterPage(const std::vector<std::string>& lines, int first, VideoMemory& vm) {
  vm.Clear(' ', MakeAttr(15, 1));
  for (int r = 1; r <= 24; ++r) {
    const std::string& line = lines[static_cast<size_t>(first + r - 2)];
    for (size_t i = 0; i < line.size(); ++i)
      vm.Put(static_cast<int>(i) + 1, r, static_cast<uint8_t>(line[i]), MakeAttr(15, 1));
  }
  std::string bar = " Top=" + std::to_string(first) + "/674  PgDn PgUp  <H>yperTxt  <F>ind  <Q>uit";
  bar.resize(80, ' ');
  for (int c = 1; c <= 80; ++c)
    vm.Put(c, 25, static_cast<uint8_t>(bar[static_cast<size_t>(c - 1)]), MakeAttr(0, 7));
}

// 2: a real page change (lines 1-24, then 25-48); 3: one line scrolled (1-24, then 2-25).
void Screens(int which, VideoMemory& a, VideoMemory& b) {
  if (which >= 2) {
    const std::vector<std::string> lines = ProseLines();
    ChapterPage(lines, 1, a);
    ChapterPage(lines, which == 2 ? 25 : 2, b);
  } else {
    TwoScreens(which == 1, a, b);
  }
}

// The terminal console's frames, alternating between two screens: Arg 0 screens in colour
// runs, 1 every cell its own colours, 2 a page change in the chapter browser (PgDn and PgUp by
// turns), 3 a line scrolled there (Down and Up by turns).
void BM_FrameToTerminal(benchmark::State& state) {
  PtyTerminal pty;
  if (!pty.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  VideoMemory a, b;
  Screens(static_cast<int>(state.range(0)), a, b);
  tw::platform::CursorState cursor;
  cursor.visible = false;
  uint64_t bytes_before = 0;
  {
    tw::platform::SystemClock clock;
    tw::platform::TerminalConsole console(clock);
    console.Present(a, cursor);
    bytes_before = pty.bytes();
    bool flip = false;
    for (auto _ : state) {
      console.Present(flip ? a : b, cursor);
      flip = !flip;
    }
    usleep(20000);
    state.counters["bytes/frame"] =
        static_cast<double>(pty.bytes() - bytes_before) / static_cast<double>(state.iterations());
    console.Restore();
  }
}
BENCHMARK(BM_FrameToTerminal)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The same frames drawn by curses itself (a row of cells at a time, curses sending what
// differs), for comparison in the same run.
void BM_FrameThroughCurses(benchmark::State& state) {
  PtyTerminal pty;
  if (!pty.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  VideoMemory a, b;
  Screens(static_cast<int>(state.range(0)), a, b);
  ::screen* term = newterm(nullptr, stdout, stdin);
  start_color();
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  tw::platform::ColourPlan plan(tw::platform::ColourCapability{COLORS, COLOR_PAIRS});
  for (size_t i = 1; i < plan.pairs().size(); ++i)
    init_pair(static_cast<short>(i), plan.pairs()[i].fg, plan.pairs()[i].bg);
  curs_set(0);
  auto draw = [&plan](const VideoMemory& vm) {
    cchar_t line[tw::platform::kColumns];
    for (int row = 1; row <= tw::platform::kRows; ++row) {
      for (int col = 1; col <= tw::platform::kColumns; ++col) {
        tw::platform::CellStyle style = plan.Style(vm.Attr(col, row));
        attr_t at = style.bold ? A_BOLD : A_NORMAL;
        wchar_t wc[2] = {static_cast<wchar_t>(tw::platform::Cp437ToUnicode(vm.Char(col, row))), 0};
        setcchar(&line[col - 1], wc, at, style.pair, nullptr);
      }
      mvadd_wchnstr(row - 1, 0, line, tw::platform::kColumns);
    }
    refresh();
  };
  draw(a);
  uint64_t bytes_before = pty.bytes();
  bool flip = false;
  for (auto _ : state) {
    draw(flip ? a : b);
    flip = !flip;
  }
  usleep(20000);
  state.counters["bytes/frame"] =
      static_cast<double>(pty.bytes() - bytes_before) / static_cast<double>(state.iterations());
  endwin();
  delscreen(term);
}
BENCHMARK(BM_FrameThroughCurses)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// The logo's slide-in on the terminal in real time: 80 steps that end 5 ms apart, so 400 ms
// whatever each step's drawing takes. Beside it the same steps each followed by a pause of
// its own 5 ms, which adds every step's drawing and every wake-up's lateness to the total.
void SlideIn(benchmark::State& state, bool scheduled) {
  PtyTerminal pty;
  if (!pty.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  tw::platform::SystemClock clock;
  tw::platform::TerminalConsole console(clock);
  tw::platform::Pc pc(console, clock);
  tw::platform::PcScope scope(pc);
  for (auto _ : state) {
    tw::toolkit::FillBox(1, 1, 80, 25, 178, 1, 0);
    tw::toolkit::CreatePage(1, 25);
    tw::toolkit::ActivatePage(1);
    tw::toolkit::ClearBox(1, 1, 80, 25, 15, 1);
    for (int r = 6; r <= 21; ++r) tw::toolkit::FillBox(5, r, 75, r, 219, 15, 1);
    tw::toolkit::ActivatePage(0);
    if (scheduled) {
      tw::toolkit::SlideInFromRight(1);
    } else {
      VideoMemory page;
      page.Clear(' ', MakeAttr(15, 1));
      for (int i = 1; i <= 80; ++i) {
        for (int r = 1; r <= 25; ++r)
          for (int c = 1; c <= i; ++c)
            pc.Screen().Put(80 - i + c, r, page.Char(c, r), page.Attr(c, r));
        pc.Delay(5);
      }
    }
  }
  console.Restore();
}
void BM_SlideInScheduled(benchmark::State& state) { SlideIn(state, true); }
void BM_SlideInPausedStepByStep(benchmark::State& state) { SlideIn(state, false); }
BENCHMARK(BM_SlideInScheduled)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideInPausedStepByStep)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
