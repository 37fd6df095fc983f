/*
 * Empties the exit chain and refills it; the screen reset goes in first, so the routines installed
 * after it run before it at the end.
 */
#include "shell/services.h"

#include "platform/video_memory.h"
#include "shell/exit_handler.h"
#include "shell/launcher.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"

namespace tw::shell {

using namespace platform::colours;

void InstallProgramServices() {
  TheExitChain().Clear();
  TheExitChain().Install([](int) {
    toolkit::SetTextAttr(kLightGrayOnBlack);
    toolkit::ClearScreen();
    toolkit::ShowCursor();
    return -1;
  });
  InstallExitHandler();
  InstallSwapService();
}

}  // namespace tw::shell
