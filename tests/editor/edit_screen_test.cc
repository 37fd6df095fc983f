#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ctime>

#include <string>
#include <vector>

#include "editor/edit_text_file.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "support/headless_pc.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"
#include "toolkit/windows.h"

namespace tw::editor {
namespace {

using platform::Console;
using testing::ReadAll;

class EditScreenTest : public ::testing::Test {
 protected:
  EditScreenTest() : dir_(true) {}
  void Edit(const std::string& name, const std::string& keys) {
    pc_.Type(keys);
    // An editor still waiting a minute after the keys ran out fails the case instead of hanging.
    pc_.At(pc_.clock().Millis() + 60000, [] { throw platform::ScriptExhausted(); });
    EditTextFile(name);
    EXPECT_EQ(pc_.console().Pending(), 0u) << "keys left over";
  }
  // Edits until the keys run out and the editor has waited a second for more; the presented
  // screen is then what the author sees waiting.
  void EditUntilIdle(const std::string& name, const std::string& keys) {
    pc_.Type(keys);
    pc_.At(pc_.clock().Millis() + 1000, [] { throw platform::ScriptExhausted(); });
    EXPECT_THROW(EditTextFile(name), platform::ScriptExhausted);
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
  }
  const platform::VideoMemory& Shown() { return pc_.console().Presented(); }
  uint16_t& ClockCalls() { return pc_.pc().Local<EditorClockCounter>().calls; }

  testing::TempDir dir_;
  testing::HeadlessPc pc_;
};

TEST_F(EditScreenTest, F9LeavesWithoutSavingAndF10F2CtrlKDSave) {
  struct Case {
    const char* keys;
    const char* file;
  } cases[] = {
      {"xyz<F9>", "one\r\ntwo\r\n"},
      {"X<F10>", "Xone\r\ntwo\r\n"},
      {"X<Ctrl-K>d", "Xone\r\ntwo\r\n"},
      {"X<F2>Y<F9>", "Xone\r\ntwo\r\n"},
      {"<Down>X<F2><F2><F9>", "one\r\nXtwo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    dir_.Write("ch.txt", "one\r\ntwo\r\n");
    Edit("ch.txt", c.keys);
    EXPECT_EQ(ReadAll(dir_ / "ch.txt"), c.file);
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"ch.txt"})) << "no temporary file left";
  }
}

// The function keys do what the component's own keys do.
TEST_F(EditScreenTest, FunctionKeysActAsTheirCommands) {
  struct Case {
    const char* function_keys;
    const char* command_keys;
    const char* file;
  } cases[] = {
      {"<End><F3><Enter>x<F10>", "<End><Ctrl-Q>i<Enter>x<F10>", "  ab\r\n  x\r\n"},
      {"<End><F3><F3><Enter>x<F10>", "<End><Ctrl-Q>i<Ctrl-Q>i<Enter>x<F10>", "  ab\r\nx\r\n"},
      {"<Home><F7><Right><Right><Right><F8><F5><F10>",
       "<Home><Ctrl-K>b<Right><Right><Right><Ctrl-K>k<Ctrl-K>c<F10>", "  a  ab\r\n"},
      {"<Home><F7><Right><F8><End><F6><F10>", "<Home><Ctrl-K>b<Right><Ctrl-K>k<End><Ctrl-K>v<F10>",
       " ab \r\n"},
      {"<Home><F7><Right><F8><F4><F5><F10>",
       "<Home><Ctrl-K>b<Right><Ctrl-K>k<Ctrl-K>h<Ctrl-K>c<F10>", "  ab\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function_keys);
    dir_.Write("a.txt", "  ab\r\n");
    Edit("a.txt", c.function_keys);
    const std::string by_function_keys = ReadAll(dir_ / "a.txt");
    dir_.Write("a.txt", "  ab\r\n");
    Edit("a.txt", c.command_keys);
    EXPECT_EQ(by_function_keys, ReadAll(dir_ / "a.txt"));
    EXPECT_EQ(by_function_keys, c.file);
  }
  // The help key opens the help and comes back to the text.
  dir_.Write("a.txt", "  ab\r\n");
  Edit("a.txt", "<F1><Esc>x<F10>");
  EXPECT_EQ(ReadAll(dir_ / "a.txt"), "x  ab\r\n");
}

// F1, into "Tomewise Help", Escape back to "Help Menu", Escape again: the editor's screen is
// as it was, cell for cell (the clock aside), and the keys go to the text again.
TEST_F(EditScreenTest, HelpEscapeStepsBackToTheEditorWithItsScreenIntact) {
  dir_.Write("h.txt", "help me\r\nsecond line\r\n");
  EditUntilIdle("h.txt", "<Down><End>");
  const platform::VideoMemory before = Shown();
  const platform::CursorState cursor_before = pc_.console().PresentedCursor();
  EditUntilIdle("h.txt", "<Down><End><F1>h<Esc><Esc>");
  const platform::VideoMemory after = Shown();
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      if (row == 1 && col >= 65 && col <= 71) continue;  // the clock
      EXPECT_EQ(after.Char(col, row), before.Char(col, row)) << "column " << col << " row " << row;
      EXPECT_EQ(after.Attr(col, row), before.Attr(col, row)) << "column " << col << " row " << row;
    }
  EXPECT_EQ(pc_.console().PresentedCursor().row, cursor_before.row);
  EXPECT_EQ(pc_.console().PresentedCursor().col, cursor_before.col);
  Edit("h.txt", "<F1>e<Esc><Esc>x<F10>");
  EXPECT_EQ(ReadAll(dir_ / "h.txt"), "xhelp me\r\nsecond line\r\n");
}

