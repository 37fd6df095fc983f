/*
 * Runs the full-screen forms that gather a book's file names, titles, commands, colours and box
 * styles before it is compiled. ConfigureBook is the way through them: the book screen first, then
 * a menu that leads to the screen form and the menu form as often as wanted. The forms fill the
 * caller's BookNames and BookSettings, and a false result from one of them ends the whole set-up.
 * The two number forms are tables of fields handed to RunNumberForm. A field's place in its table
 * is its id, and the F1 help is chosen by that id.
 */
#include "compiler/book_setup_screens.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "book/names.h"
#include "compiler/source_checks.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/prompts.h"
#include "shell/screen_places.h"
#include "toolkit/forms.h"
#include "toolkit/pick_list.h"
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

constexpr int kLabelFg = kYellow, kLabelBg = kBlack;
constexpr char kHelpMessage[] = " F1-Help ";

void Label(int col, int row, std::string_view text) { WriteAt(col, row, kLabelFg, kLabelBg, text); }

// Every field of these forms is one of a ring and shows the F1 reminder at the foot of the
// screen.
void AddRingField(Form& form, int id, int count, int col, int row) {
  form.AddRingField(id, count, col, row);
  form.AddMessage(id, 1, shell::kFooterRow, kHelpMessage);
}

// A number field is as wide as its maximum, but at least two columns, so that a two-digit
// typing slip such as 16 in a 0-7 field meets the range check instead of overtyping to 6.
std::string Digits(int max) {
  // A maximum of 7 or 15 gives "##" and 255 gives "###".
  return std::string(std::max<size_t>(2, std::to_string(max).size()), '#');
}

// A byte field of the screen or menu form: where it sits, what it holds and its range.
struct NumberField {
  int col, row;
  // A pointer to member, so a table names the setting without being tied to one BookSettings
  // object.
  uint8_t book::BookSettings::*value;
  int max;
};

// Shows one form made of byte fields and runs it from the first field. Ids count from 1 in the
// order of the table, and help gets the id of the field F1 was pressed in, so a caller's help
// cases must follow its table's order. The caller draws the title and labels beforehand. True only
// when the form was finished; any other way out gives false.
bool RunNumberForm(book::BookSettings& settings, const std::vector<NumberField>& fields,
                   const std::function<void(int id)>& help) {
  Form form;
  int count = static_cast<int>(fields.size());
  form.CreateFields(count);
  for (int id = 1; id <= count; ++id) {
    const NumberField& f = fields[static_cast<size_t>(id - 1)];
    AddRingField(form, id, count, f.col, f.row);
    form.ByteField(id, settings.*f.value, Digits(f.max), 0, f.max);
  }
  form.SetKeyHook([&](int& key, int& id, Refresh&) {
    if (key != keys::kF1) return;
    // F1 is used up here: the form gets 0 back in its place and does not see the key as input.
    key = 0;
    help(id);
  });
  shell::DrawFormFooter(1);
  return form.Run(1) == FormEnd::kFinished;
}

}  // namespace

// The name of the list settings file, held in the PC's own storage. The struct is declared inside
// the function, so other code can reach the name only through the reference returned here;
// assigning to that reference changes the stored name.
std::string& ListSettingsName() {
  struct ListSettingsFile {
    std::string name;
  };
  return platform::ThePc().Local<ListSettingsFile>().name;
}

void ClearBlack() {
  toolkit::SetTextColors(kLightGray, kBlack);
  toolkit::ClearScreen();
}

// Shows a help window until a key is pressed, then takes it away. All coordinates are screen
// positions, the text's too, and lines are not wrapped, so the box must be sized for them: five
// lines from row 10 fill rows 10 to 14 and need a box from row 9 to row 15.
void ShowHelpBox(int x1, int y1, int x2, int y2, int col, int first_row,
                 std::initializer_list<std::string_view> lines) {
  toolkit::MakeWindow(x1, y1, x2, y2, kBlack, kLightGray, 2);
  int row = first_row;
  for (std::string_view line : lines) WriteAt(col, row++, kBlack, kLightGray, line);
  shell::WaitKey();
  toolkit::RemoveWindow();
}

bool AskYesNo(int x, int y, std::string_view question) {
  return toolkit::AskYesNo(x, y, kYellow, kBlue, question, {.style = 2, .margin = 1});
}

