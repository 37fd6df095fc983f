/*
 * Edits one hypertext entry in a full-screen form and asks the utility's yes/no questions.
 * EntryForm ties the caller's EntryFormValues to a word field and sixteen line fields, and its key
 * hook turns F1 into the help window for the field being edited. The help windows share one
 * routine that draws a box, waits for a key and removes the box again. Nothing is validated or
 * saved here: the caller gets the end code and decides what to do with the values.
 */
#include "hypertext/entry_form.h"

#include <algorithm>
#include <initializer_list>

#include "platform/keys.h"
#include "shell/prompts.h"
#include "shell/screen_places.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::hypertext {

using namespace platform::colours;

namespace keys = platform::keys;
using toolkit::WriteAt;

namespace {

// Field 1 is the button word, fields 2 to 17 text lines 1 to 16.
constexpr int kWordField = 1, kFirstLineField = 2, kFieldCount = 1 + kMaxTextLines;

constexpr int kHelpFg = kYellow, kHelpBg = kRed;

// Lines go down from the row below the top border and are neither wrapped nor counted against y2,
// so the caller must size the box to its text.
void ShowHelp(int x1, int y1, int x2, int y2, int col,
              std::initializer_list<std::string_view> lines) {
  toolkit::MakeWindow(x1, y1, x2, y2, kHelpFg, kHelpBg, 2);
  int row = y1 + 1;
  for (std::string_view line : lines) WriteAt(col, row++, kHelpFg, kHelpBg, line);
  shell::WaitKey();
  toolkit::RemoveWindow();
}

}  // namespace

// The button word is not looked at, and a line holding nothing but spaces counts as text.
bool EntryFormValues::HasText() const {
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return !line.empty(); });
}

void ShowButtonWordHelp() {
  ShowHelp(12, 11, 68, 15, 14,
           {"This Button must be identical in spelling and spaces",
            "to the word(s) used in the text. But it is not Case",
            "sensitive. Upper and lower case are treated the same."});
}

// The 17 lines fill rows 5 to 21 exactly, between borders on rows 4 and 22; one more would
// overwrite the bottom border.
void ShowTextLinesHelp() {
  ShowHelp(12, 4, 68, 22, 14,
           {"HyperText can be Text or an .EXE .COM or .BAT file",
            "e.g. a Graphic or other program launched with #Z.",
            "The #Z Commmand must be entered in the first column",
            "of a line and the format is #Zprogname.exe or",
            "#Zprogname.EXE,parameters. Up to 16 Commands can be ",
            "entered, each on its own line. If there are no #Z ",
            "Commands found, the HyperText will be assumed to be ",
            "Text.  Text and #Z Commands cannot be mixed.",
            "The text can be large enough to fill all the fields",
            "or just a single word. Text entered in this screen",
            "is automatically formatted. A box is drawn around",
            "the text to accommodate the longest single line and",
            "the total number of lines. If your text is only one",
            "or two lines long, you may want to break the lines",
            "into shorter lines starting at the left edge. This",
            "will produce a smaller deeper box in the center of", "the screen."});
}

toolkit::FormEnd EntryForm(EntryFormValues& values, std::string_view file_name) {
  shell::SetTextColors(kYellow, kBlack);
  shell::DrawPlainTitle(kWhite, kBlue, kUtilityTitle);
  shell::DrawTitleCaption(file_name);
  WriteAt(5, 5, kYellow, kBlack, "Button Word : ");
  shell::DrawFormFooter(1);

  toolkit::Form form;
  // The reminder shares the colours of the line it stands on.
  form.colors.message_fg = kYellow;
  form.colors.message_bg = kRed;
  // Up and Left go to the field before, Down and Right to the one after.
  form.arrows_change_field = true;
  form.CreateFields(kFieldCount);
  form.AddRingField(kWordField, kFieldCount, 20, 5);
  form.StringField(kWordField, values.word, std::string(kMaxButtonWord, '*'));
  const std::string line_picture(kMaxLineText, '*');
  for (int i = 0; i < kMaxTextLines; ++i) {
    int id = kFirstLineField + i;
    form.AddRingField(id, kFieldCount, 5, 7 + i);
    form.StringField(id, values.lines[static_cast<size_t>(i)], line_picture);
  }
  for (int id = 1; id <= kFieldCount; ++id) form.AddMessage(id, 2, shell::kFooterRow, "F1-HELP. ");
  form.SetKeyHook([](int& key, int& field_id, toolkit::Refresh&) {
    if (key != keys::kF1) return;
    // Uses up F1, so that the form has no key left to act on once the help has closed.
    key = 0;
    if (field_id == kWordField)
      ShowButtonWordHelp();
    else
      ShowTextLinesHelp();
  });
  toolkit::FormEnd end = form.Run(kWordField);
  form.Dispose();
  // The cursor stays hidden however the form ended; a later screen that needs it must show it, as
  // AskUtilityQuestion does.
  toolkit::HideCursor();
  return end;
}

bool AskUtilityQuestion(std::string_view question, std::string_view file_name) {
  toolkit::ClearScreen();
  shell::DrawTitleScreen(kWhite, kBlue, kUtilityTitle);
  shell::DrawTitleCaption(file_name);
  // The question starts at column 22 and the cursor waits at column 60, so a question of more than
  // 38 characters would run under it.
  toolkit::MakeWindow(18, 10, 63, 14, kYellow, kBlue, 2);
  WriteAt(22, 12, kYellow, kBlue, question);
  toolkit::GotoXY(60, 12);
  toolkit::ShowCursor();
  int key = 0;
  // Other keys, Escape and Enter among them, are ignored, so false always means an explicit N.
  do {
    key = toolkit::GetKey();
  } while (key != 'Y' && key != 'y' && key != 'N' && key != 'n');
  toolkit::RemoveWindow();  // the cursor as it was before the window
  return key == 'Y' || key == 'y';
}

}  // namespace tw::hypertext
