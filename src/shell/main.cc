// Tomewise, the authoring kit: the menus of the shell with the subsystems' screens behind them.
#include "shell/startup.h"

int main() {
  tw::shell::MenuActions main_actions;
  tw::shell::MenuActions utility_actions;
  return tw::shell::TomewiseMain(std::move(main_actions), std::move(utility_actions));
}
