#include "editor/edit_text_file.h"

#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

#include "book/names.h"
#include "book/text_file.h"
#include "editor/editor_component.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/help_menu.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"

namespace tw::editor {

using namespace platform::colours;

namespace keys = platform::keys;
using platform::Console;

namespace {
// The editor's own lines around the component's window: the header line on row 1 (the help
// key, the title, the clock and the lock lamps) and the function-key bar on row 25.
constexpr int kHeaderRow = 1;
constexpr int kKeyBarRow = 25;
constexpr int kClockColumn = 65;
constexpr int kLampsColumn = 72;

constexpr std::string_view kKeyBar =
    "  F2-Save F3-Indent F4-HideBlk F5-Copy F6-Move F7-Beg F8-End F9-Abort F10-Quit  ";

void DrawKeyBar() {
  toolkit::WriteAt(1, kKeyBarRow, kYellow, kBlack, kKeyBar);
  static constexpr struct {
    int col;
    const char* name;
  } kNames[] = {{3, "F2"},  {11, "F3"}, {21, "F4"}, {32, "F5"}, {40, "F6"},
                {48, "F7"}, {55, "F8"}, {62, "F9"}, {71, "F10"}};
  for (const auto& n : kNames) toolkit::WriteAt(n.col, kKeyBarRow, kYellow, kRed, n.name);
}

void DrawFrame() {
  toolkit::WriteAt(1, kHeaderRow, kYellow, kBlue, std::string(80, ' '));
  toolkit::WriteAt(2, kHeaderRow, kYellow, kRed, "F1");
  toolkit::WriteAt(4, kHeaderRow, kYellow, kBlue, "-Help");
  toolkit::WriteAt(28, kHeaderRow, kWhite, kBlue, "* * *   EDITOR   * * *");
  DrawKeyBar();
}

// The clock and the lock lamps of the header line.
void ShowClockAndLamps(int changed, uint8_t lock_flags) {
  EditorClockCounter& counter = platform::ThePc().Local<EditorClockCounter>();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int minute = local.tm_hour * 60 + local.tm_min;
  bool draw = counter.shown_minute >= 0 && counter.shown_minute != minute;
  if (counter.calls < 2500) {
    ++counter.calls;
  } else {
    counter.calls = 0;
    draw = true;
  }
  if (draw) {
    char clock[8];
    std::snprintf(clock, sizeof(clock), " %02d:%02d ", local.tm_hour, local.tm_min);
    toolkit::WriteAt(kClockColumn, kHeaderRow, kYellow, kBlue, clock);
    counter.shown_minute = minute;
  }
  if (changed == 1) {
    std::string lamps = (lock_flags & Console::kCapsLock) != 0 ? "CL" : "  ";
    lamps += (lock_flags & Console::kNumLock) != 0 ? " NL" : "   ";
    lamps += (lock_flags & Console::kScrollLock) != 0 ? " SL" : "   ";
    toolkit::WriteAt(kLampsColumn, kHeaderRow, kYellow, kBlue, lamps);
  }
}

// Ctrl-K A: the text saved under a name asked for, which it keeps from then on; true when the
// file was written. The way out after a save that failed (a directory gone, a file made
// read-only): the text goes to another place.
bool SaveAs(EditorComponent& editor) {
  while (true) {
    std::string name = editor.AskSaveName();
    while (!name.empty() && name.back() == ' ') name.pop_back();
    editor.Show();
    if (name.empty()) return false;
    if (!shell::IsLegalFileName(name)) continue;
    const std::string path = platform::ResolveName(name);
    if (platform::IsDirectory(path)) {
      shell::ShowMessage(book::DirectoryInPlaceOfText(name));
      continue;
    }
    if (path != platform::ResolveName(editor.name()) && platform::FileExists(path)) {
      const int answer = editor.AskKey("File exists. Overwrite (Y/N)? ");
      editor.Show();
      if (answer != 'y' && answer != 'Y') continue;
    }
    toolkit::WriteAt(1, kKeyBarRow, kYellow, kRed, toolkit::CenterText("Saving File...", 80));
    platform::ThePc().Present();
    const bool saved = editor.SaveAs(name) == 0;
    if (!saved) shell::ShowMessage("Error - Unable to save file.");
    DrawKeyBar();
    editor.Show();
    return saved;
  }
}

// true when the file was written.
bool Save(EditorComponent& editor) {
  toolkit::WriteAt(1, kKeyBarRow, kYellow, kRed, toolkit::CenterText("Saving File...", 80));
  platform::ThePc().Present();
  const bool saved = editor.Save(false) == 0;
  if (!saved) shell::ShowMessage("Error - Unable to save file.");
  DrawKeyBar();
  return saved;
}

void Leave() {
  toolkit::SetTextColors(kLightGray, kBlack);
  toolkit::ClearScreen();
}

// Whether a file of this name could be made: made with no file of the name there, and removed.
bool CanCreate(const std::string& path) {
  try {
    { platform::File probe(path, platform::File::Mode::kCreate); }
    platform::RemoveFile(path);
    return true;
  } catch (const platform::RunError&) {
    return false;
  }
}
}  // namespace

void EditTextFile(const std::string& name) {
  // Ctrl-C is a key in every screen of the session, the help and the messages included: a
  // break there would throw away the text.
  CtrlCIsAKey ctrl_c_is_a_key;
  EditorComponent editor;
  std::vector<int> exit_keys = {keys::kF1, keys::kF2, keys::kF3, keys::kF4, keys::kF5,
                                keys::kF6, keys::kF7, keys::kF8, keys::kF9, keys::kF10};
  const int ready = editor.Initialise(kBufferSize, 1, kHeaderRow + 1, 80, kKeyBarRow - 1, exit_keys,
                                      ShowClockAndLamps);
  if (ready != 0) {
    shell::ShowMessage(ready == 1 ? "Insufficient heap space for text buffer"
                                  : "Unknown load error");
    Leave();
    return;
  }
  const int loaded = editor.Load(name);
  std::string refusal;
  if (loaded == 1) {
    if (!CanCreate(platform::ResolveName(name)))
      refusal = book::MessageWithName("Illegal file name ", name, "");
  } else if (loaded == 2) {
    refusal = "Insufficient text buffer size";
  } else if (loaded != 0) {
    // A directory is a slip of the name: it is said so, as the compiles say it.
    const bool directory = platform::IsDirectory(platform::ResolveName(name));
    refusal = directory ? book::DirectoryInPlaceOfText(name) : "Unknown read error";
  }
  if (!refusal.empty()) {
    shell::ShowMessage(refusal);
    editor.Release();
    Leave();
    return;
  }
  editor.Show();
  DrawFrame();
  std::string pending;
  for (bool editing = true; editing;) {
    const int result = editor.Edit(pending);
    pending.clear();
    switch (result) {
      case 0:  // the help puts the screen back as it was, clock and lamps included
        shell::ShowHelpMenu();
        editor.Show();
        break;
      case 1: Save(editor); break;
      case 2: pending = "\x11I"; break;  // Ctrl-Q I: indent mode
      case 3: pending = "\x0BH"; break;  // Ctrl-K H: hide the block
      case 4:
        pending =
            "\x0B"
            "C";
        break;                           // Ctrl-K C: copy the block
      case 5: pending = "\x0BV"; break;  // Ctrl-K V: move the block
      case 6:
        pending =
            "\x0B"
            "B";
        break;                           // Ctrl-K B: the block's beginning
      case 7: pending = "\x0BK"; break;  // Ctrl-K K: the block's end
      case 8: editing = false; break;
      case EditorComponent::kSaveAsKey: SaveAs(editor); break;
      default:  // F10, Ctrl-K D; after a failed save the text stays, for Ctrl-K A, Ctrl-K W or F9
        editing = !Save(editor);
        break;
    }
  }
  editor.Release();
}

void CreateEditChapter() {
  toolkit::SetTextColors(toolkit::TextAttr() & 0x0F, kBlack);
  toolkit::ClearScreen();
  shell::DrawTitleScreen(kWhite, kBlue, "* * *  EDIT  A  TEXT  FILE  * * *");
  const std::string name = shell::PromptFileName("TEXT", "*.*", true);
  toolkit::HideCursor();
  if (name.empty()) return;
  if (!shell::IsLegalFileName(name)) return;
  EditTextFile(name);
}

}  // namespace tw::editor
