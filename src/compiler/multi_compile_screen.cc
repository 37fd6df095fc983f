/*
 * Takes an author from chapter files to a compiled book, with the chapters either typed in one
 * screen at a time or read from a file list. Both ways settle the names and settings with
 * ConfigureBook, put the hypertext and font files through CheckBookFiles, and end in
 * OpenCompileWindow and then CompileInWindow, which closes the window the first one opened. While
 * chapters are typed, file names and chapter entries grow side by side, one of each per accepted
 * chapter. The file list way also uses the shared ListSettingsName(), which says where the
 * settings are written back.
 */
#include "compiler/multi_compile_screen.h"

#include <new>
#include <string>
#include <vector>

#include "book/names.h"
#include "compiler/book_setup_screens.h"
#include "compiler/chapter_fields.h"
#include "compiler/chapter_values.h"
#include "compiler/compile_progress.h"
#include "compiler/file_list.h"
#include "compiler/list_settings.h"
#include "compiler/source_checks.h"
#include "compiler/source_notes_screen.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/prompts.h"
#include "shell/screen_places.h"
#include "toolkit/cursor.h"
#include "toolkit/forms.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::compiler {

using namespace platform::colours;

namespace keys = platform::keys;
using toolkit::Form;
using toolkit::FormEnd;
using toolkit::Refresh;
using toolkit::WriteAt;