TEST_F(EditScreenTest, TheFrameAndTheStatusLine) {
  dir_.Write("ch.txt", "first line\r\nsecond\r\n");
  ClockCalls() = 0;
  Edit("ch.txt", "<Down><Right><Ins><F3><F9>");
  const std::string row1 = pc_.Row(1);
  EXPECT_EQ(row1.substr(1, 2), "F1");
  EXPECT_EQ(row1.substr(3, 5), "-Help");
  EXPECT_EQ(row1.substr(27, 22), "* * *   EDITOR   * * *");
  for (int col = 1; col <= 80; ++col) {
    SCOPED_TRACE(col);
    const int fg = col >= 28 && col <= 49 ? 15 : 14;
    const int bg = col == 2 || col == 3 ? 4 : 1;
    EXPECT_EQ(pc_.Fg(col, 1), fg);
    EXPECT_EQ(pc_.Bg(col, 1), bg);
  }
  EXPECT_EQ(pc_.Row(25),
            "  F2-Save F3-Indent F4-HideBlk F5-Copy F6-Move F7-Beg F8-End F9-Abort F10-Quit  ");
  const std::vector<std::pair<int, int>> names = {{3, 2},  {11, 2}, {21, 2}, {32, 2}, {40, 2},
                                                  {48, 2}, {55, 2}, {62, 2}, {71, 3}};
  for (int col = 1; col <= 80; ++col) {
    bool is_name = false;
    for (auto [at, len] : names) is_name = is_name || (col >= at && col < at + len);
    SCOPED_TRACE(col);
    EXPECT_EQ(pc_.Fg(col, 25), 14);
    EXPECT_EQ(pc_.Bg(col, 25), is_name ? 4 : 0);
  }
  // The component's own status line on row 2, the text from row 3.
  const std::string status = pc_.Row(2);
  EXPECT_NE(status.find("Line 2"), std::string::npos) << status;
  EXPECT_NE(status.find("Col 2"), std::string::npos) << status;
  EXPECT_NE(status.find("Overwrite"), std::string::npos) << status;
  EXPECT_NE(status.find("Indent"), std::string::npos) << status;
  EXPECT_NE(status.find("ch.txt"), std::string::npos) << status;
  EXPECT_EQ(pc_.Row(3, 1, 12), "first line  ");
  EXPECT_EQ(pc_.Row(4, 1, 8), "second  ");
  EXPECT_EQ(pc_.pc().Cursor().col, 2);
  EXPECT_EQ(pc_.pc().Cursor().row, 4);
}

TEST_F(EditScreenTest, SavingFileIsShownCentredOnRow25) {
  dir_.Write("ch.txt", "one\r\n");
  // The picture the terminal is given while the file is written.
  pc_.Type("<F2><F9>");
  EditTextFile("ch.txt");
  const platform::VideoMemory& s = Shown();
  EXPECT_EQ(s.Text(25), std::string(33, ' ') + "Saving File..." + std::string(33, ' '));
  for (int col : {1, 40, 80}) {
    EXPECT_EQ(s.Attr(col, 25), platform::MakeAttr(14, 4)) << col;
  }
  // Then the key bar is back.
  EditUntilIdle("ch.txt", "<F2>");
  EXPECT_EQ(Shown().Text(25, 1, 10), "  F2-Save ");
}

