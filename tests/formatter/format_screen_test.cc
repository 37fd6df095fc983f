/*
 * Runs FormatTextFile on a headless machine: scripted keys fill in its form, and the tests then
 * compare the .FMT file on disk, the last screen presented and the directory's contents. Format is
 * for scripts that take the form to its end, FormatUntilWaiting for looking at a form that still
 * waits for a key. Cases in a loop share one temporary current directory and one machine, so
 * output files have to be removed between them where a leftover would hide a failure.
 */
#include "formatter/format_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"
#include "toolkit/windows.h"

namespace tw::formatter {
namespace {

using testing::ReadAll;

class FormatScreenTest : public ::testing::Test {
 protected:
  // The line has 12 characters, so a right margin of 9 breaks it before dddddd and one of 40
  // leaves it whole.
  FormatScreenTest() : dir_(true) { dir_.Write("in.txt", "a b c dddddd\r\n"); }
  void Format(const std::string& keys) {
    pc_.Type(keys);
    FormatTextFile();
  }
  // Runs up to a key the script does not have: the screen is then as the user sees it waiting.
  void FormatUntilWaiting(const std::string& keys) {
    pc_.Type(keys);
    // The throw comes out of FormatTextFile in the middle of the form, so the loop below takes
    // down any windows still open; otherwise the next run would start on top of them.
    EXPECT_THROW(FormatTextFile(), platform::ScriptExhausted);
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
  }
  std::string Shown(int row, int c1 = 1, int c2 = 80) {
    return pc_.console().Presented().Text(row, c1, c2);
  }

  testing::TempDir dir_;
  testing::HeadlessPc pc_;
};

TEST_F(FormatScreenTest, FormShowsItsLabelsAndDefaultsAndEscapeWritesNothing) {
  Format("<Esc>");
  const platform::VideoMemory s = pc_.console().Presented();
  EXPECT_NE(s.Text(2).find("* * *  FORMAT  PARAMETERS  * * *"), std::string::npos);
  EXPECT_EQ(s.Text(6, 6, 34), "   Name of Input Text file : ");
  EXPECT_EQ(s.Text(8, 6, 34), "  Name of Output Text file : ");
  EXPECT_EQ(s.Text(10, 1, 42), "                             Left Margin :");
  EXPECT_EQ(s.Text(12, 1, 42), "                            Right Margin :");
  EXPECT_EQ(s.Text(14, 1, 42), "            Justify Text between Margins :");
  EXPECT_EQ(s.Attr(6, 6), 0x0E);
  EXPECT_EQ(s.Attr(1, 14), 0x0E);
  EXPECT_EQ(s.Text(6, 36, 79), std::string(44, ' '));
  EXPECT_EQ(s.Text(10, 44, 45), "1 ");
  EXPECT_EQ(s.Text(12, 44, 45), "0 ");
  EXPECT_EQ(s.Text(14, 44, 44), "N");
  EXPECT_EQ(s.Text(25, 1, 9), " F1-Help ");
  EXPECT_NE(s.Text(25, 9, 78).find("F10  to continue."), std::string::npos);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"in.txt"}));
}

TEST_F(FormatScreenTest, WritesTheFmtFileWithTheChosenMarginsAndJustify) {
  struct Case {
    const char* output;
    const char* justify;
    const char* file;
    const char* expected;
  } cases[] = {
      {"out", "Y", "out.FMT", "a    b  c\r\ndddddd\r\n"},
      {"OUT.TXT", "y", "OUT.FMT", "a    b  c\r\ndddddd\r\n"},
      {"plain.doc", "N", "plain.FMT", "a b c\r\ndddddd\r\n"},
      {"other", "x", "other.FMT", "a b c\r\ndddddd\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    Format(std::string("in.txt<Enter>") + c.output + "<Enter>1<Enter>9<Enter>" + c.justify +
           "<F10>");
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(ReadAll(dir_ / c.file), c.expected);
    EXPECT_NE(Shown(2).find("* * *  FORMATTING  A  TEXT  FILE  * * *"), std::string::npos)
        << Shown(2);
    EXPECT_EQ(Shown(11, 2, 79).find("Formatting File. Please wait..."), 23u) << Shown(11);
    EXPECT_EQ(toolkit::WindowCount(), 0);
    platform::RemoveFile(dir_ / c.file);
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"in.txt"})) << "nothing else left behind";
  }
}

