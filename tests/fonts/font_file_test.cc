#include "fonts/font_file.h"

#include <gtest/gtest.h>

#include <string>

#include "console_data_font.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace tw::fonts {
namespace {
using testing::ConsoleFontPatterns;
using testing::FontFileBytes;

TEST(FontFileTest, OnlyAFileOf8291BytesIsAFontFile) {
  tw::testing::TempDir dir;
  const std::string patterns(book::kFontSize, '\x55');
  struct Case {
    size_t size;
    bool accepted;
  } cases[] = {{8290, false}, {8291, true}, {8292, false}, {0, false}, {4096, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string path = dir.Write("font.com", FontFileBytes(patterns, c.size));
    platform::File file(path, platform::File::Mode::kRead);
    EXPECT_EQ(IsFontFile(file), c.accepted);
    EXPECT_EQ(IsFontFileSize(c.size), c.accepted);
  }
}

TEST(FontFileTest, PatternsAreTheBytesAfterTheProgramsFirst99) {
  tw::testing::TempDir dir;
  std::string patterns(book::kFontSize, '\0');
  for (size_t i = 0; i < patterns.size(); ++i) patterns[i] = static_cast<char>(i * 7 + i / 256);
  std::string bytes = FontFileBytes(patterns);
  std::string path = dir.Write("font.com", bytes);
  platform::File file(path, platform::File::Mode::kRead);
  FontPatterns read = ReadFontPatterns(file);
  EXPECT_EQ(std::string(read.begin(), read.end()), patterns);
  FontPatterns from_bytes = FontPatternsFromBytes(bytes);
  EXPECT_EQ(std::string(from_bytes.begin(), from_bytes.end()), patterns);
}

TEST(FontFileTest, GlyphOfCodeCIsBytes16CTo16CPlus15Bit7Leftmost) {
  FontPatterns font{};
  font[16 * 200 + 0] = 0x80;   // top row, leftmost pixel
  font[16 * 200 + 15] = 0x01;  // bottom row, rightmost pixel
  EXPECT_TRUE(PixelSet(font, 200, 0, 0));
  EXPECT_FALSE(PixelSet(font, 200, 1, 0));
  EXPECT_TRUE(PixelSet(font, 200, 7, 15));
  EXPECT_FALSE(PixelSet(font, 200, 7, 14));
  EXPECT_FALSE(PixelSet(font, 199, 0, 0));
  EXPECT_FALSE(PixelSet(font, 201, 7, 15));
}

TEST(FontFileTest, MagnifiedCellsPairPixelRowsIntoHalfBlocks) {
  FontPatterns font{};
  // Rows 0 and 1 of code 1: the four combinations of upper and lower pixel in columns 0-3.
  font[16 * 1 + 0] = 0b10100000;
  font[16 * 1 + 1] = 0b11000000;
  MagnifiedRows rows = MagnifyGlyph(font, 1);
  EXPECT_EQ(rows[0], std::string({'\xDB', '\xDC', '\xDF', ' ', ' ', ' ', ' ', ' '}));
  for (int r = 1; r < kMagnifiedHeight; ++r) EXPECT_EQ(rows[r], std::string(8, ' ')) << r;
}

// The letter A of the console font, as its bitmap shows it:
//   row  2 ...##...   row  3 ..####..   row  4 .##..##.   row  5 ##....##
//   rows 6-7 ##....##  row  8 ########  rows 9-12 ##....##  (rows 0-1 and 13-15 empty).
// Each cell row covers two pixel rows.
TEST(FontFileTest, MagnifiedLetterAOfTheConsoleFontMatchesItsBitmap) {
  std::string patterns = ConsoleFontPatterns();
  ASSERT_EQ(patterns.size(), book::kFontSize) << "console-data's " << testing::kConsoleFontPath;
  FontPatterns font = FontPatternsFromBytes(FontFileBytes(patterns));
  // The bitmap first, so a different font says so plainly.
  const uint8_t kA[16] = {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE,
                          0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00};
  for (int y = 0; y < 16; ++y) EXPECT_EQ(font[16 * 'A' + y], kA[y]) << "row " << y;
  // Then the cells, derived pixel by pixel from that bitmap.
  MagnifiedRows rows = MagnifyGlyph(font, 'A');
  for (int r = 0; r < kMagnifiedHeight; ++r) {
    ASSERT_EQ(rows[r].size(), 8u);
    for (int x = 0; x < 8; ++x) {
      bool upper = (kA[2 * r] & (0x80 >> x)) != 0, lower = (kA[2 * r + 1] & (0x80 >> x)) != 0;
      uint8_t want = upper && lower ? 219 : upper ? 223 : lower ? 220 : ' ';
      EXPECT_EQ(static_cast<uint8_t>(rows[r][x]), want) << "cell row " << r << " column " << x;
    }
  }
  // And as the eye reads it (U upper half, L lower half, # full block): apex, sides, bar.
  const char* kPicture[8] = {"        ", "  L#L   ", "L#U U#L ", "##LLL## ",
                             "##   ## ", "##   ## ", "        ", "        "};
  for (int r = 0; r < kMagnifiedHeight; ++r) {
    std::string want;
    for (const char* p = kPicture[r]; *p; ++p) {
      want += *p == 'U' ? '\xDF' : *p == 'L' ? '\xDC' : *p == '#' ? '\xDB' : ' ';
    }
    EXPECT_EQ(rows[r], want) << "cell row " << r;
  }
}

TEST(FontFileTest, MagnifiedTextPutsGlyphsSideBySide) {
  std::string patterns = ConsoleFontPatterns();
  ASSERT_EQ(patterns.size(), book::kFontSize);
  FontPatterns font = FontPatternsFromBytes(FontFileBytes(patterns));
  MagnifiedRows text = MagnifyText(font, "AB");
  MagnifiedRows a = MagnifyGlyph(font, 'A'), b = MagnifyGlyph(font, 'B');
  for (int r = 0; r < kMagnifiedHeight; ++r) EXPECT_EQ(text[r], a[r] + b[r]) << r;
}

}  // namespace
}  // namespace tw::fonts