TEST_F(EditScreenTest, LoadRefusalsAndNewFiles) {
  // A new name opens an empty text and makes no file until it is saved.
  Edit("new.txt", "typed<F9>");
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{});
  Edit("new.txt", "typed<Enter><F10>");
  EXPECT_EQ(ReadAll(dir_ / "new.txt"), "typed\r\n");

  struct Case {
    std::string name;
    std::string message;
  } cases[] = {
      {"big.txt", "Insufficient text buffer size"},
      {"nodir/x.txt", "Illegal file name nodir/x.txt"},
      {"adir", "adir is a directory, not a readable text file."},
      {"afifo", "Unknown read error"},
  };
  dir_.Write("big.txt", std::string(65505, 'x'));
  ::mkdir((dir_ / "adir").c_str(), 0755);
  ::mkfifo((dir_ / "afifo").c_str(), 0644);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit(c.name, "x");  // the key that closes the message
    EXPECT_NE(Shown().Text(19).find(c.message), std::string::npos) << Shown().Text(19);
    EXPECT_EQ(Shown().Attr(40, 19), platform::MakeAttr(14, 4));
  }
  EXPECT_EQ(ReadAll(dir_ / "big.txt"), std::string(65505, 'x'));
  // A file that fits exactly is edited.
  dir_.Write("fits.txt", std::string(65504, 'y'));
  Edit("fits.txt", "<Ctrl-Q>cz<Enter><F10>");  // Enter closes the notice
  EXPECT_EQ(ReadAll(dir_ / "fits.txt"), std::string(65504, 'y')) << "the full buffer takes no more";
}

TEST_F(EditScreenTest, TheTextEndsAtAnEndOfFileMarkNearItsEnd) {
  dir_.Write("z.txt",
             "kept\r\n\x1A"
             "dropped\r\n");
  Edit("z.txt", "<F10>");
  EXPECT_EQ(ReadAll(dir_ / "z.txt"), "kept\r\n");
}

TEST_F(EditScreenTest, LongLinesScrollSideways) {
  std::string line;
  for (int i = 0; i < 10; ++i) line += "0123456789";
  dir_.Write("w.txt", line + "\r\n");
  Edit("w.txt", "<End><F9>");
  EXPECT_EQ(pc_.Row(3, 1, 60), line.substr(40));
  EXPECT_EQ(pc_.pc().Cursor().col, 61);
  Edit("w.txt", "<End><Home><F9>");
  EXPECT_EQ(pc_.Row(3), line.substr(0, 80));
}

using testing::AsOrdinaryUser;

TEST_F(EditScreenTest, AFailedSaveSaysSoAndLeavesTheFileAsItWas) {
  const std::string path = dir_.Write("ch.txt", "original\r\n");
  ::chmod(path.c_str(), 0644);
  ::chmod(dir_.path().c_str(), 0555);
  AsOrdinaryUser([&] {
    // F2 and F10 stay in the editor after the message; F9 leaves.
    pc_.Type("changed <F2>x<F10>x<Ctrl-K>dx<F9>");
    EditTextFile("ch.txt");
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(ReadAll(path), "original\r\n");
    for (const char* leave : {"<F2>", "<F10>", "<Ctrl-K>d"}) {
      SCOPED_TRACE(leave);
      EditUntilIdle("ch.txt", std::string("changed ") + leave);
      EXPECT_NE(Shown().Text(19).find("Error - Unable to save file."), std::string::npos)
          << Shown().Text(19);
      EXPECT_EQ(Shown().Attr(40, 19), platform::MakeAttr(14, 4));
    }
  });
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(ReadAll(path), "original\r\n");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"ch.txt"}));

  // A file made read-only in a directory that could take a new one is not replaced either.
  ::chmod(path.c_str(), 0444);
  ::chmod(dir_.path().c_str(), 0777);
  AsOrdinaryUser([&] {
    EditUntilIdle("ch.txt", "changed <F10>");
    EXPECT_NE(Shown().Text(19).find("Error - Unable to save file."), std::string::npos)
        << Shown().Text(19);
    pc_.Type("changed <F10>x<F9>");
    EditTextFile("ch.txt");
    EXPECT_EQ(pc_.console().Pending(), 0u);
  });
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(ReadAll(path), "original\r\n");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"ch.txt"}));
}

