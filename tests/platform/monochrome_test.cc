#include <gtest/gtest.h>

#include "platform/ansi_screen.h"
#include "platform/video_memory.h"

namespace tw::platform {
namespace {

// The colours the kit and its books draw with, and how a monochrome display must show them:
// what marks something (the highlight, the find hit, the information bar) in reverse and apart
// from what it is laid on, bright text bold.
TEST(Monochrome, MarkedCellsAreReverseAndBrightTextIsBold) {
  struct Case {
    const char* what;
    int fg, bg;
    bool reverse, bold;
  } cases[] = {
      {"plain text, light grey on black", 7, 0, false, false},
      {"chapter text by default, yellow on blue", 14, 1, false, true},
      {"bold text by default, white on blue", 15, 1, false, true},
      {"the find hit, yellow on red", 14, 4, true, true},
      {"the chapter menu's highlight, white on red", 15, 4, true, true},
      {"the chapter menu's items, light grey on blue", 7, 1, false, false},
      {"the kit's menu items, black on cyan", 0, 3, false, false},
      {"the information bar, black on light grey", 0, 7, true, false},
      {"a hypertext button by default, black on light grey", 0, 7, true, false},
      {"a message box, yellow on red", 14, 4, true, true},
      {"a form field, black on light grey", 0, 7, true, false},
      {"the field being edited, white on blue", 15, 1, false, true},
      {"a window's shadow, dark grey on black", 8, 0, false, true},
      {"the title screen's fill, blue on light grey", 1, 7, true, false},
      {"magenta behind light cyan", 11, 5, true, true},
      {"brown behind black", 0, 6, true, false},
      {"green behind white", 15, 2, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t attr = MakeAttr(c.fg, c.bg);
    EXPECT_EQ(MonochromeReverse(attr), c.reverse);
    EXPECT_EQ(MonochromeBold(attr), c.bold);
    EXPECT_EQ(MonochromeReverse(attr | 0x80), c.reverse) << "blinking";
  }
}

// As on the PC's monochrome adapter, blue on black (bright or not) is underlined, and nothing
// else is.
TEST(Monochrome, BlueOnBlackIsUnderlined) {
  for (int attr = 0; attr < 256; ++attr) {
    const auto a = static_cast<uint8_t>(attr);
    const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    EXPECT_EQ(MonochromeUnderline(a), (fg == 1 || fg == 9) && bg == 0) << attr;
  }
}

}  // namespace
}  // namespace tw::platform