// Names typed with letters outside ASCII: the input found by its UTF-8 name whatever its case,
// the output written under its UTF-8 name.
TEST_F(FormatScreenTest, NamesBeyondAsciiAreUtf8OnDisk) {
  dir_.Write("\xC3\x84rger.txt", "a b c\r\n");  // Ärger.txt
  // The name is typed with a small ä and capital RGER, the opposite of the file on disk, so case
  // has to be matched for letters beyond ASCII too.
  Format("\xC3\xA4RGER.TXT<Enter>\xC3\xA9t\xC3\xA9<Enter>1<Enter>9<Enter>N<F10>");
  EXPECT_EQ(pc_.console().Pending(), 0u);
  EXPECT_EQ(ReadAll(dir_ / "\xC3\xA9t\xC3\xA9.FMT"), "a b c\r\n");
  EXPECT_EQ(dir_.Names(),
            (std::vector<std::string>{"in.txt", "\xC3\x84rger.txt", "\xC3\xA9t\xC3\xA9.FMT"}));
}

TEST_F(FormatScreenTest, EachRunStartsFromTheDefaults) {
  Format("in.txt<Enter>out<Enter>5<Enter>40<Enter>Y<F10>");
  EXPECT_EQ(ReadAll(dir_ / "out.FMT"), "    a b c dddddd\r\n");
  // Names empty again, margins 1 and 0: only the shift.
  Format("in.txt<Enter>again<F10>");
  // With right margin 0 no line is broken and left margin 1 shifts the text by one blank, whereas
  // with a right margin set it starts in column 1.
  EXPECT_EQ(ReadAll(dir_ / "again.FMT"), " a b c dddddd\r\n");
  FormatUntilWaiting("");
  EXPECT_EQ(Shown(6, 36, 79), std::string(44, ' '));
  EXPECT_EQ(Shown(10, 44, 45), "1 ");
  EXPECT_EQ(Shown(12, 44, 45), "0 ");
  EXPECT_EQ(Shown(14, 44, 44), "N");
}

TEST_F(FormatScreenTest, RefusalsWriteNothingAndLeaveNothingBehind) {
  // The k closes the message. Cases without it expect no message: one that waited for a key would
  // run the script dry and end the test with an exception. A left margin equal to the right one,
  // as 10 and 10, is refused like a larger one.
  struct Case {
    const char* keys;
    const char* message;  // on row 19, or "" for none
  } cases[] = {
      {"in.txt<F10>", ""},      // no output name
      {"<Enter>out<F10>", ""},  // no input name
      {"missing.txt<Enter>out<F10>k", "The file missing.txt was not found."},
      {"in*.txt<Enter>out<F10>k", "Wild cards are not supported."},
      {"in.txt<Enter>out*<F10>k", "Wild cards are not supported."},
      {"in.txt<Enter>nodir/out<F10>k", "Illegal file name nodir/out.FMT"},
      {"folder<Enter>out<F10>k", "The file folder was not found."},
      {"in.txt<Enter>out<Enter>10<Enter>10<F10>", ""},  // margins that make no sense
      {"in.txt<Enter>out<Enter>20<Enter>5<Enter>Y<F10>", ""},
  };
  std::filesystem::create_directory(dir_ / "folder");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Format(c.keys);
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(toolkit::WindowCount(), 0);
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"folder", "in.txt"}));
    if (c.message[0] != '\0') {
      EXPECT_NE(Shown(19).find(c.message), std::string::npos) << Shown(19);
    }
  }
}