namespace {

// The 250 is part of the text, while the entry loop tests book::kMaxChapters: a change to the
// limit has to be made here too.
constexpr char kBookFull[] = "The E-Book is full: 250 chapters is the most it can hold.";

// Looks the name up without opening the file, so a file that passes can still fail when it is
// read.
bool IsReadableFile(const std::string& name) {
  std::string path = platform::ResolveName(name);
  return platform::FileExists(path) && !platform::IsDirectory(path);
}

// The chapter screen's working values (ChapterValues) carry their answers and colours over
// from one chapter to the next; the file and menu pick are cleared after each chapter.

void PrintingHelp() {
  ShowHelpBox(8, 11, 69, 13, 11, 12, {"Enter Y if the reader is allowed to print this Text file."});
}

void BookmarkHelp() {
  ShowHelpBox(9, 11, 68, 13, 11, 12, {"Enter Y to enable the BookMark feature in this Text file."});
}

// Shows one chapter form and returns how it ended. The fields are bound to v, so what is typed
// lands there directly; nothing is checked here, that is left to AcceptChapter.
FormEnd RunChapterScreen(ChapterValues& v, size_t number) {
  ClearBlack();
  shell::DrawPlainTitle(kWhite, kBlue, "* * *  COMPILE  MULTIPLE  TEXT  FILES  * * *");
  shell::DrawFormFooter(1);
  WriteAt(2, 5, kWhite, kBlack, "File Number " + std::to_string(number));
  struct Place {
    const char* label;
    int label_col, row, col;
  } places[] = {
      {"Name of TEXT file : ", 5, 8, 25},
      {"        Menu Pick : ", 5, 10, 25},
      {"            Allow Printing : ", 5, 12, 35},
      {"           Enable BookMark : ", 5, 13, 35},
      {"     Text Foreground Color : ", 5, 15, 35},
      {"     Text Background Color : ", 5, 16, 35},
      {"           Text Bold Color : ", 5, 17, 35},
      {"HyperText Foreground Color : ", 5, 19, 35},
      {"HyperText Background Color : ", 5, 20, 35},
      {"Information Bar Text color : ", 5, 22, 35},
      {"Information Background color : ", 3, 23, 35},
  };
  Form form;
  // The 11 here, in the loop and in AddRingField is the number of rows in places. Field ids start
  // at 1 and the array at 0: field 3, printing, takes its label from places[2].
  form.CreateFields(11);
  for (int id = 1; id <= 11; ++id) {
    const Place& p = places[id - 1];
    WriteAt(p.label_col, p.row, kYellow, kBlack, p.label);
    form.AddRingField(id, 11, p.col, p.row);
    form.AddMessage(id, 1, shell::kFooterRow, " F1-Help ");
  }
  form.StringField(1, v.file, std::string(50, '*'));
  form.StringField(2, v.pick, std::string(50, '*'));
  BindChapterAnswersAndColours(form, v);
  form.SetKeyHook([&](int& key, int& id, Refresh& refresh) {
    if (key != keys::kF1) return;
    // Cleared before the help opens, so that the form does not get F1 back as a key still to be
    // handled.
    key = 0;
    switch (id) {
      case 1: {
        std::string chosen;
        // The 50 matches the width of field 1's mask, so a picked path fits the field that shows
        // it. The pick changes v.file behind the form's back, hence the full refresh.
        if (shell::PickFileForField("*.*", 50, &chosen)) {
          v.file = chosen;
          refresh = Refresh::kAll;
        }
        break;
      }
      case 2:
        ShowHelpBox(
            16, 10, 62, 14, 19, 11,
            {"This entry appears on the executable menu.",
             "The first Uppercase letter used will be", "highlighted and act as a \"Hot Key\"."});
        break;
      case 3: PrintingHelp(); break;
      case 4: BookmarkHelp(); break;
      default: shell::ShowColorChart(); break;
    }
  });
  return form.Run(1);
}

// Accepts the chapter on the screen or refuses it (after any message of its own).
bool AcceptChapter(const ChapterValues& v) {
  // An empty name is refused without a message: the entry loop simply shows the screen again.
  if (v.file.empty()) return false;
  if (!shell::IsLegalFileName(v.file)) return false;
  // Comes before the test for existence, as a directory would otherwise get only the general
  // message at the end.
  if (std::string refused = CheckNotDirectory(v.file); !refused.empty()) {
    shell::ShowMessage(refused);
    return false;
  }
  bool exists = IsReadableFile(v.file);
  if (exists) {
    if (std::string refused = CheckChapterText(v.file); !refused.empty()) {
      shell::ShowMessage(refused);
      return false;
    }
    // A sound file with an empty menu pick falls through to the message below, which it shares
    // with a file that was not found.
    if (!v.pick.empty()) return true;
  }
  shell::ShowMessage("Error - incorrect filename or no Menu listing.");
  return false;
}

// Gives the hypertext and font names their extensions and checks the files; false (after the
// message) when one is refused.
bool CheckBookFiles(BookNames& names) {
  // Both files are optional, and an empty name means the book has none. A name that is given is
  // changed in place, so the caller goes on with the extended form, held to the 70 characters the
  // list settings file can store.
  if (!names.hypertext_name.empty()) {
    names.hypertext_name = book::WithExtension(names.hypertext_name, ".hyp", kBookFileNameCapacity);
    if (std::string refused = CheckHypertextFile(names.hypertext_name); !refused.empty()) {
      shell::ShowMessage(refused);
      return false;
    }
  }
  if (!names.font_name.empty()) {
    names.font_name = book::WithExtension(names.font_name, ".com", kBookFileNameCapacity);
    if (std::string refused = CheckFontFile(names.font_name); !refused.empty()) {
      shell::ShowMessage(refused);
      return false;
    }
  }
  return true;
}

// The compile window: one line saying what is going on, and on its lower frame which chapter
// the writer is at.
void OpenCompileWindow(std::string_view line) {
  toolkit::MakeWindow(1, shell::kWorkingBoxTop, 80, shell::kWorkingBoxBottom, kYellow, kRed, 2);
  toolkit::HideCursor();
  toolkit::WriteBetween(2, 79, shell::kWorkingRow, kYellow, kRed, line);
}

void ShowProgress(const ChapterProgress& p) {
  std::string text = p.step == ChapterProgress::Step::kPacking ? " Chapter " : " Writing chapter ";
  text += std::to_string(p.chapter) + " of " + std::to_string(p.count) + " ";
  // The frame row is filled again before each text, so that \" Chapter 10 of 12 \" leaves nothing
  // behind after the longer \" Writing chapter 9 of 12 \" or the other way round. Columns 1 and
  // 80, the corners, are left alone.
  toolkit::FillBox(2, shell::kWorkingBoxBottom, 79, shell::kWorkingBoxBottom, 205, kYellow, kRed);
  toolkit::WriteBetween(2, 79, shell::kWorkingBoxBottom, kYellow, kRed, text);
  platform::ThePc().Present();
}

// Runs the writer inside the open compile window and closes it. A chapter the writer refuses,
// or once the book is written the notes on the chapters that hold characters it cannot show,
// are reported once the window is gone; then the notes on the sources are offered.
void CompileInWindow(BookRequest request, const ReaderSourceFn& reader) {
  request.output_name = platform::ResolveName(request.output_name);
  // Copied before the request is moved into CompileBook, because CheckSources needs both after the
  // book is written.
  const std::vector<std::string> chapter_files = request.chapter_files;
  const std::string hypertext_name = request.hypertext_name;
  std::vector<std::string> messages;
  std::vector<SourceNote> source_notes;
  try {
    ProgressPacer pacer;
    messages = CompileBook(std::move(request), reader(), [&pacer](const ChapterProgress& p) {
      if (pacer.ShouldDraw(p, platform::ThePc().clock().Millis())) ShowProgress(p);
    });
    source_notes = CheckSources(chapter_files, hypertext_name);
  } catch (const BookRefused& e) {
    // A refusal skips CheckSources, so source_notes stays empty and the reason is the one message
    // shown.
    messages = {e.what()};
  }
  toolkit::RemoveWindow();
  toolkit::ShowCursor();
  for (const std::string& message : messages) shell::ShowMessage(message);
  OfferSourceNotes(source_notes);
  toolkit::ShowCursor();
}

// Offers to save the chapters as a file list, with the book's names and settings beside it.
void CreateFileList(const std::vector<std::string>& files,
                    const std::vector<book::ChapterEntry>& entries, const BookNames& names,
                    const book::BookSettings& settings) {
  ClearBlack();
  shell::DrawTitleScreen(kWhite, kBlue, "* * *  CREATE  A  FILELIST  * * *");
  std::string name = shell::PromptFileName("FILELIST", "*.EBL", true);
  // Leaving here, or at the test for a legal name, only skips the saving: the caller goes on to
  // compile the book.
  if (name.empty()) return;
  name = book::WithExtension(name, ".EBL", 255);
  if (!shell::IsLegalFileName(name)) return;
  WriteFileListFile(name, files, entries);
  // The name is derived just as CompileFileList derives it, so \"BOOK.EBL\" finds its \"BOOK.EBM\"
  // again.
  WriteListSettingsFile(ListSettingsFileFor(name), {names, settings});
}

}  // namespace

