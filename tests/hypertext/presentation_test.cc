/*
 * Drives the colours form, the entry display and the entry command runner from scripted keys, then
 * checks screens, return values, tones, clock times and launched programs. Keys are queued on a
 * Session before the call under test, because that call runs to its end without returning to the
 * test. A kSnap among the keys stores the screen as it stands at that point, and Snap(n) reads it
 * back afterwards. Where Pending() is compared with 0, the test proves that the code took exactly
 * the keys it was given. Programs that get launched leave their trace in a file named "ran", which
 * the tests read back.
 */
#include "hypertext/presentation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "hypertext/hypertext_session.h"
#include "platform/files.h"
#include "shell/launcher.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::hypertext {
namespace {
using testing::DumpUtf8;
using testing::Entry;
using testing::kSnap;
using testing::RowText;
using testing::Session;

// The launcher runs commands through $COMSPEC when it is set; these tests want /bin/sh.
class NoComspec {
 public:
  NoComspec() {
    // The value is copied into a string before unsetenv, since the pointer from getenv need not
    // stay valid after the environment changes. had_ tells a variable that was set but empty from
    // one that was not set.
    if (const char* c = std::getenv("COMSPEC")) saved_ = c, had_ = true;
    unsetenv("COMSPEC");
  }
  ~NoComspec() {
    // A variable that was absent at the start stays absent rather than coming back as an empty
    // string.
    if (had_) setenv("COMSPEC", saved_.c_str(), 1);
  }

 private:
  std::string saved_;
  bool had_ = false;
};

// A program in the current directory that writes its name and arguments to "ran".
void WriteRecordingProgram(const Session& s, const std::string& name) {
  // The name is written into the script as text, not taken from $0, so the record shows which file
  // ran however the command spelled it. Appending with >> keeps the order when two programs run in
  // one test. The space before $* stays when there are no arguments, which gives "prog " and a
  // newline.
  s.dir().Write(name, "#!/bin/sh\necho \"" + name + " $*\" >> ran\n");
  // Without the execute bits the shell could not start the script by its name.
  chmod((s.dir() / name).c_str(), 0755);
}

// ---- the colours form ----

TEST(HypertextColoursFormTest, ScreenAndStartingValues) {
  Session s;
  // The snapshot comes before F10, so it shows the form as first drawn, with no value typed.
  s.Type(kSnap + std::string("<F10>"));
  BoxColours c = HypertextColoursForm();
  EXPECT_EQ(c.text, 0);
  EXPECT_EQ(c.background, 3);
  EXPECT_EQ(s.Pending(), 0u);
  const platform::VideoMemory& form = s.Snap(0);
  // find counts from 0 and the row text starts at column 2, so 16 means the title begins at column
  // 18. The title has 45 characters in a 78 column row, leaving 16 blanks on the left and 17 on
  // the right.
  EXPECT_EQ(RowText(form, 2, 2, 79).find("* * *  HYPERTEXT  PRESENTATION  COLORS  * * *"), 16u)
      << DumpUtf8(form);
  EXPECT_EQ(form.Attr(40, 2), 0x1F) << "title white on blue";
  EXPECT_EQ(form.Char(1, 1), 0xC9);
  EXPECT_EQ(form.Char(40, 8), ' ') << "the screen is cleared, not filled";
  // The high four bits of an attribute are the background and the low four the text colour, so
  // 0x1F is 15 on 1 and shifting by 4 leaves the background.
  EXPECT_EQ(form.Attr(40, 8) >> 4, 0) << "cleared to black";
  EXPECT_EQ(RowText(form, 10, 9, 34), "   HyperText Text color : ");
  EXPECT_EQ(RowText(form, 12, 6, 34), "HyperText Background color : ");
  EXPECT_EQ(form.Attr(12, 10), 0x0E) << "labels yellow on black";
  EXPECT_EQ(form.Attr(6, 12), 0x0E);
  EXPECT_EQ(RowText(form, 10, 36, 37), "0 ");
  EXPECT_EQ(form.Attr(36, 10), 0x1F) << "the text colour field is the active one";
  EXPECT_EQ(form.Attr(37, 10), 0x1F) << "two columns wide";
  EXPECT_EQ(RowText(form, 12, 36, 36), "3");
  EXPECT_EQ(form.Attr(36, 12), 0x70) << "the background field, not active";
  EXPECT_NE(form.Attr(37, 12), 0x70) << "one column wide";
  EXPECT_EQ(RowText(form, 25, 1, 8), "F1-Help ");
  // The pieces fill columns 10 to 79 exactly: 7 + 21 + 17 + 17 + 8 = 70. Codes 0x18 and 0x19 are
  // the up and down arrows of the PC character set.
  EXPECT_EQ(RowText(form, 25, 10, 79), std::string(7, ' ') + "\x18 \x19, <ENTER> to move." +
                                           std::string(17, ' ') + "F10  to continue." +
                                           std::string(8, ' '));
  EXPECT_EQ(form.Attr(40, 25), 0x4E) << "the footer yellow on red";
}

TEST(HypertextColoursFormTest, StartsFromTheColoursGivenAndShowsTheFilesName) {
  Session s;
  // The picture is taken before the 6 is typed, so it must show the starting 4 while the returned
  // background is 6.
  s.Type(kSnap + std::string("<Down>6<F10>"));
  BoxColours c = HypertextColoursForm({11, 4}, "lamp.HYP");
  EXPECT_EQ(c.text, 11) << "kept as it started";
  EXPECT_EQ(c.background, 6);
  const platform::VideoMemory& form = s.Snap(0);
  EXPECT_EQ(RowText(form, 10, 36, 37), "11") << DumpUtf8(form);
  EXPECT_EQ(RowText(form, 12, 36, 36), "4");
  EXPECT_EQ(RowText(form, 3, 36, 45), " lamp.HYP ");
}

TEST(HypertextColoursFormTest, TypedValuesArrowsAndBothWaysOut) {
  struct Case {
    const char* keys;
    int text, background;
  } cases[] = {
      {"14<Down>1<F10>", 14, 1},     {"14<Enter>1<F10>", 14, 1},
      {"<Down>5<Up>12<F10>", 12, 5}, {"<Up>6<F10>", 0, 6},  // Up from the first field is the second
      {"<Left>4<F10>", 0, 4},                               // so is Left at its first column
      {"9<Right>2<F10>", 9, 2},                             // and Right at its last column
      {"<Down><Down>7<F10>", 7, 3},  {"7<Esc>", 7, 3},      // Escape keeps what the form holds
      {"<Down>6<Esc>", 0, 6},        {"15<Down>7<F10>", 15, 7},  // the highest of each range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    s.Type(c.keys);
    BoxColours got = HypertextColoursForm();
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.background, c.background);
    EXPECT_EQ(s.Pending(), 0u);
  }
}