// Up and Left go to the field before, Down and Right to the one after, from any column, and
// round from the first field to the last.
TEST_F(FormatScreenTest, TheCursorKeysGoFromFieldToField) {
  // The form has five fields. Left from the first lands on the justify field, so N, 40, 5, out and
  // in.txt fill them backwards, and five times Right comes round to the input name again.
  struct Case {
    const char* keys;
    const char* expected;  // out.FMT
  } cases[] = {
      {"<Down>out<Left>in.txt<F10>", " a b c dddddd\r\n"},
      {"in.txt<Right>out<F10>", " a b c dddddd\r\n"},
      {"in.txt<Right>out<Right>5<Right>40<F10>", "    a b c dddddd\r\n"},
      {"<Left>N<Left>40<Left>5<Left>out<Left>in.txt<F10>", "    a b c dddddd\r\n"},
      {"<Up>N<Up>40<Up>5<Up>out<Up>in.txt<F10>", "    a b c dddddd\r\n"},
      {"<Right><Right><Right><Right><Right>in.txt<Down>out<F10>", " a b c dddddd\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Format(c.keys);
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(ReadAll(dir_ / "out.FMT"), c.expected);
    // Without this a case that wrote nothing would pass on the file of the one before.
    platform::RemoveFile(dir_ / "out.FMT");
  }
}

TEST_F(FormatScreenTest, WrongMarginsAreRefusedInTheForm) {
  // 71 is past the left margin's range, 0 below it: the form keeps the user in the field.
  Format("in.txt<Enter>out<Enter>71<Enter>k<Alt-D>0<Enter>k<Alt-D>3<Enter>20<F10>");
  EXPECT_EQ(pc_.console().Pending(), 0u);
  // Each k closes a message and Alt-D empties the field for another try. Of the three values only
  // 3 is accepted, so the text starts in column 3, after two blanks.
  EXPECT_EQ(ReadAll(dir_ / "out.FMT"), "  a b c dddddd\r\n");
}

TEST_F(FormatScreenTest, F1ShowsTheHelpOfEachField) {
  // The keys start from the input name: two Downs reach the left margin, while Up goes round the
  // end, one to the justify field and two to the right margin.
  struct Case {
    const char* keys;
    int row, col;
    const char* text;
  } cases[] = {
      {"<Down><F1>", 11, 13, " This file will have the extension .FMT added to it"},
      {"<Down><F1>", 13, 13, " is defined. "},
      {"<Down><Down><F1>", 10, 8,
       "This defines the starting column of the text, if a Right Margin"},
      {"<Down><Down><F1>", 13, 8, "left margin."},
      {"<Up><Up><F1>", 11, 7, "This defines the Right Margin. If it is set at 0, the text will be"},
      {"<Up><F1>", 12, 8, "the text so that it is both right and left justified."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    FormatUntilWaiting(c.keys);
    EXPECT_EQ(Shown(c.row, c.col, c.col + static_cast<int>(std::string(c.text).size()) - 1),
              c.text);
    EXPECT_EQ(pc_.console().Presented().Attr(c.col, c.row), 0x70);
  }
  // On the input name F1 is the directory picker: ".." first, then in.txt; the picked path goes
  // into the field.
  FormatUntilWaiting("<F1><Down><Enter>");
  const std::string field = Shown(6, 36, 79);
  EXPECT_EQ(field.substr(0, field.find_last_not_of(' ') + 1).ends_with("in.txt"), true)
      << pc_.Dump();
  Format("<F1><Down><Enter><Enter>picked<F10>");
  EXPECT_EQ(ReadAll(dir_ / "picked.FMT"), " a b c dddddd\r\n");
  // The help closes on a key and the form goes on.
  Format("in.txt<Enter><F1>kout<F10>");
  // The k only closes the help: had it gone into the field, the file would be kout.FMT.
  EXPECT_EQ(ReadAll(dir_ / "out.FMT"), " a b c dddddd\r\n");
}

}  // namespace
}  // namespace tw::formatter
