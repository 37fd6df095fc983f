// The editor's help: three nested menus and the windows their items open, driven by key
// scripts with snapshots of what the screen shows at points of the script.
#include "shell/help_menu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/pc.h"
#include "support/snapping_console.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::shell {
namespace {
using platform::VideoMemory;
using tw::testing::DumpUtf8;
using tw::testing::kSnap;

// In a text attribute the high four bits give the background and the low four the foreground: 0x17
// is colour 7 on colour 1.
constexpr uint8_t kPlain = 0x70;  // black on light grey: frames, titles, dividers, items, text
constexpr uint8_t kHot = 0x7F;    // white on light grey
constexpr uint8_t kLit = 0x17;    // light grey on blue

// Where text stands on a screen.
struct Spot {
  // Columns and rows count from 1, so a row of 0 can stand for "not found".
  int col = 0, row = 0;
  bool found() const { return row > 0; }
};
// The topmost row that holds the text wins, and in it the leftmost match; case matters. The string
// index counts from 0, so a match at index 0 becomes column 1. Callers test found() before they
// use the position for further lookups.
Spot Find(const VideoMemory& vm, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    size_t at = vm.Text(row).find(text);
    if (at != std::string::npos) return {static_cast<int>(at) + 1, row};
  }
  return {};
}

// The highlighted stretches of a screen, top to bottom, without their padding.
std::vector<std::string> LitTexts(const VideoMemory& vm) {
  std::vector<std::string> lit;
  for (int row = 1; row <= 25; ++row) {
    // Lit cells of one row are joined even when unlit cells lie between them, so each row gives at
    // most one entry. Two menus lit on the same row would come out as a single text.
    std::string text;
    bool any = false;
    for (int col = 1; col <= 80; ++col)
      if (vm.Attr(col, row) == kLit) {
        any = true;
        text.push_back(static_cast<char>(vm.Char(col, row)));
      }
    if (!any) continue;
    // With two blanks before "ASCII Codes", b is 2 and e is 12, so 11 characters are kept. A lit
    // row of blanks alone gives an empty entry; without that branch substr would be called with
    // npos and throw.
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    lit.push_back(b == std::string::npos ? "" : text.substr(b, e - b + 1));
  }
  return lit;
}

// The help runs to its end inside Run, so nothing can be checked while it is open. A script
// therefore puts kSnap wherever a screen matters, and the test reads the copies afterwards through
// Snap, numbered in script order from 0.
class HelpMenuTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared: the console needs the clock, the Pc needs
  // both, and the scope needs the Pc. Reordering the declarations would pass on objects not yet
  // constructed.
  HelpMenuTest() : console_(clock_), pc_(console_, clock_), scope_(pc_) {}

  // Runs the help with a key script and expects it to come back with every key used.
  void Run(const std::string& script) {
    // All keys are queued before the call, so the script must also hold those that close every
    // window and menu. A key left over means the help ended too early; a window count above 0
    // means something it opened was not removed.
    console_.Type(script);
    ShowHelpMenu();
    EXPECT_EQ(console_.Pending(), 0u) << "keys left over";
    EXPECT_EQ(toolkit::WindowCount(), 0);
  }
  const VideoMemory& Snap(size_t i) {
    // A script with too few snapshots fails the test and gets a blank screen instead of reading
    // past the end. The blank is static because a reference to it is returned. References from
    // Snap end with snaps.clear(), so they must not be kept from one case to the next.
    if (i >= console_.snaps.size()) {
      ADD_FAILURE() << "no snapshot " << i << " of " << console_.snaps.size();
      static const VideoMemory blank;
      return blank;
    }
    return console_.snaps[i];
  }
  // A screen the editor might have left: every cell a different character and colour.
  static void DrawKnownScreen() {
    // Cell (1,1) gets character 33 + 8 = 41 and attribute 16. Characters run from 33 to 122 and
    // are never blank, so a cell wiped and not restored shows up. Some attributes equal kLit, as
    // at column 46 of row 1, so LitTexts is of no use on this screen.
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col)
        toolkit::Target().Put(col, row, static_cast<uint8_t>(33 + (row * 7 + col) % 90),
                              static_cast<uint8_t>((row * 13 + col * 3) % 128));
  }

  platform::VirtualClock clock_;
  tw::testing::SnappingConsole console_;
  platform::Pc pc_;
  platform::PcScope scope_;
};

