/*
 * Runs a nested menu of help topics and shows a screen for each item chosen. ShowHelpMenu builds
 * the menus and hands ShowHelpScreen to the menu runner as its callback. The identifier in a menu
 * item is the only link to its screen: ShowHelpScreen sends two of them to the chart functions and
 * looks the others up in the table from HelpWindows. ShowHelpWindow then opens the box, writes its
 * lines, waits for a key and removes the box again. A new topic therefore needs an identifier, a
 * menu item and, unless it draws itself, a table entry.
 */
#include "shell/help_menu.h"

#include <initializer_list>
#include <vector>

#include "platform/keys.h"
#include "shell/prompts.h"
#include "toolkit/keyboard.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::shell {

using namespace platform::colours;

namespace {
namespace keys = platform::keys;

// The menus' item identifiers; each names the screen the item shows.
enum HelpScreen {
  // Numbering starts at 1 because HelpMenus puts 0 in the items that lead to a submenu. The values
  // need not be consecutive, since they are only compared for equality, but they must stay
  // distinct.
  kFKeys = 1,
  kMovement = 2,
  kEditing = 3,
  kBlocks = 4,
  kAsciiCodes = 5,
  kAddingTextFiles = 21,
  kAddingHypertext = 22,
  kExecutableChapters = 23,
  kEditingFileList = 24,
  kColorChart = 25,
  kUsingBoldText = 26,
};

// The row counts from the same origin as the window's corners, not from the window's top line. The
// text is held as a bare pointer, so it must outlive the table, as string literals do.
struct HelpLine {
  int row;
  const char* text;
};

// A window of fixed text, black on light grey in a double frame, its lines written from one
// column. The editor's command windows close only on Enter, Escape or a mouse button, so a
// stray key does not throw the reader out; the others close on any key.
struct HelpWindow {
  // The key ShowHelpScreen searches by; of two entries with the same id only the first would be
  // shown.
  int id;
  // Left, top, right and bottom. The entries below keep their text strictly inside these: a window
  // from row 8 to row 20 has its lines on rows 10 to 18.
  int x1, y1, x2, y2;
  // Shared by all lines of the window. The entries start it at least two columns right of x1,
  // which leaves a blank column beside the frame.
  int col;
  bool command;
  // Rows may be skipped, and a skipped row stays blank; nothing here checks that a row or a text
  // fits the box.
  std::vector<HelpLine> lines;
};

// Lines on consecutive rows from first_row on.
std::vector<HelpLine> Rows(int first_row, std::initializer_list<const char*> texts) {
  std::vector<HelpLine> lines;
  // first_row is this function's own copy and moves on after each text, so Rows(4, ...) with 19
  // texts gives rows 4 to 22. An empty list gives no lines.
  for (const char* t : texts) lines.push_back({first_row++, t});
  return lines;
}

// Entries are found by id, so their order here is free and need not follow the menu's.
const std::vector<HelpWindow>& HelpWindows() {
  // The lambda runs once, at the first call, and later calls reuse the finished table.
  static const std::vector<HelpWindow> windows = [] {
    std::vector<HelpWindow> w;
    // The rows are written out because the lines stand on every second row, 10 to 18, and Rows can
    // only number them consecutively.
    w.push_back({kFKeys,
                 7,
                 8,
                 73,
                 20,
                 9,
                 true,
                 {{10, "F1 - Help System                     F2  - Save File"},
                  {12, "F3 - Toggle AutoIndent               F4  - Hide a marked block"},
                  {14, "F5 - Copy a marked block             F6  - Move a marked block"},
                  {16, "F7 - Mark block beginning            F8  - Mark block end"},
                  {18, "F9 - Exit without saving             F10 - Save and exit"}}});
    // The 19 lines fill rows 4 to 22, which is all the room between the edges at 3 and 23. One
    // more line would land on the bottom edge, so adding a command means enlarging the box too.
    w.push_back(
        {kMovement, 8, 3, 70, 23, 10, true,
         Rows(4,
              {"Character left               Ctrl-S    or  Left arrow",
               "Character right              Ctrl-D    or  Right arrow",
               "Word left                    Ctrl-A    or  Ctrl-Left arrow",
               "Word right                   Ctrl-F    or  Ctrl-Right arrow",
               "Line up                      Ctrl-E    or  Up arrow",
               "Line down                    Ctrl-X    or  Down arrow",
               "Scroll up                    Ctrl-W", "Scroll down                  Ctrl-Z",
               "Page up                      Ctrl-R    or  PgUp",
               "Page down                    Ctrl-C    or  PgDn",
               "Beginning of file            Ctrl-Q R  or  Ctrl-PgUp",
               "End of file                  Ctrl-Q C  or  Ctrl-PgDn",
               "Beginning of line            Ctrl-Q S  or  Home",
               "End of line                  Ctrl-Q D  or  End",
               "Top of screen                Ctrl-Q E  or  Ctrl-Home",
               "Bottom of screen             Ctrl-Q X  or  Ctrl-End",
               "Previous cursor position     Ctrl-Q P", "Set marker 0..3              Ctrl-K 0..3",
               "Jump to marker 0..3          Ctrl-Q 0..3"})});
    // As full as the movement window: 19 lines between the edges at 3 and 23.
    w.push_back({kEditing, 8, 3, 70, 23, 10, true,
                 Rows(4, {"New line                            Ctrl-M",
                          "Insert line                         Ctrl-N",
                          "Insert control character            Ctrl-P",
                          "Delete current character            Ctrl-G    or  Delete",
                          "Delete character left               Ctrl-H    or  Backspace",
                          "Delete word                         Ctrl-T",
                          "Delete to end of line               Ctrl-Q Y",
                          "Delete line                         Ctrl-Y ",
                          "Find                                Ctrl-Q F",
                          "Find next                           Ctrl-Q L",
                          "Find and replace                    Ctrl-Q A",
                          "Toggle insert mode                  Ctrl-V    or Ins",
                          "Toggle indent mode                  Ctrl-Q I",
                          "Undo                                Ctrl-U",
                          "Redo                                Ctrl-O",
                          "Save file without exiting                         F2",
                          "Save file under another name        Ctrl-K A",
                          "Save file and exit                  CTrl-K D  or  F10",
                          "Exit without saving                                F9"})});
    // A named variable, because one more line is added after Rows has numbered the list: its
    // twelve commands take rows 8 to 19.
    HelpWindow blocks{kBlocks,
                      12,
                      7,
                      68,
                      22,
                      15,
                      true,
                      Rows(8, {"Mark block beginning             Ctrl-K B  or  F7",
                               "Mark block end                   Ctrl-K K  or  F8",
                               "Copy block                       Ctrl-K C  or  F5",
                               "Move block                       Ctrl-K V  or  F6",
                               "Delete block                     Ctrl-K Y",
                               "Hide block                       Ctrl-K H  or  F4",
                               "Read block from file             Ctrl-K R",
                               "Write block to file              Ctrl-K W",
                               "Print block                      Ctrl-K P",
                               "Mark current word as block       Ctrl-K T",
                               "Move to top of block             Ctrl-Q B",
                               "Move to bottom of block          Ctrl-Q K"})};
    // Row 20 stays blank to set the note apart, and 21 is the last row above the bottom edge at
    // 22. A command added to the list would close that gap, and a second one would share the
    // note's row.
    blocks.lines.push_back({21, " Note: Ctrl-K means hold down Ctrl and press K."});
    // This stores a copy, so any change to blocks has to come before it.
    w.push_back(blocks);
    // Text from column 4 with the right edge at 78 leaves room for 74 characters a line, columns 4
    // to 77. Row 14 is skipped as a paragraph break.
    w.push_back({kAddingTextFiles,
                 2,
                 6,
                 78,
                 17,
                 4,
                 false,
                 {{7, "From 1 to 250 text files can be combined into a single executable file."},
                  {8, "If the executable contains more than 1 file, a Menu of all the contained"},
                  {9, "files will be presented. When a file is displayed, it can be browsed,"},
                  {10, "searched, printed or copied to disk. Printing and copying can be disabled"},
                  {11, "on a per file basis. Each file is compressed as it is added, which"},
                  {12, "effectively encrypts the data. The final executable has an Anti-Virus"},
                  {13, "check which will display a warning message if the file has been altered."},
                  {15, "No line can exceed 80 characters and the maximum number of lines in any"},
                  {16, "file cannot exceed 790."}}});
    // Starting at column 5 with the right edge at 78, a line here can have 73 characters, one
    // fewer than in the window above.
    w.push_back({kAddingHypertext,
                 3,
                 8,
                 78,
                 16,
                 5,
                 false,
                 {{9, "To add HyperText to a text file, mark the beginning and end of the word"},
                  {10, "or phrase (max 30 characters and spaces) with the | symbol e.g. |Button|"},
                  {11, "Then use the HyperText Utility to define the material to display. Make"},
                  {12, "sure that the Button you enter is identical in spelling to the word or"},
                  {13, "phrase you have marked in the text file."},
                  {15, "Note that only one HyperText Button can appear on a line."}}});
    // The longest line has 74 characters and runs from column 4 to 77; the right edge at 79 keeps
    // one blank column after it.
    w.push_back(
        {kUsingBoldText,
         2,
         6,
         79,
         17,
         4,
         false,
         {{7, "To change the color of text from the normal foreground color you defined"},
          {8, "to the Bold color you defined, place a left quote mark ` before the text."},
          {9, "The left quote mark is on the top left key on your keyboard, under the ~"},
          {10, "character. To change the color back to the normal foreground color, place"},
          {11, "the left quote mark after the final character you want to display in Bold."},
          {13, "If the text you want to display in Bold is on more than one line, then"},
          {14, "repeat the left quote mark at the start of each line. Tomewise resets"},
          {15, "the normal color at the end of each line, so it must be restarted on each"},
          {16, "new line."}}});
    // Row 14 is skipped so that the sample command stands apart from the explanation.
    w.push_back({kExecutableChapters,
                 3,
                 8,
                 78,
                 16,
                 5,
                 false,
                 {{9, "An Executable Chapter is one which immediately launches another program"},
                  {10, "when the Chapter is selected from the Table of Contents Menu. To create"},
                  {11, "an Executable Chapter, make a text file containing only one line. That"},
                  {12, "line must start with the #Z Command followed by the .EXE .COM or .BAT"},
                  {13, "file to be executed. For example:"},
                  {15, "#Zmedley mygraph.pcx"}}});
    // The seven numbers of the samples read in the order the text explains: 14 on 1 for the
    // document, 15 for Bold, 0 on 7 for the Buttons and 0 on 7 for the Information bar. The list
    // of defaults on row 20 repeats them, so the samples and that row should be changed together.
    w.push_back({kEditingFileList,
                 2,
                 5,
                 78,
                 22,
                 4,
                 false,
                 {{6, "The format of a filelist is :"},
                  {8, "  ^Mmenuentry1 ^Ffullfilename1 ^PY ^BY 14 1 15 0 7 0 7"},
                  {9, "  ^Mmenuentry2 ^Ffullfilename2 ^PN ^BN 14 1 15 0 7 0 7"},
                  {11, "The first parameter is ^M followed by an entry of up to 50 characters"},
                  {12, "which will appear on the menu. Then a space and ^F followed by the"},
                  {13, "full filename. Then ^PY or ^PN to indicate whether printing is allowed"},
                  {14, "and ^BY or ^BN to enable or disable the Bookmark feature."},
                  {15, "The next three parameters control the colors. First is the text color,"},
                  {16, "then background color of the document, then the Bold text color. Next"},
                  {17, "two parameters are foreground and background colors of the HyperText"},
                  {18, "Buttons. Finally come the foreground and background colors of the"},
                  {19, "Information bar. Color parameters may be omitted and the defaults"},
                  {20, "14 1 15 0 7 0 7 will be used. ^M  ^F  ^P and ^B  must be stated."},
                  {21, "To compile the list, use the Menu option Compile File List."}}});
    return w;
  }();
  // The table lasts until the program ends, so a reference to one of its entries stays valid while
  // its window is open.
  return windows;
}

// Draws one entry of the table, holds it until the reader is done and takes it away, which
// uncovers the menus again.
void ShowHelpWindow(const HelpWindow& w) {
  // Without a window there is nothing to remove, so this leaves before the RemoveWindow below,
  // which must pair with a window made here.
  if (!toolkit::MakeWindow(w.x1, w.y1, w.x2, w.y2, kBlack, kLightGray, 2)) return;
  for (const HelpLine& line : w.lines)
    toolkit::WriteAt(w.col, line.row, kBlack, kLightGray, line.text);
  if (w.command) {
    for (;;) {
      // Any other key is read and dropped, and the loop waits for the next one.
      int key = toolkit::GetKey();
      if (key == keys::kEnter || key == keys::kEscape || key == keys::kMouseLeftButton ||
          key == keys::kMouseRightButton)
        break;
    }
  } else {
    WaitKey();
  }
  // Both kinds of wait end here; a return added above would leave the window open over the menus.
  toolkit::RemoveWindow();
}

// The menu runner's callback, given the identifier of the chosen item. The window limit is checked
// before any route is taken, so with no window free the choice shows nothing.
void ShowHelpScreen(int id) {
  // The charts open a window of their own over the menus, and it must be the one they remove.
  if (toolkit::WindowCount() >= toolkit::kMaxWindows) return;
  // The two charts draw themselves and have no entry in the table, so they must be picked out
  // before the search.
  if (id == kAsciiCodes) return ShowAsciiChart();
  if (id == kColorChart) return ShowColorChart();
  // An identifier without an entry falls out of the loop and shows nothing.
  for (const HelpWindow& w : HelpWindows())
    if (w.id == id) return ShowHelpWindow(w);
}

// Describes the menus as data only; nothing is drawn until ShowHelpMenu runs them.
toolkit::NestedMenu HelpMenus() {
  using toolkit::kMenuDivider;
  toolkit::NestedMenu m;
  // The third value of an item is the position in this list of the submenu it opens, counted from
  // 0: "Editor Help" has 1 and opens "Editor Commands", the second menu. Reordering the menus
  // means changing those numbers as well.
  m.menus = {
      {"Help Menu", {{"Editor Help", 0, 1}, {kMenuDivider}, {"tomewise Help", 0, 2}}},
      {"Editor Commands",
       {{kMenuDivider},
        {"F Key Commands", kFKeys},
        {"Movement Commands", kMovement},
        {"Editing Commands", kEditing},
        {"Block Commands", kBlocks},
        {"ASCII Codes", kAsciiCodes}}},
      {"Tomewise Help",
       {{kMenuDivider},
        {"Adding Text Files", kAddingTextFiles},
        {"adding HyperText", kAddingHypertext},
        {"Using Bold Text", kUsingBoldText},
        {"Executable Chapters", kExecutableChapters},
        {"editing a FileList", kEditingFileList},
        {"Color Chart", kColorChart}}},
  };
  m.x = 3;
  m.y = 3;
  m.style = 2;
  // A reference, so the assignments below change the menu being returned and not a copy.
  toolkit::NestedMenuColours& c = m.colours;
  // Frame and items use the same black on light grey as the help windows, so a window and the
  // menus under it look alike.
  c.frame_fg = kBlack;
  c.frame_bg = kLightGray;
  c.item_fg = kBlack;
  c.item_bg = kLightGray;
  c.hot_fg = kWhite;
  c.lit_fg = kLightGray;
  c.lit_bg = kBlue;
  c.lit_hot_fg = kLightGray;
  c.markers = false;
  return m;
}
}  // namespace

void ShowHelpMenu() {
  // Built afresh each time, so nothing of one visit (highlights) carries over to the next.
  const toolkit::NestedMenu menus = HelpMenus();
  // The call blocks while the author moves through the menus, and ShowHelpScreen runs inside it,
  // so the menus outlive each screen opened over them.
  toolkit::RunNestedMenu(menus, ShowHelpScreen);
}

}  // namespace tw::shell