// The first form: file names, title lines and commands. Whatever the caller had in names and
// settings is replaced, by the defaults or by the list settings file when one is named and can be
// read. False when the form is left unfinished; true with an empty output name is possible, and
// the caller must deal with it.
bool RunBookScreen(BookNames& names, book::BookSettings& settings) {
  settings = DefaultBookSettings();
  names = {};
  ClearBlack();
  if (std::string& list_settings = ListSettingsName(); !list_settings.empty()) {
    // A named file that does not exist is no error: the defaults stay, and so does the name.
    if (platform::FileExists(platform::ResolveName(list_settings))) {
      if (std::optional<ListSettings> loaded = ReadListSettingsFile(list_settings)) {
        names = loaded->names;
        settings = loaded->settings;
        // The field holds the bare name, since .EXE is put on after the form; the cut keeps a
        // loaded name within the output name's capacity.
        names.output_name = book::StripExtension(names.output_name).substr(0, kOutputNameCapacity);
      } else {
        // A damaged file is left as it is: its settings are not used, nor written over.
        shell::ShowMessage(
            book::MessageWithName("", list_settings, " is not a list settings file."));
        // list_settings is a reference, so this empties the stored name itself and later calls of
        // ListSettingsName find none.
        list_settings.clear();
      }
    }
  }
  shell::DrawPlainTitle(kWhite, kBlue, "* * *  CREATING  THE  E-BOOK  * * *");
  Label(1, 6, "  Executable E-Book Filename :");
  Label(1, 8, " Compiled HyperText Filename :");
  Label(1, 10, " Screen Title :");
  Label(1, 15, " Opening Command :");
  Label(1, 18, " Closing Command :");
  Label(1, 21, "               Font Filename :");

  Form form;
  form.CreateFields(8);
  const std::string name48(48, '*'), text70(70, '*');
  // The order of this array gives the ids 1 to 8 that the help cases below use: the first entry is
  // field 1, the font name is field 8. Moving an entry means renumbering those cases. The pointers
  // lead straight into names and settings, and the pictures refer to the two strings above, so all
  // of them must outlive the form's run.
  struct Place {
    int col, row;
    std::string* value;
    const std::string& picture;
  } places[] = {
      {32, 6, &names.output_name, name48},        {32, 8, &names.hypertext_name, name48},
      {5, 11, &settings.title_line1, text70},     {5, 12, &settings.title_line2, text70},
      {5, 13, &settings.title_line3, text70},     {5, 16, &settings.opening_command, text70},
      {5, 19, &settings.closing_command, text70}, {32, 21, &names.font_name, name48},
  };
  for (int id = 1; id <= 8; ++id) {
    const Place& p = places[id - 1];
    AddRingField(form, id, 8, p.col, p.row);
    form.StringField(id, *p.value, p.picture);
  }
  form.SetKeyHook([&](int& key, int& id, Refresh& refresh) {
    if (key != keys::kF1) return;
    key = 0;
    switch (id) {
      case 1:
        ShowHelpBox(13, 11, 64, 13, 16, 12, {"The extension .EXE will be added automatically."});
        break;
      case 2:
      // Fields 2 and 8 name existing files, so F1 offers a list of files to pick from instead of a
      // help text.
      case 8: {
        std::string chosen;
        // The pick goes into a separate string first, so a list left without a choice keeps what
        // the field held. The 48 matches the width of the field's picture.
        if (shell::PickFileForField(id == 2 ? "*.hyp" : "*.com", 48, &chosen)) {
          (id == 2 ? names.hypertext_name : names.font_name) = chosen;
          // The field's value was changed behind the form's back, so the form is told to refresh
          // everything.
          refresh = Refresh::kAll;
        }
        break;
      }
      case 3:
      case 4:
      case 5:
        ShowHelpBox(
            9, 9, 68, 15, 12, 10,
            {"The title will appear in a box at the top of the screen",
             "and will consist of as many lines as are filled in i.e.",
             "if only the first line is used, the title will be a",
             "single line. If the third line is used, the title will", "have three lines."});
        break;
      case 6:
        ShowHelpBox(10, 10, 68, 13, 13, 11,
                    {"This command will be executed when the program starts.",
                     "It must be an .EXE .COM or .BAT file."});
        break;
      case 7:
        ShowHelpBox(11, 10, 67, 13, 14, 11,
                    {"This command will be executed when the program ends.",
                     "It must be an .EXE .COM or .BAT file."});
        break;
    }
  });
  shell::DrawFormFooter(1);
  // Each pass runs the same form again from field 1, until the form is left, the output name is
  // empty or the name is accepted.
  for (;;) {
    if (form.Run(1) != FormEnd::kFinished) return false;
    // With no output name there is nothing to check; ConfigureBook decides whether that will do.
    if (names.output_name.empty()) return true;
    // A directory under the book's name is a slip of the name: the form comes back with
    // everything as typed, for the name to be put right.
    const std::string output = book::WithExtension(names.output_name, ".EXE", kOutputNameCapacity);
    // The check is made on the name with its extension, as the book will be written, while
    // names.output_name stays as typed. An empty answer means the name is accepted; otherwise it
    // is the message to show.
    std::string refused = CheckOutputName(platform::ResolveName(output));
    if (refused.empty()) return true;
    shell::ShowMessage(refused);
  }
}

