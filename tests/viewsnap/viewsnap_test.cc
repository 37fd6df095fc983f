#include "viewsnap/viewsnap.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace tw::viewsnap {
namespace {

TEST(ViewSnap, MessagesForBadArgumentsDrawNothing) {
  testing::TempDir dir(true);
  dir.Write("short.snp", std::string(3999, 'a'));
  dir.Write("long.snp", std::string(4001, 'a'));
  struct Case {
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {{}, "Usage is VIEWSNAP SNAPFILE.EXT \n"},
      {{"missing.snp"}, "File not found\n"},
      {{"."}, "File not found\n"},
      {{"short.snp"}, "File is wrong size for a screen file\n"},
      {{"long.snp", "ignored"}, "File is wrong size for a screen file\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out;
    int waits = 0;
    EXPECT_EQ(ViewSnap(c.args, out, false, [&] { ++waits; }), 0);
    EXPECT_EQ(out.str(), c.want);
    EXPECT_EQ(waits, 0) << "no screen, no wait";
  }
}

TEST(ViewSnap, ASnapshotIsDrawnWholeThenAKeyIsAwaited) {
  testing::TempDir dir(true);
  std::string snap;
  for (int i = 0; i < 2000; ++i) {
    snap.push_back(i == 1999 ? 'Z' : static_cast<char>(0xDB));  // the last cell of row 25
    snap.push_back(static_cast<char>(0x1E));
  }
  dir.Write("SHOT.SNP", snap);
  std::ostringstream out;
  std::string at_wait;
  EXPECT_EQ(ViewSnap({"shot.snp"}, out, false, [&] { at_wait = out.str(); }), 0) << "found case-blind";
  EXPECT_FALSE(at_wait.empty()) << "the screen is out before the wait";
  EXPECT_NE(at_wait.find("\xE2\x96\x88"), std::string::npos) << "CP437 219 as a full block";
  EXPECT_NE(at_wait.find("Z"), std::string::npos) << "row 25 is drawn too";
}

}  // namespace
}  // namespace tw::viewsnap