void CreateNewEBook(const ReaderSourceFn& reader) {
  if (std::string refused = CheckMemory(LargestFreeBlock()); !refused.empty()) {
    shell::ShowMessage(refused);
    return;
  }
  std::vector<std::string> files;
  std::vector<book::ChapterEntry> entries;
  BookNames names;
  book::BookSettings settings;
  ChapterValues values;
  if (!ConfigureBook(names, settings, true)) return;
  // Done before the first chapter screen, so that a refused hypertext or font file does not cost
  // the author any typed chapters.
  if (!CheckBookFiles(names)) return;

  for (;;) {
    if (RunChapterScreen(values, files.size() + 1) == FormEnd::kAbandoned) {
      if (files.size() < 2) return;
      // After N the code goes on below with what the screen holds, just as if the form had been
      // finished normally.
      if (AskYesNo(50, 20, " Abort Entry ?  (Y/N) ")) return;
    }
    // With two chapters or more, an empty file name means the author is done. Y compiles them; N
    // and then N drops them all; N and then Y reaches AcceptChapter, which refuses the empty name
    // silently, and the same chapter number comes up again.
    if (values.file.empty() && files.size() >= 2) {
      if (AskYesNo(42, 20, " Compile Current Entries ?  (Y/N) ")) break;
      if (!AskYesNo(42, 20, " Continue with Entries ?  (Y/N) ")) return;
    }
    if (!AcceptChapter(values)) {
      // Only the file name is dropped; the menu pick stays for the next try.
      values.file.clear();
      continue;
    }
    files.push_back(values.file.substr(0, kChapterFileNameCapacity));
    // Taken before the menu pick is cleared below, since the entry carries it. files and entries
    // must stay the same length, as position i in both describes one chapter.
    entries.push_back(values.Entry());
    values.file.clear();
    values.pick.clear();
    // The chapter table holds 250 entries: a full book goes on to be compiled.
    if (files.size() == static_cast<size_t>(book::kMaxChapters)) {
      shell::ShowMessage(kBookFull);
      break;
    }
    if (!AskYesNo(50, 20, " Add Another ?  (Y/N) ")) break;
  }

  names.output_name = book::WithExtension(names.output_name, ".EXE", kOutputNameCapacity);
  // Answering N to \"Add Another\" after the first chapter ends up here, and that entry is not
  // kept.
  if (files.size() < 2) {
    shell::ShowMessage("For one Text file please use Single Chapter option.");
    return;
  }
  if (AskYesNo(10, 20, " Do you want to create a FILELIST for later editing?  (Y/N) ")) {
    CreateFileList(files, entries, names, settings);
  }
  shell::DrawTitleScreen(kWhite, kBlue, "* * *  COMPILING  FILES  * * *");
  OpenCompileWindow("Compiling and Compressing Files. Please wait...");
  // The last value is false because AcceptChapter has already put each chapter through
  // CheckChapterText; a file list passes true, its chapters not having been checked yet.
  CompileInWindow(
      {names.output_name, files, entries, settings, names.hypertext_name, names.font_name, false},
      reader);
}

