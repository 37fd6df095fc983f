/*
 * Tests the help screen in its two forms, as characters and attributes in video memory and as a
 * string for a terminal.
 */
#include "medley/help_screen.h"

#include <gtest/gtest.h>

namespace tw::medley {
namespace {

TEST(HelpScreen, ADoubleFramedBlackOnGreyWindowFromRow2To24WithTheTextAtColumn3) {
  const platform::VideoMemory vm = HelpScreen();
  const uint8_t window = platform::MakeAttr(0, 7), plain = platform::MakeAttr(7, 0);
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(vm.Attr(col, 1), plain) << col;
    EXPECT_EQ(vm.Attr(col, 25), plain) << col;
    for (int row = 2; row <= 24; ++row) ASSERT_EQ(vm.Attr(col, row), window) << col << "," << row;
  }
  // These are the double-line frame characters of code page 437: four corners, then a horizontal
  // and a vertical piece.
  EXPECT_EQ(vm.Char(1, 2), 201);
  EXPECT_EQ(vm.Char(80, 2), 187);
  EXPECT_EQ(vm.Char(1, 24), 200);
  EXPECT_EQ(vm.Char(80, 24), 188);
  EXPECT_EQ(vm.Char(40, 2), 205);
  EXPECT_EQ(vm.Char(1, 12), 186);
  // Row 3, columns 1 to 5: the frame, a blank, then the text.
  EXPECT_EQ(vm.Text(3, 1, 5), "\xBA MED");
  EXPECT_EQ(vm.Text(20, 3, 30), "it  can be substituted here.");
  EXPECT_EQ(vm.Text(12, 2, 79), std::string(78, ' ')) << "row 12 is blank";
}

TEST(HelpScreen, AsTerminalTextItClearsFirstAndLeavesTheCursorOnRow24) {
  const std::string text = HelpScreenText(false, 80, 25);
  // Searching backwards from position 0 can match only at the very start.
  EXPECT_EQ(text.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_TRUE(text.ends_with("\x1b[24;1H"));
}

}  // namespace
}  // namespace tw::medley