const std::string kLeave = "<Esc><Esc>";  // out of a submenu, then out of the help

TEST_F(HelpMenuTest, AsciiCodesShowsTheChartAndComesBackToEditorCommands) {
  // The keys open Editor Commands, go to its last item and open the chart; x closes that, f opens
  // another window and Enter closes it. Snapshots 0 to 3 show the menu, the chart, the menu again
  // and the second window.
  Run("e<End>" + std::string(kSnap) + "<Enter>" + kSnap + "x" + kSnap + "f" + kSnap + "<Enter>" +
      kLeave);
  const VideoMemory& menu = Snap(0);
  ASSERT_TRUE(Find(menu, " Editor Commands ").found()) << DumpUtf8(menu);
  EXPECT_EQ(LitTexts(menu), (std::vector<std::string>{"Editor Help", "ASCII Codes"}));

  const VideoMemory& chart = Snap(1);
  // Char and Attr take the column first, Text takes the row first and then the first and last
  // column, both included. Here the corners put the chart's frame at columns 10 to 70 and rows 4
  // to 21.
  EXPECT_EQ(chart.Char(10, 4), 0xC9) << DumpUtf8(chart);
  EXPECT_EQ(chart.Char(70, 21), 0xBC);
  EXPECT_EQ(chart.Text(5, 12, 16), " 127 ");
  EXPECT_EQ(chart.Attr(12, 5), kPlain);

  EXPECT_EQ(Snap(2), menu) << "the chart removed, the same menu lit on the same item\n"
                           << DumpUtf8(Snap(2));
  // Keys still go to "Editor Commands": its F Key Commands window opens.
  EXPECT_EQ(Snap(3).Text(10, 9, 24), "F1 - Help System") << DumpUtf8(Snap(3));
}

TEST_F(HelpMenuTest, EscapeOrTheRightButtonClimbsBackAndLeavesTheScreenAsItWas) {
  for (const char* close : {"<Esc>", "<RightButton>"}) {
    SCOPED_TRACE(close);
    // Snapshots pile up in the console, so each case clears them to make its own begin at 0 again.
    console_.snaps.clear();
    DrawKnownScreen();
    toolkit::GotoXY(17, 9);
    toolkit::FatCursor();
    // Held by value: the help draws on this same screen, and a reference would compare the screen
    // with itself at the end.
    const VideoMemory before = toolkit::Target();
    const platform::CursorState cursor_before = toolkit::CurrentCursor();

    // The same key is used twice: first it closes the submenu, giving snapshot 2, then it leaves
    // the top menu. Snapshot 0 is taken after the Down so that it has the same item lit as
    // snapshot 2.
    Run("<Down>" + std::string(kSnap) + "<Enter>" + kSnap + close + kSnap + close);
    // The capital T and the blanks around it mark the submenu's title; the item in the top menu
    // behind is written "tomewise Help" and would not match.
    EXPECT_TRUE(Find(Snap(1), " Tomewise Help ").found()) << DumpUtf8(Snap(1));
    EXPECT_EQ(Snap(2), Snap(0)) << "back to the top menu alone\n" << DumpUtf8(Snap(2));
    EXPECT_TRUE(Find(Snap(0), " Help Menu ").found()) << DumpUtf8(Snap(0));
    // Without this, a help that drew nothing at all would pass the comparison with the old screen
    // below.
    EXPECT_NE(Snap(0), before) << "the menu was shown";
    EXPECT_EQ(toolkit::Target(), before) << DumpUtf8(toolkit::Target());
    const platform::CursorState cursor_after = toolkit::CurrentCursor();
    EXPECT_EQ(cursor_after.col, cursor_before.col);
    EXPECT_EQ(cursor_after.row, cursor_before.row);
    EXPECT_EQ(cursor_after.visible, cursor_before.visible);
    EXPECT_EQ(cursor_after.start_line, cursor_before.start_line);
    EXPECT_FALSE(console_.snap_cursors.at(0).visible) << "no cursor in the menu";
  }
}

