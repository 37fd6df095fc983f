/*
 * Asks for two file names, two margins and a justify flag in one form, then has ReflowText write
 * the re-margined file. The form's fields edit the members of one FormatParameters in place, so
 * the answers are read from it once the form has ended. The F1 hook works on the same struct,
 * which lets the file picker fill in the input name while the form runs. A name check that fails
 * returns before ReflowText is called.
 */
#include "formatter/format_screen.h"

#include <cstdint>
#include <string>

#include "book/names.h"
#include "formatter/reflow.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/prompts.h"
#include "shell/screen_places.h"
#include "toolkit/cursor.h"
#include "toolkit/forms.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::formatter {

using namespace platform::colours;

namespace {
namespace keys = platform::keys;
using toolkit::WriteAt;

constexpr size_t kNameWidth = 44;
// The names hold more than their fields show: ".FMT" may lengthen a typed name.
constexpr size_t kNameCapacity = 60;

struct Label {
  int col, row;
  const char* text;
};
// Entry i belongs to field i + 1, and the form takes the field's row from it too, so the order
// must match the field ids.
constexpr Label kLabels[5] = {
    {6, 6, "   Name of Input Text file : "},
    {6, 8, "  Name of Output Text file : "},
    {1, 10, "                             Left Margin :"},
    {1, 12, "                            Right Margin :"},
    {1, 14, "            Justify Text between Margins :"},
};

// A right margin of 0 means shifting without re-flow: with these defaults ReflowText puts one
// space before each non-empty line. The flag is a string because a string field edits it.
struct FormatParameters {
  std::string input_name;
  std::string output_name;
  uint8_t left = 1;
  uint8_t right = 0;
  std::string justify = "N";
};

// A help box in black on light grey, its lines from (text_col, first_row) down; any key but a
// mouse movement closes it.
template <size_t N>
void HelpBox(int x1, int y1, int x2, int y2, int text_col, int first_row,
             const char* const (&lines)[N]) {
  toolkit::MakeWindow(x1, y1, x2, y2, kBlack, kLightGray, 2);
  // The box is not sized from N: three lines from row 11 fill rows 11 to 13 between borders on
  // rows 10 and 14, so a longer text needs a larger y2 from its caller.
  for (size_t i = 0; i < N; ++i)
    WriteAt(text_col, first_row + static_cast<int>(i), kBlack, kLightGray, lines[i]);
  shell::WaitKey();
  toolkit::RemoveWindow();
}

void ShowFieldHelp(int field, FormatParameters& p, toolkit::Refresh& refresh) {
  switch (field) {
    case 1: {
      // A picked path must fit the field it is shown in: the form shows and edits that width.
      std::string chosen;
      if (!shell::PickFileForField("*.*", kNameWidth, &chosen)) return;
      p.input_name = chosen;
      // The name changed outside the form's own editing, so the form is told to redraw; the help
      // boxes change no value and leave refresh alone.
      refresh = toolkit::Refresh::kAll;
      break;
    }
    case 2: {
      static constexpr const char* kLines[] = {
          " This file will have the extension .FMT added to it",
          " and will be in the current directory unless a path ", " is defined. "};
      HelpBox(10, 10, 68, 14, 13, 11, kLines);
      break;
    }
    case 3: {
      static constexpr const char* kLines[] = {
          "This defines the starting column of the text, if a Right Margin",
          "has also been defined. If the Right Margin is set at 0, this",
          "defines the number of spaces which will be added to the existing", "left margin."};
      HelpBox(5, 9, 73, 14, 8, 10, kLines);
      break;
    }
    case 4: {
      static constexpr const char* kLines[] = {
          "This defines the Right Margin. If it is set at 0, the text will be",
          "moved rightwards by the number of spaces defined by Left Margin."};
      HelpBox(4, 10, 74, 13, 7, 11, kLines);
      break;
    }
    case 5: {
      static constexpr const char* kLines[] = {
          "If a Right Margin has been defined, a Y in this box will format",
          "the text so that it is both right and left justified."};
      HelpBox(5, 10, 72, 13, 8, 11, kLines);
      break;
    }
    default: break;
  }
}

toolkit::FormEnd RunParameterForm(FormatParameters& p) {
  toolkit::SetTextColors(toolkit::TextAttr() & 0x0F, kBlack);
  toolkit::ClearScreen();
  shell::DrawPlainTitle(kWhite, kBlue, "* * *  FORMAT  PARAMETERS  * * *");
  for (const Label& l : kLabels) WriteAt(l.col, l.row, kYellow, kBlack, l.text);
  shell::DrawFormFooter(1);

  toolkit::Form form;
  // Up and Left go to the field before, Down and Right to the one after.
  form.arrows_change_field = true;
  form.CreateFields(5);
  constexpr int kColumns[5] = {36, 36, 44, 44, 44};
  for (int id = 1; id <= 5; ++id) {
    form.AddRingField(id, 5, kColumns[id - 1], kLabels[id - 1].row);
    form.AddMessage(id, 1, shell::kFooterRow, " F1-Help ");
  }
  const std::string wide(kNameWidth, '*');
  form.StringField(1, p.input_name, wide);
  form.StringField(2, p.output_name, wide);
  // The right margin may be 0, which turns the re-flow off. Then kMaxShift caps the left one: 60
  // passes the form but shifts lines by 50 spaces.
  form.ByteField(3, p.left, "##", 1, 70);
  form.ByteField(4, p.right, "##", 0, 80);
  form.StringField(5, p.justify, "!");
  form.SetKeyHook([&](int& key, int& field, toolkit::Refresh& refresh) {
    if (key != keys::kF1) return;
    key = 0;
    ShowFieldHelp(field, p, refresh);
  });
  toolkit::FormEnd end = form.Run(1);
  form.Dispose();
  return end;
}

}  // namespace

