#include "music/music_editor.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "book/names.h"
#include "music/music_form.h"
#include "music/music_record.h"
#include "music/player.h"
#include "platform/files.h"
#include "shell/prompts.h"
#include "shell/utility_menu.h"
#include "toolkit/cursor.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::music {

using namespace platform::colours;

namespace {

constexpr char kMenuTitle[] = "* * *   MUSIC  EDITOR   * * *";
constexpr char kTitle[] = "* * *  MUSIC  EDITOR  * * *";

enum LoopItem { kLoopPlay = 1, kLoopSave, kLoopEdit, kLoopAbandon };

// The title screen and the file-name prompt every item starts with; empty when the user
// gave no name (Escape, or the directory picker left without a choice).
std::string AskName(bool offer_picker) {
  shell::DrawTitleScreen(kWhite, kBlue, kTitle);
  return shell::PromptFileName("MUSIC", "*.MUS", offer_picker);
}

// A file to Play, Edit or Delete: the answer with ".MUS" for its extension, drive and
// directory as typed. Empty when no such file exists, which ends the item without a word.
struct ExistingFile {
  std::string shown;  // the name as the user wrote it, with ".MUS"
  std::string path;   // where it is on this system
};
ExistingFile AskExistingFile() {
  std::string answer = AskName(true);
  if (answer.empty()) return {};
  std::string shown = book::StripExtension(answer) + ".MUS";
  std::string path = MusicPathAsTyped(answer);
  if (!platform::FileExists(path) || platform::IsDirectory(path)) return {};
  return {shown, path};
}

bool AskOverwrite() {
  toolkit::MakeWindow(17, 15, 63, 19, kYellow, kBlue, 2);
  toolkit::WriteAt(20, 16, kYellow, kBlue, "Warning - that file already exists.");
  toolkit::WriteAt(20, 18, kYellow, kBlue, "Do you want to overwrite it ( y/n) ? ");
  toolkit::GotoXY(57, 18);
  toolkit::ShowCursor();
  int key = shell::WaitKey();
  toolkit::HideCursor();
  toolkit::RemoveWindow();
  return toolkit::IsYes(key);
}

// Form, then the Play/Save/Edit/Abandon list, until the piece is saved or left.
void EditLoop(MusicRecord& record) {
  static const std::vector<std::string> kItems = {"Play", "Save", "Edit", "Abandon"};
  toolkit::PickListSettings settings;
  settings.left = 65;
  settings.top = 17;
  for (;;) {
    if (EditMusicForm(record) == toolkit::FormEnd::kAbandoned) return;
    std::string music = AssembleMusic(record);
    toolkit::PickResult pick = toolkit::PickList(kItems, 7, settings);
    if (!pick.chosen) return;
    switch (pick.index) {
      case kLoopPlay:
        toolkit::HideCursor();
        PlayMusic(music);
        break;
      case kLoopSave:
        // A piece without notes is not written, so an old file is never replaced by a bare
        // header. The file is replaced whole or not at all.
        if (!HasNotes(record)) return;
        try {
          platform::ReplaceFile(record.file_name, music + "\r\n");
          return;
        } catch (const platform::RunError&) {
          // A full or read-only disk: the notes stay in the form, and the piece may go
          // under another name (a drive or directory may be given); no name keeps this one.
          shell::ShowMessage("Error - Unable to save file.");
          std::string answer = AskName(false);
          if (!answer.empty()) {
            std::string path = MusicPathAsTyped(answer);
            if (!platform::IsDirectory(path) && (!platform::FileExists(path) || AskOverwrite())) {
              record.file_name = path;
            }
          }
        }
        break;
      case kLoopEdit: break;
      default: return;
    }
  }
}

// Create keeps every new piece in the current directory, where the player looks for it: the
// answer's drive, directory and extension are dropped and ".MUS" is added.
void CreateItem() {
  std::string answer = AskName(false);
  if (answer.empty()) return;
  std::string file = MusicFileName(answer);
  if (file == ".MUS") {  // a directory with no name in it
    shell::ShowMessage("Illegal file name " + answer);
    return;
  }
  if (!shell::IsLegalFileName(file)) return;
  // An existing file of that name in any case (song.mus for SONG.MUS) is the one replaced.
  std::string path = platform::ResolveName(file);
  if (platform::IsDirectory(path)) {
    shell::ShowMessage("Illegal file name " + file);
    return;
  }
  if (platform::FileExists(path) && !AskOverwrite()) return;
  MusicRecord record;
  record.file_name = path;
  EditLoop(record);
}

void PlayItem() {
  ExistingFile f = AskExistingFile();
  if (f.path.empty()) return;
  PlayMusic(ReadMusicLine(f.path));
}

void EditItem() {
  ExistingFile f = AskExistingFile();
  if (f.path.empty()) return;
  MusicRecord record = RecordFromMusic(ReadMusicLine(f.path));
  record.file_name = f.path;
  EditLoop(record);
}

void DeleteItem() {
  ExistingFile f = AskExistingFile();
  if (f.path.empty()) return;
  // The question's box must fit on the screen: a long name keeps its end.
  constexpr size_t kMaxShown = 80 - 2 + 1 - 4 - (sizeof " Erase " - 1) - (sizeof " (y/n) ? " - 1);
  std::string shown =
      f.shown.size() > kMaxShown ? f.shown.substr(f.shown.size() - kMaxShown) : f.shown;
  if (toolkit::AskYesNo(2, 22, kYellow, kRed, " Erase " + shown + " (y/n) ? "))
    platform::RemoveFile(f.path);
}

}  // namespace

std::string MusicPathAsTyped(std::string_view answer) {
  return platform::ResolveName(book::StripExtension(answer) + ".MUS");
}

void MusicEditor() {
  shell::RunUtilityMenu({kMenuTitle,
                         19,
                         {{"Create a Music File", CreateItem},
                          {"Play a Music File", PlayItem},
                          {"Edit a Music File", EditItem},
                          {"Delete a Music File", DeleteItem},
                          {"Return", nullptr}}});
}

}  // namespace tw::music
