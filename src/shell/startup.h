#pragma once
// Tomewise's start-up, its logo and splash, and its menus. A menu is one table of items, each
// its label, its hot letter and its action; the table makes both the menu on the screen and
// what each choice does. The tables themselves are the program's (the subsystems' actions live
// above the shell).
#include <functional>
#include <string>
#include <vector>

#include "toolkit/menu.h"

namespace tw::shell {

// One menu item. An item without an action (a part of the kit not built yet) returns to its
// menu at once.
struct MenuItem {
  std::string label;
  char hot = ' ';  // the capital of the label that chooses it
  std::function<void()> action;
};

// A menu of the kit: its second heading under the kit's name, its items (the last one, "Quit",
// leaves the menu; its action is not run) and how many go on a line.
struct KitMenu {
  std::string heading;
  std::vector<MenuItem> items;
  int items_per_line = 1;
};

// The menu as the toolkit draws it.
toolkit::MenuRecord MenuRecordOf(const KitMenu& menu);
// Runs a menu until its last item is chosen, each choice's action in turn; the highlight is
// remembered from one run of the same menu (by its heading) to the next in this program.
void RunMenu(const KitMenu& menu);

struct KitOptions {
  std::string self_path;  // the file the self-check reads: the running program's own
  KitMenu main_menu;
};

// The run of the authoring program inside a program host: self-check, logo, splash, the main
// menu until Quit; returns the exit code.
int RunKit(const KitOptions& options);

void ShowLogo();
void ShowSplash();
// The row-25 notice, rebuilt from its two scrambled tables.
std::string NoticeText();
void DrawNoticeLine();

// Where the information book tmwinfo.exe is for a program in program_dir (ending in its
// separator): beside the program, else in an installed copy's share/tomewise beside its bin
// directory; empty when neither holds it.
std::string InformationBookPath(const std::string& program_dir);

// The menu actions that belong to the shell.
void ShowInformation();
void ViewCompiledBook();

}  // namespace tw::shell
