/*
 * Exercises prompts, message boxes, line input and charts with a virtual clock and keys typed
 * ahead, then reads characters and colours back. The keys must be queued before the call, because
 * a prompt does not return until it has its answer. Row, Char and Attr give the screen as the call
 * left it, while Presented() gives the last picture shown, which still holds a box that has closed
 * since. Pending() at 0 tells that a call took its keys to the last one.
 */
#include "shell/prompts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/headless_pc.h"
#include "support/temp_dir.h"
#include "toolkit/windows.h"

namespace tw::shell {
namespace {
namespace fs = std::filesystem;

class PromptsTest : public ::testing::Test {
 protected:
  testing::HeadlessPc pc_;
};

TEST(NameRoutines, ProgramDirectoryAndNumbers) {
  struct Case {
    const char* in;
    const char* dir;
  } cases[] = {
      {"BOOK.TXT", ""},
      {"C:\\BOOKS\\CH1.TXT", "C:\\BOOKS\\"},
      {"\\CH1.TXT", "\\"},
      {"C:\\MAIN.EXE", "C:\\"},
      {"c:\\kit\\main.exe", "C:\\kit\\"},
      {"/books/ch1.txt", "/books/"},
      {"/kit/tomewise", "/kit/"},
      {"/tomewise", "/"},
      {"/my.dir/readme", "/my.dir/"},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryOfProgram(c.in), c.dir) << c.in;
  EXPECT_EQ(ProgramDirectory().back(), '/');
  EXPECT_EQ(TextToInt("120"), 120);
  EXPECT_EQ(TextToInt("-7"), -7);
  EXPECT_EQ(TextToInt("12ab"), 12);
  EXPECT_TRUE(IsDigit('0'));
  EXPECT_FALSE(IsDigit('a'));
}

// Column and row change places between the helpers: Char and Attr take the column first, Row takes
// the row and then the two end columns. An attribute is background times 16 plus text colour, so
// white 15 on blue 1 is 0x1F.
TEST_F(PromptsTest, TitleScreensAndFooter) {
  DrawTitleScreen(15, 1, "* * *  EDIT  A  TEXT  FILE  * * *");
  EXPECT_EQ(pc_.Char(1, 1), 0xC9);
  EXPECT_EQ(pc_.Char(80, 3), 0xBC);
  EXPECT_EQ(pc_.Attr(1, 1), 0x0F);
  EXPECT_EQ(pc_.Char(40, 10), 178);
  EXPECT_EQ(pc_.Attr(40, 10), 0x17);
  // The title is 33 characters in a field of 78, so (78 - 33) / 2, rounded down, leaves 22 blanks
  // before it.
  EXPECT_EQ(pc_.Row(2, 2, 79).find("* * *  EDIT"), 22u);
  EXPECT_EQ(pc_.Attr(2, 2), 0x1F) << "the whole 78-column title field is in the title colours";

  DrawMenuBackdrop("TOMEWISE  Ver 2.3");
  EXPECT_EQ(pc_.Attr(40, 10), 0x01);
  EXPECT_EQ(pc_.Row(2, 32, 48), "TOMEWISE  Ver 2.3");
  EXPECT_EQ(pc_.Attr(32, 2), 0x4F);

  // Both footers start their arrows in column 17 (9 + 8 here, 10 + 7 for form 2), but form 2
  // leaves two more blanks before F10.
  DrawFormFooter(1);
  EXPECT_EQ(
      pc_.Row(25, 9, 78),
      std::string(8, ' ') + "\x18 \x19, <ENTER> to move.               F10  to continue.         ");
  EXPECT_EQ(pc_.Attr(9, 25), 0x4E);
  DrawFormFooter(2);
  EXPECT_EQ(pc_.Row(25, 10, 79),
            std::string(7, ' ') +
                "\x18 \x19, <ENTER> to move.                 F10  to continue.        ");
}

TEST_F(PromptsTest, MessageBoxWaitsForAKeyAndRestoresTheScreen) {
  toolkit::FillBox(1, 1, 80, 25, 'z', 7, 0);
  pc_.Type("<MouseUp>q");
  ShowMessage("The file x.EXE was not found.");
  EXPECT_EQ(pc_.console().Pending(), 0u) << "a mouse movement does not close the box";
  const auto& shown = pc_.console().Presented();
  // 29 characters centred on 80 columns: (80 - 29) / 2 is 25, an offset from 0, so the text starts
  // in column 26.
  EXPECT_EQ(shown.Text(19).find("The file x.EXE was not found."), 25u);
  EXPECT_EQ(shown.Attr(27, 19), 0x4E);
  EXPECT_EQ(shown.Char(1, 18), 0xC9);
  EXPECT_EQ(pc_.Char(1, 19), 'z') << "the window is removed afterwards";
  EXPECT_FALSE(pc_.pc().Cursor().visible);
}

TEST_F(PromptsTest, AMessageStaysInsideTheBoxAndANamedFileKeepsItsOwnName) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;  // columns 2-79 of row 19, trailing spaces dropped
  };
  // 70 characters: 51 of them fit between "The file ..." and " was not found.".
  const std::string path = "/home/author/books/the-lighthouse-keepers-almanac/chapters/x/storm.txt";
  // The row holds 78 characters inside the frame. The file name line fills it exactly: 9 for the
  // opening words, 3 dots, 51 of the path and 15 for the ending, so the first 70 - 51 = 19
  // characters of the path are dropped.
  const Case kCases[] = {
      {"a line of 80 leaves the frame", std::string(80, 'm'), std::string(78, 'm')},
      {"a long name loses its start", NotFoundText(path),
       "The file ..." + path.substr(70 - 51) + " was not found."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    pc_.Type("k");
    ShowMessage(c.text);
    const auto& shown = pc_.console().Presented();
    EXPECT_EQ(shown.Char(1, 19), 0xBA);
    EXPECT_EQ(shown.Char(80, 19), 0xBA);
    std::string inside = shown.Text(19, 2, 79);
    inside.erase(inside.find_last_not_of(' ') + 1);
    EXPECT_EQ(inside.substr(inside.find_first_not_of(' ')), c.shown);
  }
}

TEST_F(PromptsTest, WaitKeyOrTimeoutEndsOnTimeOrKeyAndSwallowsTheKey) {
  uint64_t start = pc_.clock().Millis();
  WaitKeyOrTimeout(5000);
  uint64_t waited = pc_.clock().Millis() - start;
  // Time is the virtual clock's; the bound of 5200 leaves room for the steps in which the wait
  // advances it.
  EXPECT_GE(waited, 5000u);
  EXPECT_LT(waited, 5200u);
  pc_.Type("k");
  start = pc_.clock().Millis();
  WaitKeyOrTimeout(5000);
  EXPECT_EQ(pc_.clock().Millis() - start, 0u);
  EXPECT_EQ(pc_.console().Pending(), 0u)
      << "the key that ended the wait is not seen by the next prompt";
  // Even a wait of 0 takes an input that is already queued, and a mouse button counts as one.
  pc_.Type("<LeftButton>");
  WaitKeyOrTimeout(0);
  EXPECT_EQ(pc_.console().Pending(), 0u);
}

// Typing overwrites until Ins is pressed: abc, Home, x gives xbc, and with Ins before the x it
// gives xabc. Escape and the right button empty the answer; F10, Up and PgDn end the line and keep
// it.
TEST_F(PromptsTest, LineInputEditing) {
  struct Case {
    const char* keys;
    const char* want;  // the field without trailing spaces
    int last;
  } cases[] = {
      {"abc<Enter>", "abc", 13},
      {"abc<Esc>", "", 27},
      {"abc<RightButton>", "", 132},
      {"abc<Home>x<Enter>", "xbc", 13},
      {"abc<Home><Ins>x<Enter>", "xabc", 13},
      {"abc<BS><Enter>", "ab", 13},
      {"abc<Left><Left><Del><Enter>", "ac", 13},
      {"abc<Home><End>d<Enter>", "abcd", 13},
      {"ab<MouseLeft><Ctrl-a>c<F10>", "abc", 196},
      {"a<Up>", "a", 200},
      {"a<PgDn>", "a", 209},
      // Typed outside ASCII: the CP437 byte, even where it is a mouse or Alt key's code.
      {"caf\xC3\xA9 \xC3\xA4\xC3\xA0\xC3\x86\xC3\xA1\xC3\x96<Enter>",
       "caf\x82 \x84\x85\x92\xA0\x99", 13},
      // Curly quotes and dashes, which CP437 lacks: their plain look-alikes; the euro sign a "?".
      {"\xE2\x80\x9C"
       "a"
       "\xE2\x80\x9D \xE2\x80\x98\xE2\x80\x99 \xE2\x80\x93\xE2\x80\x94\xE2\x82\xAC<Enter>",
       "\"a\" '' --?", 13},
      // Extended keys type nothing.
      {"a<F1><Alt-P><ShiftTab><CtrlLeft>b<Enter>", "ab", 13},
  };
  for (const auto& c : cases) {
    pc_.Type(c.keys);
    LineInputResult r = ReadLineField(25, 16, 28, 0x0E);
    EXPECT_EQ(toolkit::StripChar(r.text, ' ', false, true), c.want) << c.keys;
    EXPECT_EQ(r.text.size(), 28u);
    EXPECT_EQ(r.last_key, c.last) << c.keys;
  }
}

// A full field of 28 shows the cursor in its last column, offset 27, though the next character
// would belong at 28. Backspace works from 28 and removes the last character; Left steps from 27
// to 26, so the b typed there replaces the last character but one.
TEST_F(PromptsTest, LineInputKeepsTheLineAsTypedAndStopsAtTheFieldsWidth) {
  const std::string a27(27, 'a'), a28(28, 'a');
  struct Case {
    const char* what;
    std::string keys;
    int width;
    std::string typed;  // Typed(): the line without the field's padding
    // Set when a character found no room, cleared by a later correction: in a field of five,
    // 123456 drops the 6, then Backspace removes the 5 and 9 takes its place, so 12349 is no
    // overflow.
    bool overflowed;
    int cursor;  // the cursor's column in the field on return, from 0
  } cases[] = {
      {"a blank typed at the end is kept", "e <Enter>", 28, "e ", false, 2},
      {"blanks typed first are kept", "  e<Enter>", 28, "  e", false, 3},
      {"a blank typed last and rubbed out goes", "e <BS><Enter>", 28, "e", false, 1},
      {"a deleted character shortens the line", "abc<Home><Del><Enter>", 28, "bc", false, 0},
      {"an inserted character lengthens it", "ab <Home><Ins>x<Enter>", 28, "xab ", false, 1},
      {"Escape leaves nothing", "abc <Esc>", 28, "", false, 4},
      {"typing past the last column does nothing", a28 + "XY<Enter>", 28, a28, true, 27},
      {"a character outside ASCII past the end likewise", a27 + "\xC3\xA9\xC3\xA9<Enter>", 28,
       a27 + "\x82", true, 27},
      {"Backspace on a full field takes its last character", a28 + "X<BS>b<Enter>", 28, a27 + "b",
       false, 27},
      {"Del on a full field takes the character under the cursor", a28 + "<Del><Enter>", 28, a27,
       false, 27},
      {"Left on a full field goes one column left of the cursor", a28 + "X<Left>b<Enter>", 28,
       std::string(26, 'a') + "ba", false, 27},
      {"End on a full field goes past its end", a28 + "<Home><End>x<Enter>", 28, a28, true, 27},
      {"insert mode stops at the width too", "<Ins>" + std::string(29, 'b') + "<Enter>", 28,
       std::string(28, 'b'), true, 27},
      {"a field of five takes five digits", "123456<Enter>", 5, "12345", true, 4},
      {"a correction after the dropped digit counts", "123456<BS>9<Enter>", 5, "12349", false, 4},
      {"a mouse movement is no correction", "123456<MouseLeft><Enter>", 5, "12345", true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pc_.Type(c.keys);
    LineInputResult r = ReadLineField(25, 16, c.width, 0x0E);
    EXPECT_EQ(r.Typed(), c.typed);
    EXPECT_EQ(r.length, c.typed.size());
    // Typed() and text differ only by the padding up to the width, so only the length tells a
    // blank typed at the end from padding.
    EXPECT_EQ(r.text, c.typed + std::string(static_cast<size_t>(c.width) - c.typed.size(), ' '));
    EXPECT_EQ(pc_.Row(16, 25, 24 + c.width), r.text) << "the field shows what was kept";
    EXPECT_EQ(r.overflowed, c.overflowed);
    EXPECT_EQ(pc_.pc().Cursor().col, 25 + c.cursor);
    EXPECT_EQ(pc_.pc().Cursor().start_line, 6) << "underline again on return";
    EXPECT_EQ(pc_.console().Pending(), 0u);
  }
}

// Inserting at the front of a full field pushes its last character off the end: 28 b and a c leave
// c and 27 b.
TEST_F(PromptsTest, InsertModeCutsAFullFieldBackToItsWidth) {
  pc_.Type(std::string(28, 'b') + "<Home><Ins>c<Enter>");
  LineInputResult r = ReadLineField(25, 16, 28, 0x0E);
  EXPECT_EQ(r.text, "c" + std::string(27, 'b'));
  EXPECT_EQ(r.Typed(), r.text);
}

TEST_F(PromptsTest, FileNamePromptTakesTwentyEightCharacters) {
  pc_.Type(std::string(28, 'n') + "XYZ<Enter>");
  EXPECT_EQ(PromptFileName("TEXT", "*.*", false), std::string(28, 'n'));
}

// The last argument allows the picker. With it, Enter on an empty answer opens the file list, but
// Escape returns the empty string at once, even after typed text.
TEST_F(PromptsTest, PromptFileNameWindowAndAnswers) {
  pc_.Type("book<Enter>");
  EXPECT_EQ(PromptFileName("EXE", "*.EXE", true), "book");
  const auto& shown = pc_.console().Presented();
  EXPECT_EQ(shown.Text(15, 25, 48), "Enter name of EXE file. ");
  EXPECT_EQ(shown.Text(18, 27, 52), "Press Enter for Directory.");
  EXPECT_EQ(shown.Attr(25, 16), 0x0E);
  EXPECT_EQ(shown.Attr(30, 15), 0x1E);
  EXPECT_EQ(shown.Char(17, 14), 0xC9);
  EXPECT_EQ(toolkit::WindowCount(), 0);

  pc_.Type("typed<Esc>");
  EXPECT_EQ(PromptFileName("TEXT", "*.*", true), "");
  pc_.Type("<Enter>");
  EXPECT_EQ(PromptFileName("TEXT", "*.*", false), "") << "no picker: an empty answer is empty";
}

// A name that is turned down brings a message that waits for a key, hence the k before each such
// call. The accepted names get no key: a message there would find the script empty.
TEST_F(PromptsTest, FileNameChecks) {
  testing::TempDir temp;
  const std::string dir = temp.path();
  std::ofstream(dir + "/Real.TXT") << "x";

  pc_.Type("k");
  EXPECT_TRUE(HasWildCards("*.TXT"));
  EXPECT_NE(pc_.console().Presented().Text(19).find("Wild cards are not supported."),
            std::string::npos);

  pc_.Type("k");
  EXPECT_FALSE(IsLegalFileName("ch?.txt"));
  EXPECT_EQ(pc_.console().Pending(), 0u) << "one message only";

  EXPECT_TRUE(IsLegalFileName(dir + "/new.txt"));
  EXPECT_FALSE(fs::exists(dir + "/new.txt")) << "the probe leaves no file behind";
  EXPECT_TRUE(IsLegalFileName(dir + "/real.txt")) << "an existing file, found case-blind";

  pc_.Type("k");
  EXPECT_FALSE(IsLegalFileName(dir + "/no/such/dir/x.txt"));
  EXPECT_NE(pc_.console().Presented().Text(19).find("Illegal file name " + dir), std::string::npos);

  EXPECT_TRUE(FileMustExist(dir + "/REAL.txt"));
  pc_.Type("k");
  EXPECT_FALSE(FileMustExist("gone.EXE"));
  EXPECT_NE(pc_.console().Presented().Text(19).find("The file gone.EXE was not found."),
            std::string::npos);
}

TEST_F(PromptsTest, Charts) {
  pc_.Type("k");
  ShowAsciiChart();
  const platform::VideoMemory shown = pc_.console().Presented();
  EXPECT_EQ(shown.Text(5, 12, 17), " 127 \x7F");
  EXPECT_EQ(shown.Text(5, 18, 24), "  128 \x80");
  EXPECT_EQ(shown.Attr(12, 5), 0x70);

  pc_.Type("k");
  ShowColorChart();
  const platform::VideoMemory chart = pc_.console().Presented();
  EXPECT_EQ(chart.Text(5, 10, 62), " Background               Text                  Color");
  // Character 1 of a chart line stands in column 10, so character n is in column n + 9: 6 gives
  // 15, 28 gives 37 and 49 gives 58. Colour c is on row 7 + c, which puts 15 on row 22.
  EXPECT_EQ(chart.Text(7, 15, 15), "0");  // background number at character 6
  EXPECT_EQ(chart.Text(7, 37, 37), "0");  // text number ends at character 28
  EXPECT_EQ(chart.Text(22, 36, 37), "15");
  EXPECT_EQ(chart.Text(22, 58, 62), "White");  // the name at character 49
  EXPECT_EQ(chart.Text(22, 15, 15), " ");      // no background number past 7
  EXPECT_EQ(chart.Attr(21, 8), 0x1E) << "the swatch of colour 1";
  EXPECT_EQ(chart.Text(8, 44, 47), "Text");
  EXPECT_EQ(chart.Attr(44, 8), 0x01);
  EXPECT_EQ(chart.Text(24, 30, 46), "  Press any key  ");
  EXPECT_EQ(toolkit::WindowCount(), 0);
}

TEST_F(PromptsTest, FramedTitleBox) {
  SetTextColors(14, 1);
  // The title and its two end pieces take 6 of the box's 21 columns: (21 - 6) / 2 is 7, so they
  // start in column 10 + 7 = 17.
  DrawFramedTitleBox(10, 5, 30, 9, "Help");
  EXPECT_EQ(pc_.Char(10, 5), 0xC9);
  EXPECT_EQ(pc_.Row(5, 17, 22), "\xB5Help\xC6");
  EXPECT_EQ(pc_.Char(30, 9), 0xBC);
  EXPECT_EQ(pc_.Attr(10, 9), 0x1E);
}

}  // namespace
}  // namespace tw::shell

namespace tw::shell {
namespace {

// The picker lists the current directory, which belongs to the whole process, so the test moves
// into its temporary folder and goes back before the checks.
TEST_F(PromptsTest, EmptyAnswerOpensThePickerWhichReturnsAFullPath) {
  testing::TempDir temp;
  const std::string dir = temp.path();
  std::ofstream(dir + "/book.exe") << "x";
  std::ofstream(dir + "/notes.txt") << "x";
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  // The picker lists ".." first, then book.exe (the mask hides notes.txt).
  pc_.Type("<Enter><Down><Enter>");
  std::string picked = PromptFileName("EXE", "*.EXE", true);
  pc_.Type("<Enter><Esc>");
  std::string left = PromptFileName("EXE", "*.EXE", true);
  ASSERT_EQ(chdir(old), 0);
  EXPECT_EQ(picked, dir + "/book.exe");
  EXPECT_EQ(left, "") << "Escape in the picker gives the empty string";
}

}  // namespace
}  // namespace tw::shell