// Both F10 and the move keys check the active field, and a refused value is not kept. After
// "16<F10>" and the key that clears the error, Escape returns the starting 0, although Escape does
// keep a valid value such as 7.
TEST(HypertextColoursFormTest, ValuesOutsideTheRangesAreRefused) {
  struct Case {
    const char* keys;  // a wrong value, then the key that checks it
    const char* error;
    const char* after;  // keys after the error line's key
    int text, background;
  } cases[] = {
      {"16<F10>", "Error value must be in the range 0 to 15 - press any key & correct", "<Esc>", 0,
       3},
      {"99<Down>", "Error value must be in the range 0 to 15 - press any key & correct", "<Esc>", 0,
       3},
      {"<Down>8<F10>", "Error value must be in the range 0 to 7 - press any key & correct", "<Esc>",
       0, 3},
      {"<Down>9<Up>", "Error value must be in the range 0 to 7 - press any key & correct", "<Esc>",
       0, 3},
      {"16<F10>", "Error value must be in the range 0 to 15 - press any key & correct", "11<F10>",
       11, 3},
      {"<Down>8<F10>", "Error value must be in the range 0 to 7 - press any key & correct",
       "2<F10>", 0, 2},
      {"-<F10>", "Invalid number - press any key ... and make correction!", "<Esc>", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " then " + c.after);
    Session s;
    // The picture catches the error line, "k" dismisses it, and the keys in after go to the form
    // again. If "k" reached the field, the correction "11" would not come out as 11.
    s.Type(c.keys + std::string(kSnap) + "k" + c.after);
    BoxColours got = HypertextColoursForm();
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.background, c.background);
    EXPECT_EQ(s.Pending(), 0u);
    const platform::VideoMemory& error = s.Snap(0);
    EXPECT_NE(RowText(error, 25).find(c.error), std::string::npos) << DumpUtf8(error);
    // The tone may be anywhere in the list, so the check does not depend on what else sounded.
    EXPECT_NE(std::find(s.tones().begin(), s.tones().end(), 750), s.tones().end())
        << "a beep at 750 Hz";
  }
}