// Which items are lit after keys: the top menu's own, or a submenu's under its lit parent item.
TEST_F(HelpMenuTest, DividersAreNeverHighlighted) {
  // The top menu has two items with a divider between them, so Down twice wraps round to the first
  // and Up from the first lands on the last. In the submenu opened by h the divider stands above
  // the first item: Up from "Adding Text Files" must pass over it to "Color Chart", and Home must
  // stop below it.
  struct Case {
    const char* keys;
    std::vector<std::string> lit;
  } cases[] = {
      {"", {"Editor Help"}},
      {"<Down>", {"tomewise Help"}},
      {"<Down><Down>", {"Editor Help"}},
      {"<Up>", {"tomewise Help"}},
      {"<End><Up>", {"Editor Help"}},
      {"<MouseDown>", {"tomewise Help"}},
      {"<End><MouseUp>", {"Editor Help"}},
      {"<End><Home>", {"Editor Help"}},
      {"h", {"tomewise Help", "Adding Text Files"}},  // the list opens below its divider
      {"h<Up>", {"tomewise Help", "Color Chart"}},
      {"h<End><Down>", {"tomewise Help", "Adding Text Files"}},
      {"h<Down><Up>", {"tomewise Help", "Adding Text Files"}},
      {"h<End><Home>", {"tomewise Help", "Adding Text Files"}},
      {"h<MouseUp><MouseUp>", {"tomewise Help", "editing a FileList"}},
      {"e<Home><Up><Up>", {"Editor Help", "Block Commands"}},
      {"e<Left><Right><PgDn><Tab>", {"Editor Help", "F Key Commands"}},  // keys of no use here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    console_.snaps.clear();
    std::string keys = c.keys;
    // Two lit rows mean a submenu is open over the top menu, which takes two Escapes to leave; one
    // lit row takes one. An Escape too many would stay in the queue and fail Run.
    Run(keys + kSnap + (c.lit.size() > 1 ? kLeave : "<Esc>"));
    EXPECT_EQ(LitTexts(Snap(0)), c.lit) << DumpUtf8(Snap(0));
  }
}

