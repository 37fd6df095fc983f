#pragma once
// The kit's two menus, each one table of label, hot letter and action. Items whose part of the
// kit is not built yet have no action and return to their menu at once.
#include "shell/startup.h"

namespace tw::programs {

shell::KitMenu MainMenu();
shell::KitMenu UtilitiesMenu();

}  // namespace tw::programs
