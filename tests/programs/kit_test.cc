// The kit as its main runs it: start-up, logo, splash and the real menu tables.
#include "programs/kit_menus.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/startup.h"
#include "support/headless_pc.h"
#include "support/sealed_file.h"
#include "support/snapping_console.h"
#include "support/temp_dir.h"

namespace tw::programs {
namespace {

// Four keys end the self-check's two waits, the logo and the splash.
constexpr const char* kThroughSplash = "1234";

// Keys are queued with pc_.Type before Run starts. A script that ends with Quit lets Run return
// the exit code; one that runs dry makes Run throw ScriptExhausted, and the screen last presented
// is then the one that was waiting for a key.
class StartupTest : public ::testing::Test {
 protected:
  // The kit gets self_ as its own program file and checks it at start-up, so an intact sealed file
  // has to be there before Run. Members are initialised before this body, so self_ already holds
  // its path.
  StartupTest() { testing::WriteSealedFile(self_, 4000); }
  int Run() {
    return pc_.Run([&] { return shell::RunKit({self_, MainMenu()}); });
  }
  // Whether a menu item on a screen is lit (the last screen shown unless one is given).
  bool Lit(const std::string& item) { return Lit(pc_.console().Presented(), item); }
  // Rows are searched from the top and the first one that holds the item decides, so the item's
  // text must not turn up higher on the screen. Only the attribute under its first character is
  // looked at.
  static bool Lit(const platform::VideoMemory& shown, const std::string& item) {
    for (int row = 1; row <= 25; ++row) {
      size_t at = shown.Text(row).find(item);
      // find counts from 0 and screen columns from 1, so a hit at index 11 is read at column 12.
      // Attribute 0x4F is bright white on red, the colour of the lit item.
      if (at != std::string::npos) return shown.Attr(static_cast<int>(at) + 1, row) == 0x4F;
    }
    ADD_FAILURE() << "no item " << item << "\n" << testing::DumpUtf8(shown);
    return false;
  }
  // temp_ has to stay above dir_ and self_: members are initialised in the order they are
  // declared, and both paths come from it.
  testing::TempDir temp_;
  const std::string dir_ = temp_.path();
  const std::string self_ = temp_ / "tomewise";
  testing::HeadlessPc pc_;
};

TEST_F(StartupTest, QuitEndsWithZeroAndTheStartAttribute) {
  pc_.Type(kThroughSplash);
  pc_.Type("q");
  EXPECT_EQ(Run(), 0);
  // 0x07 is light grey on black. A blank in that colour in the middle of the screen shows that the
  // menu is gone from there at exit.
  EXPECT_EQ(pc_.Attr(40, 12), 0x07);
  EXPECT_EQ(pc_.Char(40, 12), ' ');
  EXPECT_TRUE(pc_.pc().Cursor().visible);
}

TEST_F(StartupTest, MenuShowsItsItemsBackdropAndNotice) {
  pc_.Type(kThroughSplash);
  pc_.Type("<Esc>");  // moves to Quit and shows the menu once more
  pc_.Type("<Enter>");
  EXPECT_EQ(Run(), 0);
  // The last presented screen is the menu with Quit lit, just before Enter was read.
  const platform::VideoMemory menu = pc_.console().Presented();
  std::string all;
  for (int r = 1; r <= 25; ++r) all += menu.Text(r) + "\n";
  for (const char* item :
       {"Information ", "create/Edit Chapter ", "Create New E-Book ", "compile a File List ",
        "View Compiled E-Book ", "compile Single Chapter ", "Utilities Menu ", "Quit",
        "Tomewise  Ver 2.3", "Main Menu"}) {
    EXPECT_NE(all.find(item), std::string::npos) << item;
  }
  // Both end columns count: 32 to 48 are 17 cells, the length of the title.
  EXPECT_EQ(menu.Text(2, 32, 48), "TOMEWISE  Ver 2.3");
  // One blank, the 77 characters of the notice and two blanks fill the 80 columns exactly, so a
  // notice of another length would break the row.
  EXPECT_EQ(menu.Text(25), " " + shell::NoticeText() + "  ");
  EXPECT_EQ(menu.Attr(1, 25), 0x07);
  EXPECT_EQ(shell::NoticeText().size(), 77u);
}

TEST_F(StartupTest, EscapeGoesToQuitAndHotLettersChooseAtOnce) {
  pc_.Type(kThroughSplash);
  pc_.Type("<Esc>");
  pc_.Type("z");      // no item carries z: nothing happens
  pc_.Type("e");      // create/Edit Chapter: chosen at once, it asks for a file name
  pc_.Type("<Esc>");  // no name: back to the menu
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  EXPECT_TRUE(Lit("create/Edit Chapter ")) << "the highlight is remembered after the action";
}

TEST_F(StartupTest, InformationWithoutTheInfoBookRedrawsTheMenu) {
  pc_.Type(kThroughSplash);
  pc_.Type("i");
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  EXPECT_TRUE(Lit("Information "));
  EXPECT_EQ(pc_.console().suspends(), 0) << "nothing was run";
}

TEST_F(StartupTest, KeysEndTheLogoAndSplashWaitsAtOnce) {
  uint64_t start = pc_.clock().Millis();
  pc_.Type(kThroughSplash);
  pc_.Type("q");
  EXPECT_EQ(Run(), 0);
  // Only the slide-in's 80 steps of 5 ms take time when every wait is ended by a key.
  EXPECT_EQ(pc_.clock().Millis() - start, 400u);
}

TEST_F(StartupTest, WithoutKeysTheLogoWaitsFiveSecondsAndTheSplashTen) {
  uint64_t start = pc_.clock().Millis();
  pc_.Type("12");  // the self-check's waits only
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  uint64_t waited = pc_.clock().Millis() - start;
  // With no key to end them, the logo, the slide-in and the splash add up to 5000 + 400 + 10000 =
  // 15400 ms. The 300 ms allowed on top leave room for a small overshoot, but not for another wait
  // of a second.
  EXPECT_GE(waited, 5000u + 400u + 10000u);
  EXPECT_LT(waited, 5000u + 400u + 10000u + 300u);
}

TEST_F(StartupTest, UtilitiesMenuQuitReturnsToTheMainMenu) {
  pc_.Type(kThroughSplash);
  pc_.Type("u");
  // kSnap before a key stores the screen as it stands when that key is reached: snaps[0] is the
  // utilities menu before Escape, snaps[1] the same menu after it and snaps[2] the main menu
  // before q.
  pc_.Type(std::string(testing::kSnap) + "<Esc>");  // the utilities menu: Escape moves to its Quit
  pc_.Type(std::string(testing::kSnap) + "<Enter>");
  pc_.Type(std::string(testing::kSnap) + "q");  // the main menu again
  EXPECT_EQ(Run(), 0);
  const auto& snaps = pc_.console().snaps;
  ASSERT_EQ(snaps.size(), 3u);
  EXPECT_EQ(snaps[0].Text(10, 27, 54), "       Utilities Menu       ")
      << testing::DumpUtf8(snaps[0]);
  EXPECT_TRUE(Lit(snaps[0], "HyperText Utilities "));
  EXPECT_TRUE(Lit(snaps[1], "Quit")) << testing::DumpUtf8(snaps[1]);
  EXPECT_EQ(snaps[1].Text(10, 27, 54), "       Utilities Menu       ");
  // Columns 12 to 69 are 58 cells. The 9 characters of the title leave 49 blanks, an odd number,
  // and the extra one goes to the right: 24 and 25.
  EXPECT_EQ(snaps[2].Text(11, 12, 69), std::string(24, ' ') + "Main Menu" + std::string(25, ' '))
      << testing::DumpUtf8(snaps[2]);
  EXPECT_TRUE(Lit(snaps[2], "Utilities Menu ")) << "the highlight is remembered after the action";
}

TEST_F(StartupTest, HyperTextUtilitiesAsksForTheHypertextFile) {
  pc_.Type(kThroughSplash);
  pc_.Type("u");
  // Both letters choose at once, without Enter. The form then finds no key left and stays as the
  // last screen presented.
  pc_.Type("h");
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  const platform::VideoMemory& shown = pc_.console().Presented();
  EXPECT_NE(shown.Text(2).find("* * *   HYPERTEXT  Utility   * * *"), std::string::npos)
      << pc_.Dump();
  EXPECT_NE(shown.Text(15).find("Enter name of HYPERTEXT file. "), std::string::npos) << pc_.Dump();
}

TEST_F(StartupTest, WavFileConverterOpensTheConverterMenuAndReturnsToTheUtilities) {
  pc_.Type(kThroughSplash);
  pc_.Type("u");
  pc_.Type("w");
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  const platform::VideoMemory& shown = pc_.console().Presented();
  EXPECT_NE(shown.Text(2).find("* * *  Tomewise WAV File Converter  * * *"), std::string::npos)
      << pc_.Dump();
  EXPECT_NE(shown.Text(9).find("Convert a WAV File"), std::string::npos) << pc_.Dump();
}

TEST_F(StartupTest, FormatATextFileShowsTheFormatParametersForm) {
  pc_.Type(kThroughSplash);
  pc_.Type("u");
  pc_.Type("t");
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  const platform::VideoMemory& shown = pc_.console().Presented();
  EXPECT_NE(shown.Text(2).find("* * *  FORMAT  PARAMETERS  * * *"), std::string::npos)
      << pc_.Dump();
  EXPECT_EQ(shown.Text(6, 6, 34), "   Name of Input Text file : ") << pc_.Dump();
}

TEST_F(StartupTest, FontFileViewerOpensTheFontViewerMenu) {
  pc_.Type(kThroughSplash);
  pc_.Type("u");
  pc_.Type("o");
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  const platform::VideoMemory& shown = pc_.console().Presented();
  EXPECT_NE(shown.Text(2).find("* * *  Tomewise FONT Viewer  * * *"), std::string::npos)
      << pc_.Dump();
  EXPECT_NE(shown.Text(9).find("View a FONT File"), std::string::npos) << pc_.Dump();
}

TEST_F(StartupTest, ViewCompiledBookReportsAMissingBook) {
  pc_.Type(kThroughSplash);
  pc_.Type("v");
  // The typed .txt gives way to .EXE before the file is looked up, as the message checked below
  // shows.
  pc_.Type(dir_ + "/nobook.txt<Enter>");
  pc_.Type(std::string(testing::kSnap) + "k");  // the message waits for a key
  pc_.Type(std::string(testing::kSnap) + "q");  // back on the main menu
  EXPECT_EQ(Run(), 0);
  const auto& snaps = pc_.console().snaps;
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_NE(snaps[0].Text(2).find("* * *  VIEW  AN  EXECUTABLE  E-BOOK  * * *"), std::string::npos)
      << testing::DumpUtf8(snaps[0]);
  EXPECT_NE(snaps[0].Text(19).find("The file " + dir_ + "/nobook.EXE was not found."),
            std::string::npos)
      << testing::DumpUtf8(snaps[0]);
  EXPECT_NE(snaps[1].Text(11).find("Main Menu"), std::string::npos) << testing::DumpUtf8(snaps[1]);
  EXPECT_TRUE(Lit(snaps[1], "View Compiled E-Book "));
  EXPECT_EQ(pc_.console().suspends(), 0) << "nothing was run";
}

TEST_F(StartupTest, ViewCompiledBookMessageText) {
  pc_.Type(kThroughSplash);
  pc_.Type("v");
  pc_.Type("nobook<Enter>");
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  EXPECT_NE(pc_.console().Presented().Text(19).find("The file nobook.EXE was not found."),
            std::string::npos);
}

TEST_F(StartupTest, DamagedProgramStopsBeforeTheLogoWithExitCodeOne) {
  std::string bytes = testing::SealedBytes(4000);
  bytes[100] = static_cast<char>(bytes[100] + 1);
  testing::WriteSealedFile(self_, 4000);
  {
    // r+b changes the byte in place; opening with w would empty the file and test a wrong length
    // instead of a wrong byte.
    std::FILE* f = std::fopen(self_.c_str(), "r+b");
    std::fseek(f, 100, SEEK_SET);
    std::fputc(bytes[100], f);
    std::fclose(f);
  }
  pc_.Type("1k");
  EXPECT_EQ(Run(), 1);
  // The failed check takes both keys itself; one left over would mean that the run ended before
  // one of its waits.
  EXPECT_EQ(pc_.console().Pending(), 0u);
}

}  // namespace
}  // namespace tw::programs

namespace tw::programs {
namespace {

TEST_F(StartupTest, ViewCompiledBookRunsTheBookEvenWithSpacesInItsName) {
  std::string book = dir_ + "/my book.EXE";
  {
    std::FILE* f = std::fopen(book.c_str(), "w");
    // The book is a shell script that leaves a file beside itself, found through $0. The inner
    // quotes keep the blank in the book's name from splitting the path.
    std::fputs("#!/bin/sh\necho read > \"$(dirname \"$0\")/was-run\"\n", f);
    std::fclose(f);
  }
  chmod(book.c_str(), 0755);
  pc_.Type(kThroughSplash);
  pc_.Type("v");
  pc_.Type(dir_ + "/my book<Enter>");
  pc_.Type("q");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/was-run"));
  EXPECT_EQ(pc_.console().suspends(), 1);
}

}  // namespace
}  // namespace tw::programs
