/*
 * Runs SelfCheck on sealed files and on copies with one byte changed, and reads its boxes from the
 * last picture shown. A sealed file lets the call return: silently in quiet mode, otherwise after
 * a box with two waits, each ended by a key or by its second running out. A damaged file brings
 * the warning box even in quiet mode, and after a key the call leaves by throwing ProgramEnd.
 */
#include "shell/self_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "shell/exit_handler.h"
#include "support/headless_pc.h"
#include "support/sealed_file.h"
#include "support/temp_dir.h"

namespace tw::shell {
namespace {

class SelfCheckTest : public ::testing::Test {
 protected:
  testing::TempDir temp_;
  // Members are initialised in the order they are declared, so temp_ must stay above this line.
  const std::string dir_ = temp_.path();
  testing::HeadlessPc pc_;
};

TEST_F(SelfCheckTest, VisibleCheckShowsItsBoxAndQuietShowsNothing) {
  std::string path = dir_ + "/tomewise";
  testing::WriteSealedFile(path, 2000);
  pc_.Type("a");
  pc_.Type("b");
  SelfCheck(path, false);
  // The box as it was on screen before it closed: the keys ended both one-second waits.
  EXPECT_EQ(pc_.console().Pending(), 0u);
  SelfCheck(path, true);
  // The count runs from the start of the test: the visible check made both presents, and a third
  // would come from the quiet one.
  EXPECT_EQ(pc_.console().presents(), 2) << "quiet mode presents nothing";
}

TEST_F(SelfCheckTest, VisibleBoxTexts) {
  std::string path = dir_ + "/tomewise";
  testing::WriteSealedFile(path, 2000);
  // No keys: both waits run their second out on the virtual clock.
  uint64_t start = pc_.clock().Millis();
  // The one key ends the first wait, so the second has to run its full 1000 ms.
  pc_.Type("a");
  SelfCheck(path, false);
  EXPECT_GE(pc_.clock().Millis() - start, 1000u) << "the second wait ran its time";
  const auto& last = pc_.console().Presented();
  // Lines are centred on the 41 columns from 20 to 60: 26 characters give (41 - 26) / 2 = 7, 8
  // give 16 and 23 give 9.
  EXPECT_EQ(last.Text(11, 20, 60).find("Performing Virus check on "), 7u);
  EXPECT_EQ(last.Text(12, 20, 60).find("tomewise"), 16u);
  EXPECT_EQ(last.Text(13, 20, 60).find("Passed.. program clear."), 9u);
  EXPECT_EQ(last.Attr(30, 13), 0x1E);
  EXPECT_EQ(last.Char(20, 10), 0xC9);
}

TEST_F(SelfCheckTest, FailureShowsTheWarningAndEndsWithOne) {
  std::string path = dir_ + "/book.exe";
  std::string bytes = testing::SealedBytes(2000);
  // One changed byte is enough to break the seal.
  bytes[0] = 'X';
  std::ofstream(path, std::ios::binary) << bytes;
  pc_.Type("k");
  try {
    SelfCheck(path, true);
    FAIL() << "a damaged file passed";
  } catch (const ProgramEnd& end) {
    EXPECT_TRUE(end.quiet);
    EXPECT_EQ(end.process_code, 1);
  }
  const auto& shown = pc_.console().Presented();
  EXPECT_EQ(shown.Text(8, 34, 45), " WARNING!!! ");
  EXPECT_EQ(shown.Text(10, 14, 57), "book has failed the self-verification test!!");
  EXPECT_EQ(shown.Text(11, 14, 65), "The program may have been accidentally corrupted, or");
  EXPECT_EQ(shown.Text(12, 14, 59), "it may have been infected by a computer virus.");
  EXPECT_EQ(shown.Text(13, 14, 65), "Please run your Anti-virus program to check your PC.");
  EXPECT_EQ(shown.Attr(34, 8), 0x4E) << "the warning is yellow on red like every line of the box";
  for (int row = 10; row <= 13; ++row) EXPECT_EQ(shown.Attr(14, row), 0x4E) << row;
  EXPECT_EQ(shown.Attr(10, 8), 0x4F) << "the frame is white on red";
}

// The failure box fits the file's name: as made for short names, widened and centred for a
// longer one, at most 78 columns, and a name longer than even that box holds is cut.
TEST_F(SelfCheckTest, TheFailureBoxFitsTheNameOfTheFile) {
  struct Case {
    std::string name;
    int x1, x2;        // the frame's columns
    std::string line;  // row 10, from four columns inside the frame
  };
  const std::string kFailed = " has failed the self-verification test!!";
  const std::string n25 = "the-lighthouse-almanac-25", n29 = "the-lighthouse-keepers-book29";
  // The frame is 9 columns wider than its longest line. Short names leave that to the fixed
  // 52-character line: 61 columns, 10 to 70. With 40 characters after the name, 25 gives 74
  // columns and 29 gives 78, the limit; a longer name is cut to 26 characters and three dots.
  const Case kCases[] = {
      {"book", 10, 70, "book" + kFailed},
      {"tomewise", 10, 70, "tomewise" + kFailed},
      {n25, 4, 77, n25 + kFailed},
      {n29, 2, 79, n29 + kFailed},
      {n29 + "-and-more", 2, 79, n29.substr(0, 26) + "..." + kFailed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string path = dir_ + "/" + c.name + ".exe";
    std::string bytes = testing::SealedBytes(2000);
    bytes[0] = 'X';
    std::ofstream(path, std::ios::binary) << bytes;
    testing::HeadlessPc pc;
    pc.Type("k");
    EXPECT_THROW(SelfCheck(path, true), ProgramEnd);
    const auto& shown = pc.console().Presented();
    EXPECT_EQ(shown.Char(c.x1, 8), 0xC9);
    EXPECT_EQ(shown.Char(c.x2, 8), 0xBB);
    // Compares the free columns on both sides; a frame of odd width, such as 10 to 70, leaves 9
    // and 10.
    EXPECT_LE(std::abs((c.x1 - 1) - (80 - c.x2)), 1) << "centred";
    EXPECT_EQ(shown.Text(10, c.x1 + 4, c.x1 + 3 + static_cast<int>(c.line.size())), c.line);
    EXPECT_EQ(shown.Char(c.x2, 10), 0xBA) << "the line runs over the right frame";
    EXPECT_EQ(shown.Text(8, c.x1, c.x2).find(" WARNING!!! "),
              static_cast<size_t>((c.x2 - c.x1 + 1 - 12) / 2));
  }
}

// The box has 39 columns inside its frame, so 45 characters become 36 and three dots.
TEST_F(SelfCheckTest, TheCheckBoxCutsANameLongerThanItHolds) {
  const std::string name(45, 'n');
  std::string path = dir_ + "/" + name;
  testing::WriteSealedFile(path, 2000);
  pc_.Type("a");
  SelfCheck(path, false);
  const auto& shown = pc_.console().Presented();
  EXPECT_EQ(shown.Char(20, 12), 0xBA);
  EXPECT_EQ(shown.Char(60, 12), 0xBA);
  EXPECT_EQ(shown.Text(12, 21, 59), std::string(36, 'n') + "...");
}

}  // namespace
}  // namespace tw::shell