// The chapter's directory goes away while it is edited (a disk taken out, a share gone), which
// no user, root included, can write into. Leaving with a save that fails keeps the editor and
// the text: the author writes the text elsewhere as a block, saves again once the directory is
// back, or leaves with F9.
TEST_F(EditScreenTest, LeavingWithAFailedSaveKeepsTheText) {
  struct Case {
    const char* leave;
    const char* then;       // after the key that closes the message
    const char* saved;      // what the chapter holds at the end
    const char* elsewhere;  // what other.txt holds at the end (nullptr: no such file)
  } cases[] = {
      {"<F10>", "<Ctrl-Q>r<F7><Ctrl-Q>c<F8><Ctrl-K>wother.txt<Enter><F9>", "original\r\n",
       "changed original\r\n"},
      {"<Ctrl-K>d", "<Ctrl-Q>r<F7><Ctrl-Q>c<F8><Ctrl-K>wother.txt<Enter><F9>", "original\r\n",
       "changed original\r\n"},
      {"<F10>", "more <F9>", "original\r\n", nullptr},
      {"<F10>", "", "more changed original\r\n", nullptr},  // back: the next F10 saves and leaves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.leave) + " " + c.then);
    ::mkdir((dir_ / "book").c_str(), 0755);
    dir_.Write("book/ch.txt", "original\r\n");
    pc_.Type("changed ");
    const uint64_t now = pc_.clock().Millis();
    pc_.At(now + 100, [&] {
      ASSERT_EQ(::rename((dir_ / "book").c_str(), (dir_ / "gone").c_str()), 0);
      pc_.Type(std::string(c.leave) + "x" + c.then);
    });
    const bool comes_back = std::string(c.then).empty();
    if (comes_back) {
      pc_.At(now + 200, [&] {
        ASSERT_EQ(::rename((dir_ / "gone").c_str(), (dir_ / "book").c_str()), 0);
        pc_.Type("<Ctrl-Q>rmore <F10>");
      });
    }
    pc_.At(now + 60000, [] { throw platform::ScriptExhausted(); });
    EditTextFile("book/ch.txt");
    EXPECT_EQ(pc_.console().Pending(), 0u) << "keys left over";
    if (!comes_back) {
      ASSERT_EQ(::rename((dir_ / "gone").c_str(), (dir_ / "book").c_str()), 0);
    }
    EXPECT_EQ(ReadAll(dir_ / "book/ch.txt"), c.saved);
    if (c.elsewhere != nullptr) {
      EXPECT_EQ(ReadAll(dir_ / "other.txt"), c.elsewhere);
    } else {
      EXPECT_FALSE(platform::FileExists(dir_ / "other.txt"));
    }
    ::unlink((dir_ / "other.txt").c_str());
    ::unlink((dir_ / "book/ch.txt").c_str());
    ::rmdir((dir_ / "book").c_str());
  }
}

TEST_F(EditScreenTest, TheClockIsDrawnOnTheFirstStatusCallThenEvery2501st) {
  dir_.Write("ch.txt", "x\r\n");
  ClockCalls() = 0;
  Edit("ch.txt", "ab<F9>");
  EXPECT_EQ(pc_.Row(1, 65, 71), "       ") << "no clock before the count reaches 2500";
  EXPECT_EQ(ClockCalls(), 3) << "one call a look at the keyboard";

  ClockCalls() = 2499;
  Edit("ch.txt", "ab<F9>");
  const std::string clock = pc_.Row(1, 65, 71);
  ASSERT_EQ(clock.size(), 7u);
  EXPECT_EQ(clock[0], ' ');
  EXPECT_EQ(clock[3], ':');
  EXPECT_EQ(clock[6], ' ');
  for (int i : {1, 2, 4, 5})
    EXPECT_TRUE(clock[static_cast<size_t>(i)] >= '0' && clock[static_cast<size_t>(i)] <= '9')
        << clock;
  EXPECT_EQ(ClockCalls(), 1) << "2499, 2500 (drawn, back to 0), 1";
  for (int col = 65; col <= 71; ++col) EXPECT_EQ(pc_.Attr(col, 1), platform::MakeAttr(14, 1));

  // The count lives as long as the program: the next edit goes on from it.
  Edit("ch.txt", "<F9>");
  EXPECT_EQ(ClockCalls(), 2);
}

TEST_F(EditScreenTest, AClockOnceDrawnIsDrawnAgainWhenItsMinuteHasPassed) {
  dir_.Write("ch.txt", "x\r\n");
  // Far from the count's next drawing, and a minute shown that is not now's.
  ClockCalls() = 0;
  Edit("ch.txt", "<F9>");
  EXPECT_EQ(pc_.Row(1, 65, 71), "       ") << "no clock drawn yet, so none to keep right";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  int& shown = pc_.pc().Local<EditorClockCounter>().shown_minute;
  shown = (local.tm_hour * 60 + local.tm_min + 720) % 1440;
  Edit("ch.txt", "<F9>");
  const std::string clock = pc_.Row(1, 65, 71);
  ASSERT_EQ(clock.size(), 7u);
  EXPECT_EQ(clock[3], ':') << "drawn again though the count is far from 2500";
  EXPECT_NE(shown, (local.tm_hour * 60 + local.tm_min + 720) % 1440);
  EXPECT_EQ(ClockCalls(), 2) << "the count goes on as before";
}

