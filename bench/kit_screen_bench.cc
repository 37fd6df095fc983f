// Start-up to the main menu with every wait ended by a key (headless, virtual clock), and a
// full redraw of the 80 x 25 screen through curses on a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "book/self_check_trailer.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/pc.h"
#include "platform/terminal_console.h"
#include "programs/kit_menus.h"
#include "shell/program_host.h"
#include "shell/startup.h"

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

// Runs curses on a pseudo-terminal whose other end is drained by a thread.
void BM_FullRedrawThroughCurses(benchmark::State& state) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  ioctl(slave, TIOCSWINSZ, &ws);
  int saved_in = dup(0), saved_out = dup(1);
  dup2(slave, 0);
  dup2(slave, 1);
  setenv("TERM", "xterm-256color", 1);
  std::atomic<bool> stop{false};
  // The drain reads whatever arrives at once, as a terminal emulator does.
  std::thread drain([&] {
    char buf[65536];
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && read(master, buf, sizeof buf) <= 0) usleep(100);
    }
  });
  {
    tw::platform::SystemClock clock;
    tw::platform::TerminalConsole console(clock);
    // worst: every cell has its own colours. Otherwise two screens like the kit's (a shaded
    // backdrop with a framed box, and a page of text) where every cell changes but colours
    // come in runs, as they do on real screens.
    bool worst = state.range(0) == 1;
    tw::platform::VideoMemory a, b;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        if (worst) {
          a.Put(c, r, static_cast<uint8_t>(176 + (r + c) % 3), tw::platform::MakeAttr((r + c) % 16, r % 8));
          b.Put(c, r, static_cast<uint8_t>('A' + (r * c) % 26), tw::platform::MakeAttr(15 - (r + c) % 16, (r + 3) % 8));
        } else {
          bool in_box = r >= 8 && r <= 17 && c >= 11 && c <= 70;
          a.Put(c, r, in_box ? ' ' : 178, in_box ? tw::platform::MakeAttr(0, 3) : tw::platform::MakeAttr(1, 0));
          b.Put(c, r, static_cast<uint8_t>('a' + (r * 7 + c) % 26), r == 1 ? tw::platform::MakeAttr(14, 4)
                                                                            : tw::platform::MakeAttr(15, 1));
        }
      }
    tw::platform::CursorState cursor;
    bool flip = false;
    for (auto _ : state) {
      console.Present(flip ? a : b, cursor);  // every cell differs from the last frame
      flip = !flip;
    }
    console.Restore();
  }
  stop = true;
  drain.join();
  dup2(saved_in, 0);
  dup2(saved_out, 1);
  close(master);
  close(slave);
}
BENCHMARK(BM_FullRedrawThroughCurses)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
