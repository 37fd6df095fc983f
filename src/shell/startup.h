#pragma once
// Tomewise's start-up, its logo and splash, the main and utilities menus and their dispatch.
#include <functional>
#include <map>
#include <string>

#include "toolkit/menu.h"

namespace tw::shell {

// The menu items' actions that live in the subsystems, by item number; main fills them in,
// so the shell depends on no subsystem. An item without an action returns to its menu at once.
using MenuActions = std::map<int, std::function<void()>>;

struct KitOptions {
  std::string self_path;  // the file the self-check reads: the running program's own
  MenuActions main_actions;
  MenuActions utility_actions;
};

// The whole run of the authoring program inside the current Pc; returns the exit code.
int RunKit(const KitOptions& options);
int TomewiseMain(MenuActions main_actions, MenuActions utility_actions);

void ShowLogo();
void ShowSplash();
// The row-25 notice, rebuilt from its two scrambled tables.
std::string NoticeText();
void DrawNoticeLine();

toolkit::MenuRecord MainMenu();
toolkit::MenuRecord UtilitiesMenu();

// The menu actions that stand on their own.
void ShowInformation();
void ViewCompiledBook();
void EditChapterAction();

}  // namespace tw::shell