TEST(HypertextColoursFormTest, F1ShowsTheColourChartAndTheFormGoesOn) {
  for (const char* field : {"", "<Down>"}) {
    SCOPED_TRACE(field);
    Session s;
    // The first picture is the chart, "k" closes it, and the second picture is the form drawn
    // again before the 5 is typed.
    s.Type(field + std::string("<F1>") + kSnap + "k" + kSnap + "5<F10>");
    BoxColours got = HypertextColoursForm();
    EXPECT_EQ(s.Pending(), 0u);
    const platform::VideoMemory& chart = s.Snap(0);
    EXPECT_EQ(RowText(chart, 5, 10, 62), " Background               Text                  Color")
        << DumpUtf8(chart);
    EXPECT_EQ(RowText(chart, 24, 30, 46), "  Press any key  ");
    const platform::VideoMemory& back = s.Snap(1);
    EXPECT_EQ(RowText(back, 10, 9, 34), "   HyperText Text color : ") << DumpUtf8(back);
    EXPECT_EQ(RowText(back, 25, 1, 8), "F1-Help ");
    // The key that closed the chart typed nothing: 5 is the first thing the field takes.
    EXPECT_EQ(std::string(field).empty() ? got.text : got.background, 5);
  }
}

// ---- text entries ----

TEST(ShowHypertextEntryTest, TextBoxIsSizedToTheTextAndCentred) {
  // Frames are the longest line plus 6 columns wide and the line count plus 2 rows high. "ab"
  // gives 8 by 3, so columns 37 to 44 and rows 11 to 13. Entries with only blank lines get no
  // inner rows, which leaves a frame 6 wide and 2 high.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int left, top, right, bottom;
    std::vector<std::string> shown;  // the rows inside the frame, from its left column + 2
  } cases[] = {
      {"one line of two characters", {"ab"}, 37, 11, 44, 13, {" ab"}},
      {"two lines", {"Hello there", "x"}, 32, 11, 48, 14, {" Hello there", " x"}},
      {"a blank line between", {"one", "", "three"}, 35, 10, 45, 14, {" one", " ", " three"}},
      {"a full line", {std::string(70, 'w')}, 3, 11, 78, 13, {" " + std::string(70, 'w')}},
      {"sixteen lines", std::vector<std::string>(16, "line"), 36, 4, 45, 21,
       std::vector<std::string>(16, " line")},
      // Lines that are all blank: an empty box of the stored width, on rows 12 and 13.
      {"one blank line", {""}, 38, 12, 43, 13, {}},
      {"blank lines only", {"", "", ""}, 38, 12, 43, 13, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    // The tested entry is second in the file and is asked for as 2, so entry numbers start at 1.
    // Text colour 14 on background 1 makes the attribute 1 * 16 + 14 = 0x1E checked below.
    s.MakeCompiled("box", {{"other", {"first entry"}}, {"word", c.lines}}, 14, 1);
    // Filling the screen with character 178 makes a stray write outside the frame visible, and
    // gives the restore check something other than blanks to compare.
    toolkit::FillBox(1, 1, 80, 25, 178, 7, 1);
    // This must be a copy, not a reference, or the later comparison would set the screen against
    // itself.
    platform::VideoMemory before = s.screen();
    s.Type(kSnap + std::string("k"));
    ShowHypertextEntry("box.HYP", 2);
    EXPECT_EQ(s.Pending(), 0u);
    EXPECT_EQ(s.screen(), before) << "the box is gone and the screen is as it was";
    EXPECT_EQ(toolkit::WindowCount(), 0);

    const platform::VideoMemory& box = s.Snap(0);
    EXPECT_EQ(box.Char(c.left, c.top), 0xC9) << DumpUtf8(box);
    EXPECT_EQ(box.Char(c.right, c.top), 0xBB) << DumpUtf8(box);
    EXPECT_EQ(box.Char(c.left, c.bottom), 0xC8) << DumpUtf8(box);
    EXPECT_EQ(box.Char(c.right, c.bottom), 0xBC) << DumpUtf8(box);
    EXPECT_EQ(box.Char(c.left - 1, c.top), 178) << "nothing left of the frame";
    EXPECT_EQ(box.Char(c.right + 1, c.bottom), 178) << "nothing right of the frame";
    EXPECT_EQ(box.Char(c.left, c.top - 1), 178) << "nothing above the frame";
    EXPECT_EQ(box.Char(c.left, c.bottom + 1), 178) << "nothing below the frame";
    EXPECT_EQ(box.Attr(c.left, c.top), 0x1E) << "the file's colours: yellow on blue";
    // Stops here if the table's rows and frame disagree, since the loop below takes its row
    // numbers from shown.
    ASSERT_EQ(static_cast<int>(c.shown.size()), c.bottom - c.top - 1);
    for (size_t i = 0; i < c.shown.size(); ++i) {
      int row = c.top + 1 + static_cast<int>(i);
      // The padding runs up to the right frame. For "ab" it is 44 - 37 - 2 - 3 = 2 blanks, so the
      // row is two blanks, "ab" and two blanks, 6 columns in all.
      EXPECT_EQ(RowText(box, row, c.left + 1, c.right - 1),
                " " + c.shown[i] + std::string(c.right - c.left - 2 - c.shown[i].size(), ' '))
          << DumpUtf8(box);
      // Column left + 3 is the first character of the text, after the two blanks inside the frame.
      EXPECT_EQ(box.Attr(c.left + 3, row), 0x1E);
    }
  }
}

