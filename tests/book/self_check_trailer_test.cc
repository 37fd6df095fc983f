/*
 * Checks the five-byte trailer that seals a book: a marker byte, then the 32-bit sum of the first
 * 512 and the last 512 bytes before it. Sealed adds it in memory and SealFile on disk, and both
 * must give the same bytes. The two checking functions work out the sum again and compare it with
 * the stored one, so the middle of a long book can change unnoticed.
 */
#include "book/self_check_trailer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace tw::book {
namespace {

TEST(SelfCheckTrailer, SumsTheFirstAndLastRegions) {
  struct SumCase {
    const char* what;
    std::string body;
    uint32_t sum;
  };
  std::string ramp;
  for (int i = 0; i < 2048; ++i) ramp.push_back(static_cast<char>(i % 256));
  // In 1000 bytes the regions share 24 bytes, which count twice: 1024 bytes of 2 make 2048.
  const SumCase cases[] = {
      // 512 bytes: the two regions are the same bytes, counted twice.
      {"512 bytes of 1", std::string(512, '\1'), 1024},
      {"bytes count as unsigned", std::string(512, '\xFF'), 2 * 512 * 255},
      // Each region of the ramp holds 0..255 twice: 2 * 32640 each.
      {"2048 bytes: the middle is not summed", ramp, 4 * 32640},
      {"1000 bytes: the regions overlap", std::string(1000, '\2'), 2048},
  };
  for (const SumCase& c : cases) EXPECT_EQ(SelfCheckSum(c.body), c.sum) << c.what;
}

TEST(SelfCheckTrailer, TrailerIsMarkerThenLittleEndianSum) {
  EXPECT_EQ(SelfCheckTrailer(0x12345678), std::string("\x9C\x78\x56\x34\x12", 5));
}

// Each change is checked in memory and in a file on disk, whose reader reads only the two
// regions and the stored sum.
TEST(SelfCheckTrailer, WhichChangesTheCheckNotices) {
  testing::TempDir dir;
  std::string body(4000, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7);
  const std::string book = Sealed(body);
  ASSERT_TRUE(PassesSelfCheck(book));
  struct ChangeCase {
    const char* what;
    size_t at;
    bool passes;
  };
  // Behind the last region stand the 5 trailer bytes, so it starts 512 + 5 = 517 bytes before the
  // end. The marker is neither summed nor compared, so changing it still passes.
  const ChangeCase cases[] = {
      {"first byte", 0, false},
      {"last byte of the first region", 511, false},
      {"first byte after the first region", 512, true},
      {"middle byte", 2000, true},
      {"byte before the last region", book.size() - 518, true},
      {"first byte of the last region", book.size() - 517, false},
      {"last byte before the trailer", book.size() - 6, false},
      {"marker byte", book.size() - 5, true},
      {"stored sum", book.size() - 4, false},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string changed = book;
    // Flipping the lowest bit moves the sum by exactly one, so a change inside a region cannot
    // cancel out.
    changed[c.at] = static_cast<char>(changed[c.at] ^ 0x01);
    EXPECT_EQ(PassesSelfCheck(changed), c.passes);
    EXPECT_EQ(FilePassesSelfCheck(dir.Write("book.exe", changed)), c.passes);
  }
}

// A file needs one full region and the trailer, 517 bytes. Shorter bodies can be sealed but do not
// pass.
TEST(SelfCheckTrailer, ShortestFile) {
  testing::TempDir dir;
  EXPECT_TRUE(PassesSelfCheck(Sealed(std::string(512, 'a'))));
  EXPECT_TRUE(FilePassesSelfCheck(dir.Write("smallest", Sealed(std::string(512, 'a')))));
  EXPECT_FALSE(PassesSelfCheck(Sealed(std::string(511, 'a')))) << "516 bytes cannot pass";
  EXPECT_FALSE(FilePassesSelfCheck(dir.Write("short", Sealed(std::string(511, 'a')))));
  EXPECT_FALSE(PassesSelfCheck(""));
  EXPECT_FALSE(FilePassesSelfCheck(dir.Write("empty", "")));
}

TEST(SelfCheckTrailer, SealingAFileInPlaceGivesTheSealedBytes) {
  testing::TempDir dir;
  // The sizes cover bodies shorter than a region, exactly one region, two regions sharing one
  // byte, and two apart.
  for (size_t size : {size_t{0}, size_t{100}, size_t{512}, size_t{1023}, size_t{5000}}) {
    SCOPED_TRACE(size);
    std::string body(size, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 13 + 5);
    std::string path = dir.Write("file", body);
    {
      platform::File file(path, platform::File::Mode::kReadWrite);
      SealFile(file);
    }
    EXPECT_EQ(testing::ReadAll(path), Sealed(body));
  }
}

// A missing file raises an error, unlike a short or empty one, which just fails the check.
TEST(SelfCheckTrailer, MissingFileRaisesRunError) {
  testing::TempDir dir;
  EXPECT_THROW(FilePassesSelfCheck(dir / "missing"), platform::RunError);
}

}  // namespace
}  // namespace tw::book
