#include "shell/help_menu.h"

namespace tw::shell {

// Not built yet: F1 returns to the editor at once.
void ShowHelpMenu() {}

}  // namespace tw::shell