TEST(ShowHypertextEntryTest, AFileThatIsNotHypertextIsReported) {
  Session s;
  s.dir().Write("junk.HYP", "not a hypertext file at all");
  s.Type(kSnap + std::string("k"));
  ShowHypertextEntry("junk.HYP", 1);
  EXPECT_EQ(s.Pending(), 0u);
  EXPECT_NE(RowText(s.Snap(0), 19).find("junk.HYP is not a Hypertext file."), std::string::npos)
      << DumpUtf8(s.Snap(0));
}

// ---- command entries ----

TEST(ShowHypertextEntryTest, CommandEntryWaitsTwoSecondsThenLaunchesTheProgramWithItsParameter) {
  NoComspec no_comspec;
  Session s;
  // The #Z command goes through the swap service, so the service is installed before the entry is
  // shown.
  shell::InstallSwapService();
  WriteRecordingProgram(s, "prog");
  s.MakeCompiled("cmds", {{"go", {"#D2", "#Zprog,param"}}});
  toolkit::FillBox(1, 1, 80, 25, 178, 7, 1);
  platform::VideoMemory before = s.screen();
  uint64_t start = s.clock().Millis();
  ShowHypertextEntry("cmds.HYP", 1);
  // ASSERT rather than EXPECT, because the next line reads element 0.
  ASSERT_EQ(s.handed_over_at().size(), 1u) << "one program was run";
  uint64_t waited = s.handed_over_at()[0] - start;
  EXPECT_GE(waited, 2000u) << "the wait comes first and takes two seconds";
  EXPECT_LT(waited, 2000u + 2 * 55) << "and not much more (the tick is 55 ms)";
  EXPECT_EQ(platform::ReadWholeFile("ran"), "prog param\n");
  EXPECT_EQ(s.screen(), before) << "the screen is put back";
}

TEST(ShowHypertextEntryTest, OnlyTheHashLinesOfACommandEntryRun) {
  NoComspec no_comspec;
  Session s;
  shell::InstallSwapService();
  WriteRecordingProgram(s, "first");
  WriteRecordingProgram(s, "second");
  // The line "more text #Zsecond" has its # in the middle, so it counts as text. If it ran, "ran"
  // would hold an extra line for second without an argument.
  s.MakeCompiled("cmds",
                 {{"go", {"some text", "#Ufirst,a", "", "more text #Zsecond", "#Zsecond,b"}}});
  ShowHypertextEntry("cmds.HYP", 1);
  EXPECT_EQ(platform::ReadWholeFile("ran"), "first a\nsecond b\n")
      << "top to bottom; text lines are skipped";
  EXPECT_EQ(s.handed_over_at().size(), 2u);
  EXPECT_TRUE(s.snaps().empty());
}

