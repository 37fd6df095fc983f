#pragma once
// The chapter editor: a text file edited in the window between the header line (row 1) and
// the function-key bar (row 25), saved with F2 or F10, left with F9 without saving.
#include <cstdint>
#include <string>

namespace tw::editor {

// Edits the named file (a name that passed the legal-name check); returns when the author
// leaves the editor.
void EditTextFile(const std::string& name);

// The main menu's "create/Edit Chapter ": asks for the file's name and edits it.
void CreateEditChapter();

// The count of status calls behind the header's clock, kept for the run of the program: the
// clock is drawn again on the call that finds it at 2500 or more. Once drawn it is also drawn
// again on the first call after its minute has passed, so that it stays right while the editor
// sleeps between keys instead of looking at the keyboard all the time.
struct EditorClockCounter {
  uint16_t calls = 2500;
  int shown_minute = -1;  // the minute of the day last drawn; -1 none yet
};

}  // namespace tw::editor
