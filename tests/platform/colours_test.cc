// The colour names against the attribute bytes the PC's text memory holds for them.
#include "platform/colours.h"

#include <gtest/gtest.h>

namespace tw::platform {
namespace {

using namespace colours;

TEST(ColoursTest, PairsAreThePcAttributeBytes) {
  struct Case {
    const char* name;
    uint8_t attr;
    uint8_t byte;
  };
  const Case cases[] = {
      {"light grey on black", kLightGrayOnBlack, 0x07},
      {"dark grey on black", kDarkGrayOnBlack, 0x08},
      {"white on blue", kWhiteOnBlue, 0x1F},
      {"yellow on red", kYellowOnRed, 0x4E},
      {"yellow on blue", kYellowOnBlue, 0x1E},
      {"yellow on black", kYellowOnBlack, 0x0E},
      {"black on light grey", kBlackOnLightGray, 0x70},
      {"black on cyan", kBlackOnCyan, 0x30},
      {"light grey on blue", kLightGrayOnBlue, 0x17},
      {"blue on light grey", kBlueOnLightGray, 0x71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.attr, c.byte);
    EXPECT_EQ(MakeAttr(AttrFg(c.attr), AttrBg(c.attr)), c.attr);
  }
}

TEST(ColoursTest, BrightColoursAreTheDarkOnesWithTheIntensityBit) {
  const int dark[] = {kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGray};
  const int bright[] = {kDarkGray, kLightBlue,    kLightGreen, kLightCyan,
                        kLightRed, kLightMagenta, kYellow,     kWhite};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dark[i], i);
    EXPECT_EQ(bright[i], i | 8);
  }
  // A background has no intensity bit: a bright one is drawn as its dark colour.
  EXPECT_EQ(MakeAttr(kWhite, kYellow), MakeAttr(kWhite, kBrown));
}

}  // namespace
}  // namespace tw::platform