void FormatTextFile() {
  FormatParameters p;
  if (RunParameterForm(p) == toolkit::FormEnd::kAbandoned) return;
  const bool justify = p.justify == "Y";
  // Tested before the extension is added, after which an output name left blank may no longer look
  // empty.
  if (p.input_name.empty() || p.output_name.empty()) return;
  // A name that fills its field has 44 characters, 48 with the extension, so the capacity of 60
  // holds it. The checks below then see the name that will be written.
  p.output_name = book::WithExtension(p.output_name, ".FMT", kNameCapacity);
  if (!shell::IsLegalFileName(p.output_name) || !shell::IsLegalFileName(p.input_name)) return;
  if (!shell::FileMustExist(p.input_name)) return;
  // A directory where a file belongs is a slip of the name, told as for any name that cannot
  // be used, not a failure that ends the program.
  const std::string input_path = platform::ResolveName(p.input_name);
  const std::string output_path = platform::PathOfName(p.output_name);
  if (platform::IsDirectory(input_path)) {
    shell::ShowMessage(shell::NotFoundText(p.input_name));
    return;
  }
  if (platform::IsDirectory(output_path)) {
    shell::ShowMessage(book::MessageWithName("Illegal file name ", p.output_name, ""));
    return;
  }

  shell::DrawTitleScreen(kWhite, kBlue, "* * *  FORMATTING  A  TEXT  FILE  * * *");
  toolkit::MakeWindow(1, shell::kWorkingBoxTop, 80, shell::kWorkingBoxBottom, kYellow, kRed, 2);
  toolkit::HideCursor();
  toolkit::WriteBetween(2, 79, shell::kWorkingRow, kYellow, kRed,
                        "Formatting File. Please wait...");
  // The re-flow runs to its end before returning, so the waiting box has to reach the display
  // first.
  platform::ThePc().Present();
  // Left 5 and right 60 give lines of 60 - 5 + 1 = 56 characters behind an indent of 4.
  ReflowText(input_path, output_path, p.left, p.right, justify);
  toolkit::RemoveWindow();
  toolkit::ShowCursor();
}

}  // namespace tw::formatter