void CompileFileList(const ReaderSourceFn& reader) {
  // The name outlives this call. Left uncleared, a list without a settings file could have its
  // settings written over those of the list compiled before it.
  ListSettingsName().clear();
  ClearBlack();
  shell::DrawTitleScreen(kWhite, kBlue, "* * *  RETRIEVE  A  FILELIST  * * *");
  std::string list_name = shell::PromptFileName("FILELIST", "*.EBL", true);
  if (list_name.empty()) return;
  list_name = book::WithExtension(list_name, ".EBL", 255);
  if (!shell::IsLegalFileName(list_name) || !shell::FileMustExist(list_name)) return;
  if (!IsReadableFile(list_name)) {
    shell::ShowMessage(shell::NotFoundText(list_name));
    return;
  }
  std::string settings_name = ListSettingsFileFor(list_name);
  if (IsReadableFile(settings_name)) ListSettingsName() = settings_name;

  BookNames names;
  book::BookSettings settings;
  if (!ConfigureBook(names, settings, false)) {
    shell::ShowMessage("FILELIST compilation aborted");
    return;
  }
  toolkit::HideCursor();
  // Written before the checks below, so what was configured is kept even when the compile is then
  // refused. The names go in before CheckBookFiles and WithExtension change them.
  if (!ListSettingsName().empty()) WriteListSettingsFile(ListSettingsName(), {names, settings});
  shell::DrawTitleScreen(kWhite, kBlue, "* * *  COMPILE  A  FILELIST  * * *");
  if (names.output_name.empty()) {
    shell::ShowMessage("No Executable file named.");
    return;
  }
  if (!CheckBookFiles(names)) return;
  names.output_name = book::WithExtension(names.output_name, ".EXE", kOutputNameCapacity);

  FileList list = ReadFileListFile(list_name);
  if (!list.ok()) {
    shell::ShowMessage(list.error);
    return;
  }
  OpenCompileWindow("Compiling the list. Please wait...");
  // The writer checks each chapter as it reads it for packing, before the book is begun, so
  // every file is read once; a chapter that fails stops the compile with the check's message.
  CompileInWindow({names.output_name, list.chapter_files, list.chapter_entries, settings,
                   names.hypertext_name, names.font_name, true},
                  reader);
}

// The function itself is handed over, not its result: the reader is fetched only when
// CompileInWindow calls it, inside the try block.
void CreateNewEBook() { CreateNewEBook(RunningKitReader); }
void CompileFileList() { CompileFileList(RunningKitReader); }

}  // namespace tw::compiler
