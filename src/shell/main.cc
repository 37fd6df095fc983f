// Tomewise, the authoring kit: the menus of the shell with the subsystems' screens behind them.
#include "compiler/single_compile_screen.h"
#include "shell/startup.h"

int main() {
  tw::shell::MenuActions main_actions;
  main_actions[6] = tw::compiler::CompileSingleChapterAction;
  tw::shell::MenuActions utility_actions;
  return tw::shell::TomewiseMain(std::move(main_actions), std::move(utility_actions));
}
