#include "shell/self_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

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
  EXPECT_EQ(pc_.console().presents(), 2) << "quiet mode presents nothing";
}

TEST_F(SelfCheckTest, VisibleBoxTexts) {
  std::string path = dir_ + "/tomewise";
  testing::WriteSealedFile(path, 2000);
  // No keys: both waits run their second out on the virtual clock.
  uint64_t start = pc_.clock().Millis();
  pc_.Type("a");
  SelfCheck(path, false);
  EXPECT_GE(pc_.clock().Millis() - start, 1000u) << "the second wait ran its time";
  const auto& last = pc_.console().Presented();
  EXPECT_EQ(last.Text(11, 20, 60).find("Performing Virus check on "), 7u);
  EXPECT_EQ(last.Text(12, 20, 60).find("tomewise"), 16u);
  EXPECT_EQ(last.Text(13, 20, 60).find("Passed.. program clear."), 9u);
  EXPECT_EQ(last.Attr(30, 13), 0x1E);
  EXPECT_EQ(last.Char(20, 10), 0xC9);
}

TEST_F(SelfCheckTest, FailureShowsTheWarningAndEndsWithOne) {
  std::string path = dir_ + "/book.exe";
  std::string bytes = testing::SealedBytes(2000);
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
  EXPECT_EQ(shown.Attr(14, 10), 0x4E);
  EXPECT_EQ(shown.Attr(10, 8), 0x4F);
}

}  // namespace
}  // namespace tw::shell
