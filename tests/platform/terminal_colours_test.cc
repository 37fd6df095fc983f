/*
 * Checks how a ColourPlan, built from the number of colours and pairs a terminal has, draws PC
 * attributes. The plan picks a mode and a table of colour pairs, and its style for an attribute
 * holds an index into that table with bold, reverse and blink flags. The tests look up the pair
 * behind each style and compare its colours with a table of expected ones. Most walk all 128
 * attributes without the blink bit, and one sets that bit to see that nothing else changes.
 */
#include "platform/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "platform/ansi_screen.h"

namespace tw::platform {
namespace {

// The terminal's colour of each PC colour, written out by name: the PC counts black, blue,
// green, cyan, red, magenta, brown, light grey; the terminal black, red, green, yellow, blue,
// magenta, cyan, white.
constexpr short kTerminalBlack = 0, kTerminalRed = 1, kTerminalGreen = 2, kTerminalYellow = 3,
                kTerminalBlue = 4, kTerminalMagenta = 5, kTerminalCyan = 6, kTerminalWhite = 7;
// Indexed by PC colour, giving the terminal's number. In effect bits 0 and 2 change places: PC
// blue 1 becomes 4, and PC cyan 3 becomes 6.
constexpr short kTerminalOfPc[8] = {kTerminalBlack,  kTerminalBlue, kTerminalGreen,
                                    kTerminalCyan,   kTerminalRed,  kTerminalMagenta,
                                    kTerminalYellow, kTerminalWhite};

// Shows both halves in decimal for a failure message: 30 reads "attribute 30 (14 on 1)".
std::string AttrName(int attr) {
  return "attribute " + std::to_string(attr) + " (" + std::to_string(attr & 15) + " on " +
         std::to_string(attr >> 4) + ")";
}

// The colours an attribute is drawn in, and how its pair is numbered.
PairColours DrawnColours(const ColourPlan& plan, int attr) {
  // The EXPECTs don't stop the function, so the lookup uses at(), which throws on a bad index
  // instead of reading past the table. Monochrome plans have no pairs, so this can't be called for
  // them.
  CellStyle style = plan.Style(static_cast<uint8_t>(attr));
  EXPECT_GE(style.pair, 0);
  EXPECT_LT(static_cast<size_t>(style.pair), plan.pairs().size());
  return plan.pairs().at(static_cast<size_t>(style.pair));
}

TEST(ColourPlan, TheModeFollowsTheColoursAndPairsTheTerminalHas) {
  struct Case {
    const char* terminal;
    ColourCapability capability;
    // Colours and pairs must both suffice. Eight foregrounds on eight backgrounds take 64 pairs
    // and sixteen take 128, so 63 pairs fall to monochrome, and 16 colours with 64 pairs fall to
    // eight colours.
    ColourMode want;
  } cases[] = {
      {"NO_COLOR or no colour at all", {0, 0}, ColourMode::kMonochrome},
      {"xterm, linux, screen, ansi", {8, 64}, ColourMode::kEightColours},
      {"8 colours with a pair short", {8, 63}, ColourMode::kMonochrome},
      {"8 colours with many pairs", {8, 256}, ColourMode::kEightColours},
      {"16 colours, 64 pairs", {16, 64}, ColourMode::kEightColours},
      {"16 colours, 128 pairs", {16, 128}, ColourMode::kSixteenColours},
      {"xterm-16color", {16, 256}, ColourMode::kSixteenColours},
      {"xterm-256color, tmux-256color", {256, 65536}, ColourMode::kSixteenColours},
      {"a few pairs only", {256, 8}, ColourMode::kMonochrome},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminal);
    ColourPlan plan(c.capability);
    EXPECT_EQ(plan.mode(), c.want);
    // For {0, 0} this also requires the table to be empty.
    EXPECT_LE(plan.pairs().size(), static_cast<size_t>(c.capability.pairs))
        << "more pairs than the terminal has";
  }
}

TEST(ColourPlan, EightColourTerminalsDrawEveryAttributeInItsLowColoursWithBrightAsBold) {
  ColourPlan plan({8, 64});
  ASSERT_EQ(plan.mode(), ColourMode::kEightColours);
  ASSERT_FALSE(plan.pairs().empty());
  // Curses keeps pair 0 for the terminal's default colours, so the plan's first entry has to agree
  // with it.
  EXPECT_EQ(plan.pairs()[0], (PairColours{kTerminalWhite, kTerminalBlack})) << "curses' pair 0";
  for (int attr = 0; attr < 128; ++attr) {
    SCOPED_TRACE(AttrName(attr));
    int fg = attr & 15, bg = attr >> 4;
    CellStyle style = plan.Style(static_cast<uint8_t>(attr));
    EXPECT_LT(style.pair, 64);
    // Attribute 30 is 14 on 1: the low bits, 6, give terminal yellow, and background 1 gives blue,
    // so the pair is {3, 4}. The bright bit shows in bold alone.
    EXPECT_EQ(DrawnColours(plan, attr), (PairColours{kTerminalOfPc[fg & 7], kTerminalOfPc[bg]}));
    EXPECT_EQ(style.bold, fg >= 8);
    EXPECT_FALSE(style.reverse);
    EXPECT_FALSE(style.blink);
  }
}

TEST(ColourPlan, SixteenColourTerminalsDrawBrightForegroundsInTheBrightColours) {
  for (ColourCapability capability :
       {ColourCapability{16, 128}, ColourCapability{16, 256}, ColourCapability{256, 65536}}) {
    SCOPED_TRACE(std::to_string(capability.colours) + " colours, " +
                 std::to_string(capability.pairs) + " pairs");
    ColourPlan plan(capability);
    ASSERT_EQ(plan.mode(), ColourMode::kSixteenColours);
    EXPECT_EQ(plan.pairs()[0], (PairColours{kTerminalWhite, kTerminalBlack})) << "curses' pair 0";
    for (int attr = 0; attr < 128; ++attr) {
      SCOPED_TRACE(AttrName(attr));
      int fg = attr & 15, bg = attr >> 4;
      // The bright colours are the low ones plus 8: foreground 14 becomes yellow 3, then 11.
      short want_fg = static_cast<short>(kTerminalOfPc[fg & 7] + (fg >= 8 ? 8 : 0));
      EXPECT_EQ(DrawnColours(plan, attr), (PairColours{want_fg, kTerminalOfPc[bg]}));
      // Brightness is already in the colour number here, so bold would mark it twice.
      EXPECT_FALSE(plan.Style(static_cast<uint8_t>(attr)).bold);
      EXPECT_FALSE(plan.Style(static_cast<uint8_t>(attr)).reverse);
    }
  }
}

TEST(ColourPlan, NoTwoAttributesLookAlikeAndEveryBackgroundKeepsItsOwnColour) {
  for (ColourCapability capability : {ColourCapability{8, 64}, ColourCapability{256, 65536}}) {
    SCOPED_TRACE(std::to_string(capability.colours) + " colours");
    ColourPlan plan(capability);
    std::set<std::tuple<short, short, bool>> looks;
    for (int attr = 0; attr < 128; ++attr) {
      PairColours colours = DrawnColours(plan, attr);
      looks.insert({colours.fg, colours.bg, plan.Style(static_cast<uint8_t>(attr)).bold});
    }
    // Eight colours reach 128 looks as 64 pairs with and without bold; sixteen reach it with 128
    // different pairs.
    EXPECT_EQ(looks.size(), 128u);
    for (int fg = 0; fg < 16; ++fg) {
      SCOPED_TRACE("foreground " + std::to_string(fg));
      std::set<short> backgrounds;
      for (int bg = 0; bg < 8; ++bg) backgrounds.insert(DrawnColours(plan, MakeAttr(fg, bg)).bg);
      EXPECT_EQ(backgrounds.size(), 8u);
    }
  }
}

TEST(ColourPlan, MonochromeUsesThePlainPairWithReverseAndBold) {
  ColourPlan plan({0, 0});
  EXPECT_TRUE(plan.pairs().empty());
  for (int attr = 0; attr < 128; ++attr) {
    SCOPED_TRACE(AttrName(attr));
    CellStyle style = plan.Style(static_cast<uint8_t>(attr));
    // With an empty table, 0 stands for the terminal's plain pair and isn't an index into pairs().
    EXPECT_EQ(style.pair, 0);
    // This only holds the plan to the shared monochrome functions; which attributes they reverse
    // or embolden isn't checked here.
    EXPECT_EQ(style.reverse, MonochromeReverse(static_cast<uint8_t>(attr)));
    EXPECT_EQ(style.bold, MonochromeBold(static_cast<uint8_t>(attr)));
  }
}

TEST(ColourPlan, TheBlinkBitBlinksAndChangesNothingElse) {
  // One capability for each mode: monochrome, eight and sixteen colours.
  for (ColourCapability capability :
       {ColourCapability{0, 0}, ColourCapability{8, 64}, ColourCapability{16, 256}}) {
    SCOPED_TRACE(std::to_string(capability.colours) + " colours");
    ColourPlan plan(capability);
    for (int attr = 0; attr < 128; ++attr) {
      SCOPED_TRACE(AttrName(attr));
      CellStyle steady = plan.Style(static_cast<uint8_t>(attr));
      // Bit 7 is blink, not a bright background: 30 becomes 158 and must keep the pair of 14 on 1.
      CellStyle blinking = plan.Style(static_cast<uint8_t>(attr | 0x80));
      EXPECT_FALSE(steady.blink);
      EXPECT_TRUE(blinking.blink);
      EXPECT_EQ(blinking.pair, steady.pair);
      EXPECT_EQ(blinking.bold, steady.bold);
      EXPECT_EQ(blinking.reverse, steady.reverse);
    }
  }
}

}  // namespace
}  // namespace tw::platform