TEST_F(EditScreenTest, LockLampsShowAtOnceWhenTheyChange) {
  dir_.Write("ch.txt", "x\r\n");
  pc_.console().set_lock_flags(Console::kCapsLock | Console::kScrollLock);
  Edit("ch.txt", "<F9>");
  EXPECT_EQ(pc_.Row(1, 72, 79), "CL    SL");
  for (int col = 72; col <= 79; ++col) EXPECT_EQ(pc_.Attr(col, 1), platform::MakeAttr(14, 1));

  // Caps Lock pressed while the editor waits: the lamps change at the next look.
  pc_.console().set_lock_flags(0);
  const uint64_t now = pc_.clock().Millis();
  pc_.At(now + 50, [&] { pc_.console().set_lock_flags(Console::kCapsLock | Console::kNumLock); });
  pc_.At(now + 100, [&] {
    EXPECT_EQ(pc_.Row(1, 72, 79), "CL NL   ");
    pc_.Type("<F9>");
  });
  Edit("ch.txt", "");
  EXPECT_EQ(pc_.Row(1, 72, 79), "CL NL   ");
  pc_.console().set_lock_flags(Console::kNumLock);
  Edit("ch.txt", "<F9>");
  EXPECT_EQ(pc_.Row(1, 72, 79), "   NL   ");
}

TEST_F(EditScreenTest, CtrlCIsPageDownInTheEditorAndTheBreakKeyAfter) {
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  dir_.Write("long.txt", text);
  Edit("long.txt", "<Ctrl-C>X<F10>");
  EXPECT_EQ(ReadAll(dir_ / "long.txt").substr(0, 40), text.substr(0, 40));
  EXPECT_NE(ReadAll(dir_ / "long.txt").find("Xline 22\r\n"), std::string::npos);
  // Back at the menus Ctrl-C breaks again.
  pc_.Type("<Ctrl-C>");
  EXPECT_EQ(pc_.Run([] { return platform::ThePc().ReadKey(); }), 1);
}

TEST_F(EditScreenTest, SearchQuestionsAreAskedOnTheStatusLine) {
  dir_.Write("ch.txt", "the lamp and the lamp\r\n");
  EditUntilIdle("ch.txt", "<Ctrl-Q>flamp");
  EXPECT_EQ(Shown().Text(2, 1, 11), " Find: lamp");
  EditUntilIdle("ch.txt", "<Ctrl-Q>flamp<Enter>");
  EXPECT_EQ(Shown().Text(2, 1, 21), " Options (B G U W n):");
  Edit("ch.txt", "<Ctrl-Q>flamp<Enter><Enter>X<F10>");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "the lampX and the lamp\r\n");
  Edit("ch.txt", "<Ctrl-Q>alamp<Enter>light<Enter>gn<Enter><F10>");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "the lightX and the light\r\n");
  // A replace that asks shows the text it asks about in yellow on red.
  EditUntilIdle("ch.txt", "<Ctrl-Q>alight<Enter>lamp<Enter>g<Enter>n");
  EXPECT_EQ(Shown().Text(2, 1, 28), " Replace (Y/N/A, Esc stops)?");
  EXPECT_EQ(Shown().Text(3, 1, 26), "the lightX and the light  ");
  for (int col = 1; col <= 24; ++col) {
    const bool asked = col >= 20 && col <= 24;
    EXPECT_EQ(Shown().Attr(col, 3), asked ? platform::MakeAttr(14, 4) : platform::MakeAttr(15, 1))
        << col;
  }
  // Escape abandons the question and the text stays as it was.
  Edit("ch.txt", "<Ctrl-Q>alight<Esc>Y<F10>");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "Ythe lightX and the light\r\n");
  // A search that finds nothing says so in the message box.
  Edit("ch.txt", "<Ctrl-Q>fzebra<Enter><Enter>x<F9>");
  EXPECT_NE(Shown().Text(19).find("Search text not found."), std::string::npos) << Shown().Text(19);
}

