/*
 * Tests the choice of a display mode for a picture header, the search for the largest mode of a
 * depth, and the palette fades. Each mode test passes in a callback that plays the hardware and
 * answers whether a mode can be set, so no real display is touched. The fade tests collect the
 * palettes handed to a second callback and then compare them. Modes are compared as text such as
 * 320x200x8, which keeps the tables and the failure messages readable.
 */
#include "medley/display_modes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tw::medley {
namespace {

// The corners are inclusive, so 320x200 is stored as 319 and 199. The other corner keeps the
// header type's defaults.
PcxHeader Header(int bpp, int planes, int width, int height) {
  PcxHeader h;
  h.bits_per_pixel = bpp;
  h.planes = planes;
  h.xmax = width - 1;
  h.ymax = height - 1;
  return h;
}

std::string Name(const DisplayMode& m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" +
         std::to_string(m.colour_bits);
}
// The modes keep their order, so comparing this text checks the order in which they were tried as
// well.
std::string Names(const std::vector<DisplayMode>& modes) {
  std::string out;
  for (const DisplayMode& m : modes) out += (out.empty() ? "" : " ") + Name(m);
  return out;
}

TEST(ChooseMode, ByDepthAndSizeTryingOnlyModesThatHoldThePicture) {
  const std::set<std::string> none_settable;
  struct Case {
    const char* what;
    PcxHeader header;
    std::set<std::string> settable;  // modes the hardware can set
    // When this is false the loop stops after the depth check, and the mode and tried columns
    // count for nothing.
    bool known;
    const char* mode;
    // Empty text means the mode was chosen without a question, as for exact sizes such as 640x480
    // in true colour.
    const char* tried;
  } cases[] = {
      {"256 colours, 320x200: the layer knows it",
       Header(8, 1, 320, 200),
       {"320x200x8"},
       true,
       "320x200x8",
       ""},
      {"256 colours, 300x190: the smallest that holds it",
       Header(8, 1, 300, 190),
       {"320x200x8", "640x480x8"},
       true,
       "320x200x8",
       "320x200x8"},
      {"256 colours, 330x200 skips 320x200",
       Header(8, 1, 330, 200),
       {"320x200x8", "640x400x8"},
       true,
       "640x400x8",
       "640x400x8"},
      {"16 colours, 700x500: 800x600 and 1024x768 tried, then 1280x1024 untried",
       Header(1, 4, 700, 500), none_settable, true, "1280x1024x4", "800x600x4 1024x768x4"},
      {"16 colours packed, 700x500: the first that can be set",
       Header(4, 1, 700, 500),
       {"1024x768x4"},
       true,
       "1024x768x4",
       "800x600x4 1024x768x4"},
      {"two colours use the 16-colour modes",
       Header(1, 1, 100, 100),
       {"320x200x4"},
       true,
       "320x200x4",
       "320x200x4"},
      {"true colour, 640x480: known", Header(8, 3, 640, 480), none_settable, true, "640x480x24",
       ""},
      {"true colour, 641x480",
       Header(8, 3, 641, 480),
       {"800x600x24"},
       true,
       "800x600x24",
       "800x600x24"},
      {"2 bits: no modes", Header(2, 1, 320, 200), {"320x200x4"}, false, "", ""},
      {"8 bits in 2 planes (16 colour bits) take the 64K modes",
       Header(8, 2, 320, 200),
       {},
       true,
       "320x200x16",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> asked;
    // Each question is noted before it is answered, so refused modes count too. For 700x500 in 16
    // colours two modes are asked about and refused, and 1280x1024 is then chosen without being
    // asked about: both lists hold 2.
    ModeChoice choice = ChooseMode(c.header, [&](const DisplayMode& m) {
      asked.push_back(Name(m));
      return c.settable.count(Name(m)) > 0;
    });
    EXPECT_EQ(choice.depth_known, c.known);
    if (!c.known) continue;
    EXPECT_EQ(Name(choice.mode), c.mode);
    EXPECT_EQ(Names(choice.tried), c.tried);
    EXPECT_EQ(asked.size(), choice.tried.size()) << "every mode asked about is listed as tried";
  }
}

TEST(BestModeForColourBits, TheLargestThatCanBeSet) {
  // The inner lambda copies w, so the returned test stays valid after up_to has ended.
  auto up_to = [](int w) { return [w](const DisplayMode& m) { return m.width <= w; }; };
  EXPECT_EQ(Name(*BestModeForColourBits(8, up_to(2000))), "1280x1024x8");
  EXPECT_EQ(Name(*BestModeForColourBits(8, up_to(1024))), "1024x768x8");
  EXPECT_EQ(Name(*BestModeForColourBits(4, up_to(700))), "640x480x4");
  // There are two ways to find nothing: no 24-bit mode is as narrow as 300, and 2 bits have no
  // modes however wide the limit.
  EXPECT_FALSE(BestModeForColourBits(24, up_to(300)).has_value());
  EXPECT_FALSE(BestModeForColourBits(2, up_to(2000)).has_value());
}

Palette Filled(uint8_t value) {
  Palette p;
  p.fill(value);
  return p;
}

TEST(Fades, PassesMoveEveryComponentByTheStepAndStopAtTheirEnd) {
  struct Case {
    const char* what;
    bool in;
    Palette start_or_target;
    // The step counts levels, and a level is kComponentsPerLevel components, 4 here. From 255, a
    // step of 1 takes 255 / 4 rounded up, 64 passes; a step of 16 moves 64 at a time and takes 4;
    // a target of 10 goes 4, 8, 10 in 3.
    int step;
    int passes;
  } cases[] = {
      {"out with 16 levels from white", false, Filled(255), 16, 4},
      {"out with 1 level from white", false, Filled(255), 1, 64},
      {"out from black: nothing to do", false, Filled(0), 16, 0},
      {"in with 1 level to white", true, Filled(255), 1, 64},
      {"in with 1 level to a dim grey", true, Filled(10), 1, 3},
      {"in with 16 levels to white", true, Filled(255), 16, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Palette> shown;
    auto set = [&](const Palette& p) { shown.push_back(p); };
    int passes;
    if (c.in) {
      passes = FadeIn(c.start_or_target, c.step, set);
      // front() and back() below need at least one palette, so this one has to stop the test.
      ASSERT_FALSE(shown.empty());
      EXPECT_EQ(shown.front(), Filled(0)) << "a fade in starts from black";
      EXPECT_EQ(shown.back(), c.start_or_target);
      // The black palette shown before the first pass makes the one extra.
      EXPECT_EQ(shown.size(), static_cast<size_t>(passes) + 1);
    } else {
      // FadeOut changes the palette it is given, so it works on a copy of the table's entry.
      Palette p = c.start_or_target;
      passes = FadeOut(p, c.step, set);
      EXPECT_EQ(p, Filled(0));
      EXPECT_EQ(shown.size(), static_cast<size_t>(passes));
    }
    EXPECT_EQ(passes, c.passes);
    // Starting at 1 also copes with the fade from black, which shows nothing.
    for (size_t i = 1; i < shown.size(); ++i) {
      for (size_t k = 0; k < 768; ++k) {
        const int moved = shown[i][k] - shown[i - 1][k];
        ASSERT_LE(std::abs(moved), c.step * kComponentsPerLevel) << "pass " << i;
        ASSERT_TRUE(c.in ? moved >= 0 : moved <= 0) << "pass " << i;
      }
    }
  }
}

TEST(Fades, ComponentsOfDifferentTargetsArriveEachAtItsOwn) {
  Palette target{};
  target[0] = 255, target[1] = 3, target[5] = 128;
  Palette p{};
  EXPECT_TRUE(FadeInPass(p, target, 1));
  EXPECT_EQ(p[0], 4);
  EXPECT_EQ(p[1], 3) << "not beyond its target";
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[5], 4);
  // One pass down takes 4 from each component: 255 to 251 and 128 to 124, while 3 stops at 0.
  Palette q = target;
  EXPECT_TRUE(FadeOutPass(q, 1));
  EXPECT_EQ(q[0], 251);
  EXPECT_EQ(q[1], 0) << "not below 0";
  EXPECT_EQ(q[5], 124);
}

}  // namespace
}  // namespace tw::medley