// The form for the title box, the screen and the help colours. Labels and fields are placed
// separately, so moving one on the screen means changing both its label text and its entry in the
// table.
bool RunScreenForm(book::BookSettings& settings) {
  ClearBlack();
  shell::DrawPlainTitle(kWhite, kBlue, "* * *  DEFINE  THE  SCREEN  VARIABLES   * * *");
  Label(1, 6, " Title Foreground Color :      Title Background Color :    Justify Title :");
  Label(1, 8, " Title Box Type :      Title Box Shadow Color :        Justify Title Box :");
  Label(1, 10, " Title Border Foreground Color :           Title Border Background Color :");
  Label(1, 12, " Screen Foreground Color :                       Screen Background Color :");
  Label(1, 14, " Screen Fill Character :");
  Label(1, 16, " Menu Instructions Foreground :             Menu Instructions Background :");
  Label(1, 18, " Help Screen Foreground Color :             Help Screen Background Color :");
  using S = book::BookSettings;
  // Foregrounds run to 15 and backgrounds to 7, as a PC text attribute has four bits for the one
  // and three for the other. The maxima of the box type and justify fields must agree with the
  // choices their help boxes list. The fill character may be any byte.
  const std::vector<NumberField> fields = {
      {27, 6, &S::title_foreground, 15},
      {57, 6, &S::title_background, 7},
      {76, 6, &S::title_justify, 2},
      {19, 8, &S::title_box_type, 9},
      {49, 8, &S::title_shadow_color, 15},
      {76, 8, &S::title_box_justify, 3},
      {34, 10, &S::title_border_foreground, 15},
      {76, 10, &S::title_border_background, 7},
      {28, 12, &S::screen_foreground, 15},
      {76, 12, &S::screen_background, 7},
      {26, 14, &S::screen_fill_char, 255},
      {33, 16, &S::instructions_foreground, 15},
      {76, 16, &S::instructions_background, 7},
      {33, 18, &S::help_foreground, 15},
      {76, 18, &S::help_background, 7},
  };
  return RunNumberForm(settings, fields, [](int id) {
    switch (id) {
      // The cases are places in the table above: 3 title justify, 4 box type, 6 box justify, 11
      // fill character.
      case 3:
        ShowHelpBox(7, 10, 70, 14, 10, 11,
                    {"The title will be formatted within the box as defined here.", "",
                     " 0 = Center Title   1 = Left Justify   2 = Right Justify"});
        break;
      case 4:
        // Types 5 to 9 are types 0 to 4 with a shadow, so 7 is the double line border of type 2
        // with one.
        ShowHelpBox(16, 5, 62, 18, 19, 6,
                    {"There are 10 types of title box available.", "", "  0 = no border",
                     "  1 = single line border", "  2 = double line border",
                     "  3 = single top/bottom, double sides",
                     "  4 = double top/bottom, single sides", "  5 = 0 with dropped shadow",
                     "  6 = 1 with dropped shadow", "  7 = 2 with dropped shadow",
                     "  8 = 3 with dropped shadow", "  9 = 4 with dropped shadow"});
        break;
      case 6:
        ShowHelpBox(5, 9, 72, 14, 8, 10,
                    {"The title box will be positioned on the screen as defined here.", "",
                     "  0 = Center Title Box   1 = Left Justify  2 = Right Justify",
                     "  3 = Title Box covers full screen width."});
        break;
      case 11: shell::ShowAsciiChart(); break;
      // Every field without a case of its own is a colour; a new field that is not one needs its
      // own case.
      default: shell::ShowColorChart(); break;
    }
  });
}