TEST_F(EditScreenTest, SearchPromptsOfferTheLastTexts) {
  dir_.Write("ch.txt", "the lamp and the lamp\r\n");
  EditUntilIdle("ch.txt", "<Ctrl-Q>flamp<Enter><Enter><Ctrl-Q>f");
  EXPECT_EQ(Shown().Text(2, 1, 12), " Find: lamp ");
  EXPECT_EQ(Shown().Attr(8, 2), platform::MakeAttr(14, 0)) << "in the field";
  // Enter takes it; the first character typed replaces it.
  Edit("ch.txt", "<Ctrl-Q>flamp<Enter><Enter><Ctrl-Q>f<Enter><Enter>X<F10>");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "the lamp and the lampX\r\n");
  Edit("ch.txt", "<Ctrl-Q>flamp<Enter><Enter><Ctrl-Q>fthe<Enter><Enter>Y<F10>");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "the lamp and theY lampX\r\n");
  // The replace offers the last find and the last replacement.
  EditUntilIdle("ch.txt", "<Ctrl-Q>alamp<Enter>light<Enter>n<Enter><Ctrl-Q>a<Enter>");
  EXPECT_EQ(Shown().Text(2, 1, 21), " Replace with: light ");
  Edit("ch.txt", "<Ctrl-Q>alamp<Enter>light<Enter>n<Enter><Ctrl-Q>a<Enter><Enter>gn<Enter><F10>");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "the light and theY lightX\r\n");
}

TEST_F(EditScreenTest, CtrlKASavesUnderAnotherNameWhichTheTextKeeps) {
  dir_.Write("ch.txt", "original\r\n");
  EditUntilIdle("ch.txt", "<Ctrl-K>a");
  EXPECT_EQ(Shown().Text(2, 1, 17), " Save as: ch.txt ") << "the present name offered";
  EditUntilIdle("ch.txt", "X<Ctrl-K>anew.txt<Enter>");
  EXPECT_NE(Shown().Text(2).find("new.txt"), std::string::npos) << Shown().Text(2);
  EXPECT_EQ(Shown().Text(25),
            "  F2-Save F3-Indent F4-HideBlk F5-Copy F6-Move F7-Beg F8-End F9-Abort F10-Quit  ");
  EXPECT_EQ(ReadAll(dir_ / "new.txt"), "Xoriginal\r\n");
  // What follows is saved under the new name; the old file stays as it was.
  Edit("ch.txt", "X<Ctrl-K>atwo.txt<Enter>Y<F10>");
  EXPECT_EQ(ReadAll(dir_ / "two.txt"), "XYoriginal\r\n");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "original\r\n");
  // Escape or an empty name saves nothing.
  Edit("ch.txt", "Z<Ctrl-K>a<Esc><Ctrl-K>a<Del><Del><Del><Del><Del><Del><Enter><F9>");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "original\r\n");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"ch.txt", "new.txt", "two.txt"}));
  // Another file of the name is overwritten only when the author says so; N asks again.
  Edit("ch.txt", "Q<Ctrl-K>anew.txt<Enter>n<Esc><F9>");
  EXPECT_EQ(ReadAll(dir_ / "new.txt"), "Xoriginal\r\n");
  EditUntilIdle("ch.txt", "Q<Ctrl-K>anew.txt<Enter>");
  EXPECT_EQ(Shown().Text(2, 1, 30), " File exists. Overwrite (Y/N)?");
  Edit("ch.txt", "Q<Ctrl-K>anew.txt<Enter>y<F9>");
  EXPECT_EQ(ReadAll(dir_ / "new.txt"), "Qoriginal\r\n");
  // A name that cannot be a file is refused and asked again.
  Edit("ch.txt", "W<Ctrl-K>a*.txt<Enter>x<Esc><F9>");
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"ch.txt", "new.txt", "two.txt"}));
}

// The chapter's directory goes away while it is edited: the save fails, and saving under
// another name keeps the text.
TEST_F(EditScreenTest, AfterAFailedSaveCtrlKASavesElsewhere) {
  ::mkdir((dir_ / "book").c_str(), 0755);
  dir_.Write("book/ch.txt", "original\r\n");
  pc_.Type("changed ");
  const uint64_t now = pc_.clock().Millis();
  pc_.At(now + 100, [&] {
    ASSERT_EQ(::rename((dir_ / "book").c_str(), (dir_ / "gone").c_str()), 0);
    pc_.Type("<F10>x<Ctrl-K>aother.txt<Enter>more <F10>");
  });
  pc_.At(now + 60000, [] { throw platform::ScriptExhausted(); });
  EditTextFile("book/ch.txt");
  EXPECT_EQ(pc_.console().Pending(), 0u) << "keys left over";
  EXPECT_EQ(ReadAll(dir_ / "other.txt"), "changed more original\r\n");
  EXPECT_EQ(ReadAll(dir_ / "gone/ch.txt"), "original\r\n");
}