// A hot letter is the item's first capital; typed in either case it opens the item at once.
TEST_F(HelpMenuTest, HotLettersInEitherCase) {
  // The first capital need not be the first letter: "hf" opens "editing a FileList" by its F,
  // while "he" opens the item on executable chapters.
  struct Case {
    const char* keys;
    const char* shows;  // text that only that window (or menu) shows
    int open;           // lists and windows up after the keys
  } cases[] = {
      {"e", " Editor Commands ", 2},
      {"E", " Editor Commands ", 2},
      {"H", " Tomewise Help ", 2},
      {"zqt", " Help Menu ", 1},  // no item's hot letter ("t" of "tomewise" is not): nothing
      {"em", "Character left", 3},
      {"eM", "Character left", 3},
      {"ee", "New line", 3},
      {"eb", "Mark block beginning ", 3},
      {"ha", "From 1 to 250 text files", 3},
      {"hH", "To add HyperText", 3},
      {"hu", "To change the color of text", 3},
      {"hE", "An Executable Chapter", 3},
      {"hf", "The format of a filelist is :", 3},
      {"hC", "  Press any key  ", 3},
      {"eA", " 127 ", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    console_.snaps.clear();
    std::string leave;
    // One Escape for each level that is up: "em" has the top menu, the submenu and a window open,
    // so it needs three.
    for (int i = 0; i < c.open; ++i) leave += "<Esc>";
    Run(c.keys + std::string(kSnap) + leave);
    EXPECT_TRUE(Find(Snap(0), c.shows).found()) << DumpUtf8(Snap(0));
  }
}

// Every window an item opens: its frame and each line of text, the rest of it blank.
TEST_F(HelpMenuTest, EachWindowHasItsFrameAndText) {
  // The row is counted on the screen, not from the window's top.
  struct Line {
    int row;
    std::string text;
  };
  struct Case {
    const char* keys;  // from the top menu to the window
    // The corners include the frame; col is the screen column where each line of text starts. The
    // key scripts also differ on purpose in how they reach the item: hot letters in both cases,
    // Enter after moving, and mouse buttons.
    int x1, y1, x2, y2, col;
    std::vector<Line> lines;
  };
  // Numbers the texts downwards from the first row without gaps: 19 texts from row 4 fill rows 4
  // to 22, the whole inside of a window framed at rows 3 and 23. Windows with blank rows between
  // their lines give the rows themselves.
  auto rows = [](int first, std::vector<std::string> texts) {
    std::vector<Line> lines;
    for (auto& t : texts) lines.push_back({first++, t});
    return lines;
  };
  const Case cases[] = {
      {"ef",
       7,
       8,
       73,
       20,
       9,
       {{10, "F1 - Help System                     F2  - Save File"},
        {12, "F3 - Toggle AutoIndent               F4  - Hide a marked block"},
        {14, "F5 - Copy a marked block             F6  - Move a marked block"},
        {16, "F7 - Mark block beginning            F8  - Mark block end"},
        {18, "F9 - Exit without saving             F10 - Save and exit"}}},
      {"<Enter><Down><Enter>", 8, 3, 70, 23, 10,
       rows(4, {"Character left               Ctrl-S    or  Left arrow",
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
                "Jump to marker 0..3          Ctrl-Q 0..3"})},
      {"<LeftButton><MouseDown><MouseDown><LeftButton>", 8, 3, 70, 23, 10,
       rows(4, {"New line                            Ctrl-M",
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
                "Exit without saving                                F9"})},
      {"EB", 12, 7, 68, 22, 15,
       [&] {
         // The twelve commands take rows 8 to 19. The note stands apart on row 21, so it is added
         // by hand, and row 20 is then expected to be blank.
         auto lines = rows(8, {"Mark block beginning             Ctrl-K B  or  F7",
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
                               "Move to bottom of block          Ctrl-Q K"});
         lines.push_back({21, " Note: Ctrl-K means hold down Ctrl and press K."});
         return lines;
       }()},
      {"ha",
       2,
       6,
       78,
       17,
       4,
       {{7, "From 1 to 250 text files can be combined into a single executable file."},
        {8, "If the executable contains more than 1 file, a Menu of all the contained"},
        {9, "files will be presented. When a file is displayed, it can be browsed,"},
        {10, "searched, printed or copied to disk. Printing and copying can be disabled"},
        {11, "on a per file basis. Each file is compressed as it is added, which"},
        {12, "effectively encrypts the data. The final executable has an Anti-Virus"},
        {13, "check which will display a warning message if the file has been altered."},
        {15, "No line can exceed 80 characters and the maximum number of lines in any"},
        {16, "file cannot exceed 790."}}},
      {"<End><Enter><Down><Enter>",
       3,
       8,
       78,
       16,
       5,
       {{9, "To add HyperText to a text file, mark the beginning and end of the word"},
        {10, "or phrase (max 30 characters and spaces) with the | symbol e.g. |Button|"},
        {11, "Then use the HyperText Utility to define the material to display. Make"},
        {12, "sure that the Button you enter is identical in spelling to the word or"},
        {13, "phrase you have marked in the text file."},
        {15, "Note that only one HyperText Button can appear on a line."}}},
      {"hU",
       2,
       6,
       79,
       17,
       4,
       {{7, "To change the color of text from the normal foreground color you defined"},
        {8, "to the Bold color you defined, place a left quote mark ` before the text."},
        {9, "The left quote mark is on the top left key on your keyboard, under the ~"},
        {10, "character. To change the color back to the normal foreground color, place"},
        {11, "the left quote mark after the final character you want to display in Bold."},
        {13, "If the text you want to display in Bold is on more than one line, then"},
        {14, "repeat the left quote mark at the start of each line. Tomewise resets"},
        {15, "the normal color at the end of each line, so it must be restarted on each"},
        {16, "new line."}}},
      {"he",
       3,
       8,
       78,
       16,
       5,
       {{9, "An Executable Chapter is one which immediately launches another program"},
        {10, "when the Chapter is selected from the Table of Contents Menu. To create"},
        {11, "an Executable Chapter, make a text file containing only one line. That"},
        {12, "line must start with the #Z Command followed by the .EXE .COM or .BAT"},
        {13, "file to be executed. For example:"},
        {15, "#Zmedley mygraph.pcx"}}},
      {"h<End><Up><Enter>",
       2,
       5,
       78,
       22,
       4,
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
        {21, "To compile the list, use the Menu option Compile File List."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    console_.snaps.clear();
    // Enter closes the window, then kLeave closes the submenu and the help. The snapshot is taken
    // before that, with the window still on top.
    Run(std::string(c.keys) + kSnap + "<Enter>" + kLeave);
    const VideoMemory& shown = Snap(0);
    std::string dump = DumpUtf8(shown);
    // The frame: double line, black on light grey.
    EXPECT_EQ(shown.Char(c.x1, c.y1), 0xC9) << dump;
    EXPECT_EQ(shown.Char(c.x2, c.y1), 0xBB) << dump;
    EXPECT_EQ(shown.Char(c.x1, c.y2), 0xC8) << dump;
    EXPECT_EQ(shown.Char(c.x2, c.y2), 0xBC) << dump;
    // The line between the corners is x2 - x1 - 1 characters long: for columns 7 and 73 that is
    // 65, from column 8 to 72. 0xCD is the double horizontal line of code page 437.
    EXPECT_EQ(shown.Text(c.y1, c.x1 + 1, c.x2 - 1), std::string(c.x2 - c.x1 - 1, '\xCD')) << dump;
    EXPECT_EQ(shown.Text(c.y2, c.x1 + 1, c.x2 - 1), std::string(c.x2 - c.x1 - 1, '\xCD')) << dump;
    // Inside: the lines at their rows from the window's column, blanks everywhere else.
    for (int row = c.y1 + 1; row < c.y2; ++row) {
      // Starts as a blank row, so a row without a listed line must really be empty. For the first
      // case col 9 and x1 7 give offset 1, one blank after the frame. A text too long for the
      // window would make this string longer than the row and fail the comparison.
      std::string want(c.x2 - c.x1 - 1, ' ');
      for (const Line& l : c.lines)
        if (l.row == row) want.replace(c.col - c.x1 - 1, l.text.size(), l.text);
      EXPECT_EQ(shown.Char(c.x1, row), 0xBA) << "row " << row << "\n" << dump;
      EXPECT_EQ(shown.Char(c.x2, row), 0xBA) << "row " << row << "\n" << dump;
      EXPECT_EQ(shown.Text(row, c.x1 + 1, c.x2 - 1), want) << "row " << row << "\n" << dump;
    }
    // Frame, text and blanks alike must be kPlain. The assertion stops the test at the first wrong
    // cell, since a wrongly coloured window could otherwise report hundreds of them.
    for (int row = c.y1; row <= c.y2; ++row)
      for (int col = c.x1; col <= c.x2; ++col)
        ASSERT_EQ(shown.Attr(col, row), kPlain) << "at " << col << "," << row << "\n" << dump;
  }
}

TEST_F(HelpMenuTest, CommandWindowsCloseOnlyOnEnterEscapeOrAButton) {
  const char* windows[] = {"f", "m", "e", "b"};
  const char* closers[] = {"<Enter>", "<Esc>", "<LeftButton>", "<RightButton>"};
  for (const char* window : windows) {
    for (const char* close : closers) {
      SCOPED_TRACE(std::string(window) + " " + close);
      console_.snaps.clear();
      // After the window opens come letters, digits, a space, arrow, function and editing keys and
      // a mouse movement, none of which may close it. Snapshots 0 to 3 show the submenu, the open
      // window, the window after those keys, and the submenu after closing.
      Run(std::string("e") + kSnap + window + kSnap + "x 1<Down><F10><Tab><MouseUp><BS><F1>" +
          kSnap + close + kSnap + kLeave);
      // If nothing had opened, the next check would hold without proving anything.
      EXPECT_NE(Snap(1), Snap(0)) << "the window opened";
      EXPECT_EQ(Snap(2), Snap(1)) << "other keys are ignored\n" << DumpUtf8(Snap(2));
      // Closed, and only the window: the same lists are up, the highlight on the window's item.
      for (int row = 1; row <= 25; ++row) EXPECT_EQ(Snap(3).Text(row), Snap(0).Text(row)) << row;
      // The rows above are compared as text alone, because the highlight has moved since snapshot
      // 0: it was on the first item and is now on the one chosen. The size is asserted because the
      // next line indexes the second entry.
      ASSERT_EQ(LitTexts(Snap(3)).size(), 2u) << DumpUtf8(Snap(3));
      // In Editor Commands these four items begin with their own hot letter, so after "m" the lit
      // item must start with M.
      EXPECT_EQ(LitTexts(Snap(3))[1][0], static_cast<char>(std::toupper(window[0])));
    }
  }
}

TEST_F(HelpMenuTest, AuthoringWindowsCloseOnAnyKeyButNotOnMouseMovement) {
  for (const char* close : {"x", "<F10>", "<LeftButton>", "<RightButton>"}) {
    SCOPED_TRACE(close);
    console_.snaps.clear();
    // Two mouse movements come between snapshots 1 and 2, and the closing key between 2 and 3.
    Run(std::string("h") + kSnap + "a" + kSnap + "<MouseUp><MouseLeft>" + kSnap + close + kSnap +
        kLeave);
    EXPECT_EQ(Snap(1).Text(7, 4, 16), "From 1 to 250") << DumpUtf8(Snap(1));
    EXPECT_EQ(Snap(2), Snap(1)) << "mouse movement does not close it";
    // The closing key is used up by the window. Were it passed on to the menu, a left button would
    // open the item again and a right button would close the submenu, leaving one lit row instead
    // of two.
    EXPECT_EQ(LitTexts(Snap(3)), (std::vector<std::string>{"tomewise Help", "Adding Text Files"}))
        << DumpUtf8(Snap(3));
    EXPECT_FALSE(Find(Snap(3), "From 1 to 250").found()) << DumpUtf8(Snap(3));
  }
}

TEST_F(HelpMenuTest, TheColourChartOpensFromTomewiseHelp) {
  Run("hc" + std::string(kSnap) + "x" + kLeave);
  const VideoMemory& chart = Snap(0);
  // This chart takes the full width of the screen, rows 4 to 24. Its prompt is written into the
  // bottom line of the frame: columns 30 to 46 hold its 17 characters, blanks included.
  EXPECT_EQ(chart.Char(1, 4), 0xC9) << DumpUtf8(chart);
  EXPECT_EQ(chart.Char(80, 24), 0xBC);
  EXPECT_EQ(chart.Text(24, 30, 46), "  Press any key  ");
}

TEST_F(HelpMenuTest, MenuColours) {
  // Down moves the highlight to the second item, so one screen shows a lit item and unlit ones
  // side by side.
  Run("e<Down>" + std::string(kSnap) + kLeave);
  const VideoMemory& shown = Snap(0);
  std::string dump = DumpUtf8(shown);
  // The menu is found by its title rather than by fixed coordinates, and the checks below are all
  // relative to it, so they hold wherever the menu stands.
  Spot title = Find(shown, " Editor Commands ");
  ASSERT_TRUE(title.found()) << dump;
  // The title on the frame's top line, the frame around it.
  int x1 = title.col, x2 = title.col;
  while (x1 > 1 && shown.Char(x1, title.row) != 0xC9) --x1;
  while (x2 < 80 && shown.Char(x2, title.row) != 0xBB) ++x2;
  // The searches also stop at columns 1 and 80 when there is no corner, so both corners are
  // confirmed before the widths below are worked out from them.
  ASSERT_EQ(shown.Char(x1, title.row), 0xC9) << dump;
  ASSERT_EQ(shown.Char(x2, title.row), 0xBB) << dump;
  for (int col = x1; col <= x2; ++col) EXPECT_EQ(shown.Attr(col, title.row), kPlain) << col;
  // The divider right below it: a line from side to side in the frame's colours.
  int divider = title.row + 1;
  // 0xC7 and 0xB6 are the code page 437 pieces that join a single line to a double side, and 0xC4
  // is the single line between them.
  EXPECT_EQ(shown.Char(x1, divider), 0xC7) << dump;
  EXPECT_EQ(shown.Text(divider, x1 + 1, x2 - 1), std::string(x2 - x1 - 1, '\xC4')) << dump;
  EXPECT_EQ(shown.Char(x2, divider), 0xB6) << dump;
  for (int col = x1; col <= x2; ++col) EXPECT_EQ(shown.Attr(col, divider), kPlain) << col;

  // "F Key Commands" unlit: black, its F white; "Movement Commands" lit from side to side,
  // hot letter included, with spaces where a marker would stand.
  Spot fkeys = Find(shown, "F Key Commands");
  ASSERT_EQ(fkeys.row, divider + 1) << dump;
  EXPECT_EQ(shown.Attr(fkeys.col, fkeys.row), kHot);
  // Two columns on is the K of "Key", also a capital, which must not be coloured as a hot letter.
  EXPECT_EQ(shown.Attr(fkeys.col + 2, fkeys.row), kPlain);
  // The last cell inside the frame: an unlit item's padding keeps the plain colour.
  EXPECT_EQ(shown.Attr(x2 - 1, fkeys.row), kPlain);
  Spot movement = Find(shown, "Movement Commands");
  ASSERT_EQ(movement.row, divider + 2) << dump;
  for (int col = x1 + 1; col < x2; ++col) EXPECT_EQ(shown.Attr(col, movement.row), kLit) << col;
  EXPECT_EQ(shown.Text(movement.row, x1 + 1, movement.col - 1),
            std::string(movement.col - x1 - 1, ' '));
  // "Movement Commands" is 17 characters long, so the padding on its right starts at col + 17 and
  // runs up to the frame.
  EXPECT_EQ(shown.Text(movement.row, movement.col + 17, x2 - 1),
            std::string(x2 - movement.col - 17, ' '));
  Spot ascii = Find(shown, "ASCII Codes");
  EXPECT_EQ(shown.Attr(ascii.col, ascii.row), kHot) << "A of ASCII";
  EXPECT_EQ(shown.Attr(ascii.col + 1, ascii.row), kPlain) << "only the first capital";

  // The top menu stays up behind, its chosen item lit and its divider drawn the same way.
  Spot help = Find(shown, " Help Menu ");
  ASSERT_TRUE(help.found()) << dump;
  EXPECT_EQ(shown.Attr(help.col, help.row), kPlain);
  Spot tomewise = Find(shown, "tomewise Help");
  ASSERT_TRUE(tomewise.found()) << dump;
  EXPECT_EQ(shown.Attr(tomewise.col, tomewise.row), kPlain);
  // "tomewise " takes nine characters, which puts the H nine columns on. The item is unlit here
  // because "Editor Help" is the one chosen, so its hot letter shows in kHot.
  EXPECT_EQ(shown.Attr(tomewise.col + 9, tomewise.row), kHot) << "H of Help";
  // The row above this item is the divider between the top menu's two items.
  EXPECT_EQ(shown.Char(tomewise.col, tomewise.row - 1), 0xC4) << dump;
  EXPECT_EQ(shown.Attr(tomewise.col, tomewise.row - 1), kPlain);
}

}  // namespace
}  // namespace tw::shell
