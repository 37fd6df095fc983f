#pragma once
// Tomewise's start-up, its logo and splash, the main and utilities menus and their dispatch.
#include <string>

#include "toolkit/menu.h"

namespace tw::shell {

struct KitOptions {
  std::string self_path;  // the file the self-check reads: the running program's own
};

// The whole run of the authoring program inside the current Pc; returns the exit code.
int RunKit(const KitOptions& options);
int TomewiseMain();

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