TEST_F(EditScreenTest, CtrlUUndoesAndCtrlORedoes) {
  struct Case {
    const char* keys;
    const char* saved;
  } cases[] = {
      {"XY<Ctrl-U>Z<F10>", "Zone\r\ntwo\r\n"},
      {"XY<Ctrl-U><Ctrl-O>Z<F10>", "XYZone\r\ntwo\r\n"},
      {"<Ctrl-Y><Ctrl-Y><Ctrl-U><F10>", "two\r\n"},
      {"<Ctrl-Y><Ctrl-Y><Ctrl-U><Ctrl-U><Ctrl-U><F10>", "one\r\ntwo\r\n"},
      // The function keys' block commands are undone too.
      {"<F7><End><F8><Down><F5><Ctrl-U><F10>", "one\r\ntwo\r\n"},
      {"<F7><End><F8><Down><F6><Ctrl-U><Ctrl-U><Ctrl-O><F10>", "\r\ntwoone\r\n"},
      {"<Ctrl-Q>aone<Enter>1<Enter>gn<Enter><Ctrl-U><F10>", "one\r\ntwo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    dir_.Write("ch.txt", "one\r\ntwo\r\n");
    Edit("ch.txt", c.keys);
    EXPECT_EQ(ReadAll(dir_ / "ch.txt"), c.saved);
  }
}

TEST_F(EditScreenTest, TheHelpListsUndoRedoAndSaveAs) {
  dir_.Write("ch.txt", "one\r\n");
  EditUntilIdle("ch.txt", "<F1><LeftButton><MouseDown><MouseDown><LeftButton>");
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += Shown().Text(row) + "\n";
  for (const char* line :
       {"Undo                                Ctrl-U", "Redo                                Ctrl-O",
        "Save file under another name        Ctrl-K A"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
}

class FakePrinter : public platform::Printer {
 public:
  bool Ready() override { return ready; }
  void Print(const platform::PrintJob& job) override { printed += job.raw; }
  bool ready = true;
  std::string printed;
};

TEST_F(EditScreenTest, TheBlockIsPrintedOnTheMachinesPrinter) {
  FakePrinter printer;
  pc_.pc().set_printer(&printer);
  dir_.Write("ch.txt", "one\r\ntwo\r\n");
  Edit("ch.txt", "<F7><Down><F8><Ctrl-K>p<F9>");
  EXPECT_EQ(printer.printed, "one\r\n");
  printer.ready = false;
  Edit("ch.txt", "<F7><Down><F8><Ctrl-K>px<F9>");
  EXPECT_NE(Shown().Text(19).find("Printer not ready."), std::string::npos) << Shown().Text(19);
  EXPECT_EQ(printer.printed, "one\r\n");
  pc_.pc().set_printer(nullptr);
}

// Every screen the editor opens takes Ctrl-C as a key like any other (closing what any key
// closes, ignored where other keys are), never as the break key: the text typed before it is
// still there to be saved.
TEST_F(EditScreenTest, CtrlCIsAKeyInEveryScreenTheEditorOpens) {
  FakePrinter printer;
  printer.ready = false;
  pc_.pc().set_printer(&printer);
  struct Case {
    const char* what;
    const char* keys;  // after "typed " and before "<F10>"
  } cases[] = {
      {"the help menu", "<F1><Ctrl-C><Esc>"},
      {"the editor commands menu", "<F1>e<Ctrl-C><Esc><Esc>"},
      {"the authoring menu", "<F1>t<Ctrl-C><Esc><Esc>"},
      {"a command window, which ignores it", "<F1>em<Ctrl-C><Enter><Esc><Esc>"},
      {"a window any key closes", "<F1>ta<Ctrl-C><Esc><Esc>"},
      {"the ASCII chart", "<F1>ea<Ctrl-C><Esc><Esc>"},
      {"the colour chart", "<F1>tc<Ctrl-C><Esc><Esc>"},
      {"the find prompt", "<Ctrl-Q>f<Ctrl-C><Esc>"},
      {"the block file prompts", "<Ctrl-K>r<Ctrl-C><Esc><Home><F7><End><F8><Ctrl-K>w<Ctrl-C><Esc>"},
      {"a message", "<Ctrl-Q>fzebra<Enter><Enter><Ctrl-C>"},
      {"the replace question", "<Ctrl-Q>atyped<Enter>x<Enter><Enter><Ctrl-C>"},
      {"the printer's message", "<F7><Down><F8><Ctrl-K>p<Ctrl-C><F4>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("ch.txt", "old\r\n");
    pc_.Type("typed ");
    pc_.Type(c.keys);
    pc_.Type("<F10>");
    pc_.At(pc_.clock().Millis() + 60000, [] { throw platform::ScriptExhausted(); });
    EXPECT_NO_THROW(EditTextFile("ch.txt"));
    EXPECT_EQ(pc_.console().Pending(), 0u) << "keys left over";
    EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "typed old\r\n");
    EXPECT_TRUE(pc_.pc().ctrl_c_breaks()) << "the break key is back after the editor";
  }
  pc_.pc().set_printer(nullptr);
}

// A message of the editor's own before the text is shown takes Ctrl-C as a key too.
TEST_F(EditScreenTest, CtrlCClosesALoadRefusal) {
  Edit("nodir/x.txt", "<Ctrl-C>");
  EXPECT_NE(Shown().Text(19).find("Illegal file name nodir/x.txt"), std::string::npos)
      << Shown().Text(19);
}

TEST_F(EditScreenTest, TheMenuItemAsksForTheNameAndChecksIt) {
  pc_.Type("story.txt<Enter>Once<F10>");
  CreateEditChapter();
  EXPECT_EQ(ReadAll(dir_ / "story.txt"), "Once");
  pc_.Type("<Esc>");
  CreateEditChapter();
  EXPECT_NE(Shown().Text(2).find("* * *  EDIT  A  TEXT  FILE  * * *"), std::string::npos)
      << Shown().Text(2);
  EXPECT_NE(Shown().Text(15).find("Enter name of TEXT file."), std::string::npos)
      << Shown().Text(15);
  pc_.Type("*.txt<Enter>x");
  CreateEditChapter();
  EXPECT_NE(Shown().Text(19).find("Wild cards are not supported."), std::string::npos);
  EXPECT_EQ(pc_.console().Pending(), 0u);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"story.txt"}));
}

