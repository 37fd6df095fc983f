#include "shell/services.h"

#include "platform/video_memory.h"
#include "shell/exit_handler.h"
#include "shell/launcher.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"

namespace tw::shell {

void InstallProgramServices() {
  TheExitChain().Clear();
  TheExitChain().Install([](int) {
    toolkit::SetTextAttr(platform::MakeAttr(7, 0));
    toolkit::ClearScreen();
    toolkit::ShowCursor();
    return -1;
  });
  InstallExitHandler();
  InstallSwapService();
}

}  // namespace tw::shell
