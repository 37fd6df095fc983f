/*
 * Builds the kit's menus as plain values that tie each choice to the screen or tool it starts. The
 * main menu reaches the utilities menu through an action that builds that table and runs it when
 * chosen.
 */
#include "programs/kit_menus.h"

#include "compiler/multi_compile_screen.h"
#include "compiler/single_compile_screen.h"
#include "editor/edit_text_file.h"
#include "fonts/font_viewer.h"
#include "formatter/format_screen.h"
#include "hypertext/hypertext_utility.h"
#include "music/music_editor.h"
#include "voice/voice_utility.h"

namespace tw::programs {

// Each hot letter is the first capital in its label, hence the small c in "create/Edit Chapter "
// for E; a new item needs a letter its menu does not use yet.
shell::KitMenu MainMenu() {
  return {"Main Menu",
          {
              {"Information ", 'I', shell::ShowInformation},
              {"create/Edit Chapter ", 'E', editor::CreateEditChapter},
              {"Create New E-Book ", 'C', [] { compiler::CreateNewEBook(); }},
              {"compile a File List ", 'F', [] { compiler::CompileFileList(); }},
              {"View Compiled E-Book ", 'V', shell::ViewCompiledBook},
              {"compile Single Chapter ", 'S', compiler::CompileSingleChapterAction},
              {"Utilities Menu ", 'U', [] { shell::RunMenu(UtilitiesMenu()); }},
              {"Quit", 'Q', nullptr},
          },
          2};
}

// The same rule gives "fOnt File Viewer " its O.
shell::KitMenu UtilitiesMenu() {
  return {"Utilities Menu",
          {
              {"HyperText Utilities ", 'H', hypertext::HypertextUtility},
              {"Create a Music File ", 'C', music::MusicEditor},
              {"format a Text File ", 'T', formatter::FormatTextFile},
              {"fOnt File Viewer ", 'O', [] { fonts::FontViewer(); }},
              {"WAV File Converter ", 'W', voice::VoiceUtility},
              {"Quit", 'Q', nullptr},
          },
          1};
}

}  // namespace tw::programs