// The form for the book's menu: its place, its box and its colours. It works as RunScreenForm
// does, with its own table and ids.
bool RunMenuForm(book::BookSettings& settings) {
  ClearBlack();
  shell::DrawPlainTitle(kWhite, kBlue, "* * *  DEFINE  THE  MENU  VARIABLES  * * *");
  Label(1, 6, "                   Menu Starting Column : ");
  Label(1, 7, "                      Menu Starting Row : ");
  Label(1, 9, "                          Menu Box Type : ");
  Label(1, 11, "           Menu Border Foreground Color : ");
  Label(1, 12, "           Menu Border Background Color : ");
  Label(1, 14, "      Menu Text Normal Foreground Color : ");
  Label(1, 15, "      Menu Text Normal Background Color : ");
  Label(1, 17, "      Menu Text Hilite Foreground Color : ");
  Label(1, 18, "      Menu Text Hilite Background Color : ");
  Label(1, 20, "                Menu Pick Hot Key Color :");
  using S = book::BookSettings;
  // Only the first three entries are not colours, and they have the help cases 1 to 3. The box
  // type stops at 4 because the menu's help offers no shadowed types, unlike the title box.
  const std::vector<NumberField> fields = {
      {43, 6, &S::menu_column, 70},
      {43, 7, &S::menu_row, 20},
      {43, 9, &S::menu_box_type, 4},
      {43, 11, &S::menu_border_foreground, 15},
      {43, 12, &S::menu_border_background, 7},
      {43, 14, &S::menu_normal_foreground, 15},
      {43, 15, &S::menu_normal_background, 7},
      {43, 17, &S::menu_hilite_foreground, 15},
      {43, 18, &S::menu_hilite_background, 7},
      {43, 20, &S::menu_hot_key_color, 15},
  };
  return RunNumberForm(settings, fields, [](int id) {
    switch (id) {
      case 1:
        ShowHelpBox(
            18, 9, 60, 14, 21, 10,
            {"A 0 in this field with center the Menu", "horizontally on the screen. Any other",
             "number defines the top left column of", "the Menu."});
        break;
      case 2:
        ShowHelpBox(17, 10, 61, 14, 20, 11,
                    {"A 0 in this field with place the menu at",
                     "row 7 on the screen. Any other number", "defines the Menu starting row."});
        break;
      case 3:
        ShowHelpBox(
            17, 8, 61, 16, 20, 9,
            {"There are 5 types of Menu box available.", "", "  0 = no border",
             "  1 = single line border", "  2 = double line border",
             "  3 = single top/bottom, double sides", "  4 = double top/bottom, single sides"});
        break;
      default: shell::ShowColorChart(); break;
    }
  });
}

// Shows the menu again after each round of the two forms, until index 1 is picked (true) or the
// menu is left without a choice (false).
bool RunConfigurationMenu(book::BookSettings& settings) {
  const std::vector<std::string> items = {"compile E-Book", "Configure Menu Screen"};
  toolkit::PickListSettings list;
  list.markers = false;
  // Kept outside the loop, so PickList is handed the same state each time the menu comes back.
  toolkit::PickState state;
  for (;;) {
    ClearBlack();
    shell::DrawTitleScreen(kWhite, kBlue, "* * *  DEFINE  MENU  VARIABLES  * * *");
    toolkit::PickResult picked = toolkit::PickList(items, 40, list, state);
    if (!picked.chosen) return false;
    if (picked.index == 1) return true;
    // Leaving either form unfinished ends the set-up with false instead of going back to the menu,
    // and the menu form is reached only through a finished screen form.
    if (!RunScreenForm(settings)) return false;
    if (!RunMenuForm(settings)) return false;
  }
}

// Runs the whole set-up; true means the book can go on to be compiled. The book screen must come
// first, because it resets settings and would wipe out what the later forms had set.
bool ConfigureBook(BookNames& names, book::BookSettings& settings, bool need_output_name) {
  if (!RunBookScreen(names, settings)) return false;
  // An empty name counts as giving up only for a caller that needs one; others go on to the menu
  // without it.
  if (need_output_name && names.output_name.empty()) return false;
  return RunConfigurationMenu(settings);
}

}  // namespace tw::compiler
