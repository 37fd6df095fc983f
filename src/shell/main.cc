// Tomewise, the authoring kit: the menus of the shell with the subsystems' screens behind them.
#include "compiler/multi_compile_screen.h"
#include "compiler/single_compile_screen.h"
#include "music/music_editor.h"
#include "shell/startup.h"

int main() {
  tw::shell::MenuActions main_actions;
  main_actions[3] = [] { tw::compiler::CreateNewEBook(); };
  main_actions[4] = [] { tw::compiler::CompileFileList(); };
  main_actions[6] = tw::compiler::CompileSingleChapterAction;
  tw::shell::MenuActions utility_actions;
  utility_actions[2] = tw::music::MusicEditor;
  return tw::shell::TomewiseMain(std::move(main_actions), std::move(utility_actions));
}
