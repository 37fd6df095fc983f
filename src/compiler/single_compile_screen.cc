#include "compiler/single_compile_screen.h"

#include <cstdint>
#include <string>
#include <vector>

#include "book/names.h"
#include "compiler/chapter_fields.h"
#include "compiler/chapter_values.h"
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

namespace {
namespace keys = platform::keys;
using toolkit::WriteAt;

constexpr int kFieldColumn = 36;
constexpr size_t kFieldWidth = 44;
constexpr size_t kOutputCapacity = 60;
constexpr size_t kSideFileCapacity = 70;

struct Label {
  int col, row;
  const char* text;
};
constexpr Label kLabels[13] = {
    {5, 5, "   Name of EXECUTABLE file : "},      {5, 7, "         Name of TEXT file : "},
    {5, 9, "            Allow Printing : "},      {5, 10, "           Enable Bookmark : "},
    {5, 12, "     Text Foreground Color : "},     {5, 13, "     Text Background Color : "},
    {5, 14, "           Text Bold Color : "},     {5, 16, "HyperText Foreground Color : "},
    {5, 17, "HyperText Background Color : "},     {5, 19, "Information Bar Text color : "},
    {2, 20, "Information Background color : "},   {1, 22, "Name of compiled HYPERTEXT file : "},
    {1, 23, "                  Font Filename :"},
};

// A framed help line in black on light grey; any key but a mouse movement closes it.
void HelpBox(int x1, int y1, int x2, int y2, int text_col, const char* text) {
  toolkit::MakeWindow(x1, y1, x2, y2, kBlack, kLightGray, 2);
  WriteAt(text_col, y1 + 1, kBlack, kLightGray, text);
  shell::WaitKey();
  toolkit::RemoveWindow();
}

bool Refuse(const std::string& message) {
  if (message.empty()) return false;
  shell::ShowMessage(message);
  return true;
}

// A directory named where a file belongs (the text, the book, a side file): its refusal, or ""
// when there is none.
std::string DirectoryInPlaceOfFile(const SingleCompileNames& names, const std::string& text_name) {
  if (std::string refused = CheckNotDirectory(text_name); !refused.empty()) return refused;
  const std::string output = book::WithExtension(names.output_name, ".EXE", kOutputCapacity);
  if (std::string refused = CheckOutputName(platform::PathOfName(output)); !refused.empty())
    return refused;
  auto is_directory = [](const std::string& name) {
    return platform::IsDirectory(platform::ResolveName(name));
  };
  if (!names.hypertext_name.empty()) {
    const std::string file = book::WithExtension(names.hypertext_name, ".hyp", kSideFileCapacity);
    if (is_directory(file)) return CheckHypertextFile(file);
  }
  if (!names.font_name.empty()) {
    const std::string file = book::WithExtension(names.font_name, ".com", kSideFileCapacity);
    if (is_directory(file)) return CheckFontFile(file);
  }
  return "";
}
}  // namespace

