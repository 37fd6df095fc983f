// medley [PICTURE.PCX] [VOICE.MDV] [SPEAKER.EXE|.COM|.BAT] [MUSIC.MUS] [/F] [/Dn]: shows a
// picture, plays a voice and a tune; without arguments, its help screen.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "medley/graphics_layer.h"
#include "medley/help_screen.h"
#include "medley/show.h"
#include "medley/show_settings.h"
#include "medley/window_console.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/speaker_factory.h"
#include "platform/terminal_console.h"
#include "shell/exit_handler.h"
#include "shell/program_host.h"

namespace {

void ShowHelp() {
  winsize ws{};
  int cols = tw::platform::kColumns, rows = tw::platform::kRows;
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 &&
      ws.ws_row > 0) {
    cols = ws.ws_col;
    rows = ws.ws_row;
  }
  const char* no_color = std::getenv("NO_COLOR");
  std::cout << tw::medley::HelpScreenText(no_color != nullptr && no_color[0] != '\0', cols, rows)
            << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    ShowHelp();
    return 0;
  }
  const tw::medley::ShowSettings settings = tw::medley::ParseShowArguments(args);

  tw::platform::InstallSignalHandlers();
  tw::platform::SystemClock clock;
  // The terminal, when there is one, shows the text screen and its messages; without one
  // (started from a desktop or a script) they go to the error stream.
  std::unique_ptr<tw::platform::TerminalConsole> terminal;
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    try {
      terminal = std::make_unique<tw::platform::TerminalConsole>(clock);
    } catch (const tw::platform::RunError& e) {
      std::fprintf(stderr, "medley: %s\n", e.what());
    }
  }
  tw::medley::GraphicsLayer layer;
  tw::medley::WindowConsole console(layer, terminal.get());
  tw::shell::ProgramHost host(console, clock);
  host.pc().set_speaker_factory([&clock] { return tw::platform::MakeSpeaker(clock); });
  tw::medley::ShowHooks hooks;
  if (terminal == nullptr) {
    hooks.message = [](const std::string& text) {
      std::fprintf(stderr, "medley: %s\n", text.c_str());
    };
  }
  int code = host.Run([&] {
    if (terminal == nullptr) {
      // Nobody would see the exit handler's box in the picture's window, nor press its key:
      // the reason goes to the error stream and the program ends at once.
      tw::shell::TheExitChain().Install([](int exit_code) {
        if (exit_code == 0) return -1;
        std::fprintf(stderr, "medley: %s\n", tw::shell::AbnormalExitLine(exit_code).c_str());
        return 1;
      });
    }
    return tw::medley::RunShow(settings, layer, hooks);
  });
  layer.Close();
  if (terminal != nullptr) {
    terminal->Restore();
    // Ended by a signal, the reason stays on the terminal given back.
    if (tw::platform::EndingBySignal()) {
      std::fprintf(stderr, "%s\n", tw::shell::AbnormalExitLine(255).c_str());
    }
  }
  return code;
}