// Names typed with letters outside ASCII reach the disk in UTF-8, whatever their case, and a
// name a DOS copy of the kit wrote in CP437 bytes is still the file it was.
TEST_F(EditScreenTest, NamesBeyondAsciiAreUtf8OnDisk) {
  struct Case {
    const char* before;  // a file there first ("" none), its name in the disk's bytes
    const char* typed;   // UTF-8, typed as the terminal sends it
    const char* after;   // the one file there afterwards
    const char* text;
  } cases[] = {
      {"", "\xC3\xA9t\xC3\xA9.txt", "\xC3\xA9t\xC3\xA9.txt", "X"},        // été.txt made
      {"caf\xC3\xA9.txt", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt", "Xold"},  // café.txt opened
      {"\xC3\x84pfel.txt", "\xC3\xA4PFEL.TXT", "\xC3\x84pfel.txt",
       "Xold"},                                                     // äPFEL.TXT finds Äpfel.txt
      {"\xC3\x96l.txt", "\xC3\xB6L.txt", "\xC3\x96l.txt", "Xold"},  // öL.txt finds Öl.txt
      {"\x94l.txt", "\xC3\xB6l.txt", "\x94l.txt", "Xold"},          // a CP437-named öl.txt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    testing::TempDir dir(true);
    if (*c.before != '\0') dir.Write(c.before, "old");
    pc_.Type(std::string(c.typed) + "<Enter>X<F10>");
    CreateEditChapter();
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{c.after}));
    EXPECT_EQ(ReadAll(dir / c.after), c.text);
  }
}

// The editor's own prompts take names the same way: a block written to Ö.txt and read back.
TEST_F(EditScreenTest, BlockFilesBeyondAsciiAreUtf8OnDisk) {
  dir_.Write("ch.txt", "abc");
  Edit("ch.txt",
       "<Ctrl-K>b<Right><Ctrl-K>k<Ctrl-K>w\xC3\x96.txt<Enter><End><Ctrl-K>r\xC3\xB6.TXT<Enter><"
       "F10>");
  EXPECT_EQ(ReadAll(dir_ / "\xC3\x96.txt"), "a");
  EXPECT_EQ(ReadAll(dir_ / "ch.txt"), "abca");
}

// A name CP437 cannot show is "??.txt" in the picker and in the kit, and still the file opened
// and saved.
TEST_F(EditScreenTest, APickedNameCp437CannotShowOpensItsFile) {
  dir_.Write("\xE6\x97\xA5\xE6\x9C\xAC.txt", "old");  // 日本.txt
  dir_.Write("\xE4\xB8\xAD\xE6\x96\x87.txt", "two");  // 中文.txt, shown alike
  pc_.Type("<Enter><End><Enter>X<F10>");              // the picker: .. 中文 日本
  CreateEditChapter();
  EXPECT_EQ(ReadAll(dir_ / "\xE6\x97\xA5\xE6\x9C\xAC.txt"), "Xold");
  EXPECT_EQ(ReadAll(dir_ / "\xE4\xB8\xAD\xE6\x96\x87.txt"), "two");
  EXPECT_EQ(dir_.Names().size(), 2u);
}

}  // namespace
}  // namespace tw::editor