void CompileSingleChapter(SingleCompileNames& names, const ReaderSource& reader) {
  if (Refuse(CheckMemory(LargestFreeBlock()))) return;
  ChapterValues v;
  std::string& text_name = v.file;

  auto run_form = [&] {
    toolkit::SetTextColors(toolkit::TextAttr() & 0x0F, kBlack);
    toolkit::ClearScreen();
    shell::DrawPlainTitle(kWhite, kBlue, "* * *  COMPILE  A  TEXT  FILE  * * *");
    for (const Label& l : kLabels) WriteAt(l.col, l.row, kYellow, kBlack, l.text);
    shell::DrawFormFooter(1);

    toolkit::Form form;
    form.CreateFields(13);
    for (int id = 1; id <= 13; ++id) {
      form.AddRingField(id, 13, kFieldColumn, kLabels[id - 1].row);
      form.AddMessage(id, 1, shell::kFooterRow, "F1 - Help ");
    }
    const std::string wide(kFieldWidth, '*');
    form.StringField(1, names.output_name, wide);
    form.StringField(2, text_name, wide);
    BindChapterAnswersAndColours(form, v);
    form.StringField(12, names.hypertext_name, wide);
    form.StringField(13, names.font_name, wide);
    form.SetKeyHook([&](int& key, int& field, toolkit::Refresh& refresh) {
      if (key != keys::kF1) return;
      key = 0;
      // A picked path must fit the field it is shown in, not only the name's capacity: the
      // form shows and edits the field's width alone.
      auto pick = [&](std::string& var, const char* mask) {
        std::string chosen;
        if (!shell::PickFileForField(mask, kFieldWidth, &chosen)) return;
        var = chosen;
        refresh = toolkit::Refresh::kAll;
      };
      switch (field) {
        case 1:
          HelpBox(13, 11, 64, 13, 16, "The extension .EXE will be added automatically.");
          break;
        case 2: pick(text_name, "*.*"); break;
        case 3:
          HelpBox(8, 11, 69, 13, 11, "Enter Y if the reader is allowed to print this Text file.");
          break;
        case 4:
          HelpBox(9, 11, 68, 13, 11, "Enter Y to enable the BookMark feature in this Text file.");
          break;
        case 12: pick(names.hypertext_name, "*.hyp"); break;
        case 13: pick(names.font_name, "*.com"); break;
        default: shell::ShowColorChart(); break;
      }
    });
    toolkit::FormEnd end = form.Run(1);
    form.Dispose();
    return end;
  };

  for (;;) {
    if (run_form() == toolkit::FormEnd::kAbandoned) return;
    if (text_name.empty() || names.output_name.empty()) return;
    if (!shell::IsLegalFileName(names.output_name) || !shell::IsLegalFileName(text_name)) return;
    if (!shell::FileMustExist(text_name)) return;
    // A directory where a file belongs is a slip of the name: the form comes back with
    // everything as typed, for the name to be put right.
    std::string refused = DirectoryInPlaceOfFile(names, text_name);
    if (refused.empty()) break;
    shell::ShowMessage(refused);
  }
  std::string text_path = platform::ResolveName(text_name);
  if (Refuse(CheckChapterText(text_path))) return;
  bool with_hypertext = !names.hypertext_name.empty();
  if (with_hypertext) {
    names.hypertext_name =
        (book::StripExtension(names.hypertext_name) + ".hyp").substr(0, kSideFileCapacity);
    if (Refuse(CheckHypertextFile(names.hypertext_name))) return;
  }
  bool with_font = !names.font_name.empty();
  if (with_font) {
    names.font_name = (book::StripExtension(names.font_name) + ".com").substr(0, kSideFileCapacity);
    if (Refuse(CheckFontFile(names.font_name))) return;
  }
  names.output_name = (book::StripExtension(names.output_name) + ".EXE").substr(0, kOutputCapacity);

  // A book of one chapter has no menu, so the entry's menu line stays empty.
  book::ChapterEntry entry = v.Entry();

  shell::DrawTitleScreen(kWhite, kBlue, "* * *  COMPILING  A  FILE  * * *");
  toolkit::MakeWindow(1, shell::kWorkingBoxTop, 80, shell::kWorkingBoxBottom, kYellow, kRed, 2);
  toolkit::HideCursor();
  toolkit::WriteBetween(2, 79, shell::kWorkingRow, kYellow, kRed, "Compiling File. Please wait...");
  platform::ThePc().Present();

  BookRequest request;
  request.output_name = platform::PathOfName(names.output_name);
  request.chapter_files = {text_path};
  request.chapter_entries = {entry};
  if (with_hypertext) request.hypertext_name = platform::ResolveName(names.hypertext_name);
  if (with_font) request.font_name = platform::ResolveName(names.font_name);
  const std::string hypertext_name = with_hypertext ? names.hypertext_name : "";
  std::vector<std::string> notes;
  std::vector<SourceNote> source_notes;
  try {
    notes = CompileBook(std::move(request), reader);
    source_notes = CheckSources({text_name}, hypertext_name);
  } catch (const BookRefused& refused) {
    toolkit::RemoveWindow();
    shell::ShowMessage(refused.what());
    toolkit::ShowCursor();
    return;
  }
  toolkit::RemoveWindow();
  // The book is written; what the chapter holds that it cannot show is told afterwards, and
  // what its marks and the hypertext will not do as meant is offered after that.
  for (const std::string& note : notes) shell::ShowMessage(note);
  OfferSourceNotes(source_notes);
  toolkit::ShowCursor();
}

void CompileSingleChapterAction() {
  // The names stay from one compile to the next in a run of the kit.
  CompileSingleChapter(platform::ThePc().Local<SingleCompileNames>(), RunningKitReader());
}

}  // namespace tw::compiler
