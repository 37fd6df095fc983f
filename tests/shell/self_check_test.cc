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

namespace tw::shell {
namespace {

class SelfCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tw-seal-XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
  testing::HeadlessPc pc_;
};

TEST_F(SelfCheckTest, WhichChangesAreCaught) {
  struct Case {
    const char* what;
    size_t size;
    long offset;  // < 0: from the end of the file
    bool passes;
  } cases[] = {
      {"untouched", 3000, -1000000, true},
      {"first byte", 3000, 0, false},
      {"byte 511", 3000, 511, false},
      {"byte 512", 3000, 512, true},
      {"middle", 3000, 1500, true},
      {"last byte before the trailer", 3000, -6, false},
      {"first byte of the last 512", 3000, -517, false},
      {"byte just before the last 512", 3000, -518, true},
      {"marker byte", 3000, -5, true},
      {"stored sum", 3000, -1, false},
      {"smallest file", 517, -1000000, true},
      {"smallest file, first byte", 517, 0, false},
  };
  for (const auto& c : cases) {
    std::string file = testing::SealedBytes(c.size);
    if (c.offset != -1000000) {
      size_t at = c.offset >= 0 ? static_cast<size_t>(c.offset) : file.size() - static_cast<size_t>(-c.offset);
      file[at] = static_cast<char>(file[at] ^ 0x5A);
    }
    std::string path = dir_ + "/book.exe";
    std::ofstream(path, std::ios::binary) << file;
    EXPECT_EQ(SelfCheckPasses(path), c.passes) << c.what;
  }
  std::ofstream(dir_ + "/tiny", std::ios::binary) << std::string(516, 'a');
  EXPECT_FALSE(SelfCheckPasses(dir_ + "/tiny")) << "shorter than a trailer and two regions";
  EXPECT_THROW(SelfCheckPasses(dir_ + "/missing"), platform::RunError);
}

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