// #Z hands its command to the swap hooks and #U runs the program directly. Just the first comma
// becomes a space, so "prog,a,b" turns into "prog a,b". "PROG.EXE" still has to find the file
// prog.
TEST(RunEntryCommandTest, ProgramsLaunchSwappingOrPlainWithTheFirstCommaAsASpace) {
  struct Case {
    const char* line;
    const char* swapped;  // what the swapping service was handed, "" for nothing
    const char* ran;      // what the program recorded, "" for nothing
  } cases[] = {
      {"#Zprog,param", "prog param", ""},
      {"#Zprog", "prog", ""},
      {"#Zprog,a,b", "prog a,b", ""},
      {"#Zprog.exe,x y", "prog.exe x y", ""},
      {"#Uprog,param", "", "prog param\n"},
      {"#Uprog", "", "prog \n"},
      {"#Uprog,a,b", "", "prog a,b\n"},
      {"#UPROG.EXE,one", "", "prog one\n"},
      {"#zprog,param", "", ""},  // the letter is upper case
      {"#uprog", "", ""},
      {"#Xprog", "", ""},
      {"#", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    NoComspec no_comspec;
    Session s;
    WriteRecordingProgram(s, "prog");
    std::vector<std::string> handed;
    // The run hook only records the command and returns 0, so a #Z case starts no program and
    // leaves no "ran" file.
    shell::InstallSwapHooks({[] { return true; },
                             [&](const std::string&, const std::string& command) {
                               handed.push_back(command);
                               return 0;
                             },
                             [] {}});
    RunEntryCommand(c.line);
    EXPECT_EQ(handed, std::string(c.swapped).empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.swapped});
    // Cases that start nothing create no file, so its absence is read as an empty record.
    EXPECT_EQ(platform::FileExists("ran") ? platform::ReadWholeFile("ran") : "", c.ran);
    EXPECT_EQ(s.Pending(), 0u);
  }
}

// Digits after the third decimal are dropped, not rounded: "1.2345" gives 1234 and "0.0005" gives
// 0. Reading stops at the first character that does not fit, so "2x" is 2 seconds and "abc" is 0.
// Huge values stop at 2147483 whole seconds, the most whose milliseconds fit a 32-bit int.
TEST(RunEntryCommandTest, DelayReadsSecondsWithFractions) {
  struct Case {
    const char* text;
    int ms;
  } cases[] = {
      {"2", 2000},      {"0", 0},       {"1.5", 1500}, {".25", 250},
      {" 3", 3000},     {"0.57", 570},  // counted in decimal: not 569
      {"1.2345", 1234}, {"0.0005", 0},  {"2x", 2000},  {"abc", 0},
      {"", 0},          {"10.", 10000}, {"-1", 0},     {"99999999999", 2147483000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DelayMillis(c.text), c.ms);
  }
}

TEST(RunEntryCommandTest, DelayWaitsItsTimeOrUntilAKey) {
  struct Case {
    const char* line;
    const char* keys;
    // The upper bounds for timed waits allow two 55 ms ticks, so 2000 becomes 2110. The pair 0 and
    // 1 means that the clock must not move at all.
    uint64_t at_least, below;  // the time waited
  } cases[] = {
      {"#D2", "", 2000, 2110},
      {"#D0.5", "", 500, 610},
      {"#D2", "x", 0, 1},  // a key ends it at once, and is taken
      {"#D0", "x", 0, 1},  // 0 waits for a key only
      {"#D0", "<LeftButton>", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " with " + c.keys);
    Session s;
    s.Type(c.keys);
    uint64_t start = s.clock().Millis();
    RunEntryCommand(c.line);
    uint64_t waited = s.clock().Millis() - start;
    EXPECT_GE(waited, c.at_least);
    EXPECT_LT(waited, c.below);
    EXPECT_EQ(s.Pending(), 0u) << "the key that ended the wait is not left for the next screen";
  }
  // With no keys queued, a wait that has no time limit can only run the script dry, and the
  // exception shows that. "#D2" without keys returns normally in the table above.
  Session s;
  EXPECT_THROW(RunEntryCommand("#D0"), platform::ScriptExhausted) << "0 waits with no time limit";
}

TEST(RunEntryCommandTest, PlayPlaysTheMusicFileOrReportsItMissing) {
  Session s;
  s.dir().Write("tune.MUS", "T120SNO4CDE\r\n");
  RunEntryCommand("#Ptune.mus");
  // These are the notes C, D and E of octave 4 in whole hertz. The file is stored as tune.MUS and
  // asked for as tune.mus, so the extension's case in the command must not matter.
  EXPECT_EQ(s.tones(), (std::vector<int>{262, 294, 330}));

  s.Type(kSnap + std::string("k"));
  RunEntryCommand("#Pnone.mus");
  EXPECT_EQ(s.Pending(), 0u);
  EXPECT_NE(RowText(s.Snap(0), 19).find("I cannot find the Music File none.MUS"), std::string::npos)
      << DumpUtf8(s.Snap(0));
  // Still the three notes from before: reporting a missing file sounds nothing.
  EXPECT_EQ(s.tones().size(), 3u);
}

}  // namespace
}  // namespace tw::hypertext
