/*
 * Tests how the show's arguments become its settings, with the two helpers that read a hold time
 * and a file extension, and which keys end the hold. Everything is a plain call on a table of
 * cases, with no screen, files or keyboard. Arguments are taken in order, and a later one of the
 * same kind replaces an earlier one.
 */
#include "medley/show_settings.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"  // the table names only what it sets

#include <climits>

#include "platform/keys.h"

namespace tw::medley {
namespace {

TEST(HoldMillis, SecondsWithTheirShortForms) {
  struct Case {
    // Text that is not wholly a number gives 0, not the part that could be read: 2.5x is 0 and not
    // 2500. Fractions are rounded, 1.0005 s being 1000.5 ms and so 1001, and times beyond the
    // range of an int stop at its limits.
    const char* text;
    int ms;
  } cases[] = {
      {"2.5", 2500}, {".5", 500},      {"-.5", -500}, {"5.", 5000},      {"5", 5000},
      {"0", 0},      {"x", 0},         {"", 0},       {".", 0},          {"-.", 0},
      {"2.5x", 0},   {"1.0005", 1001}, {"0.0004", 0}, {"+1.5", 1500},    {"1e1", 10000},
      {"0x10", 0},   {"inf", 0},       {"1..5", 0},   {"1e12", INT_MAX}, {"-1e12", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldMillis(c.text), c.ms) << '"' << c.text << '"';
}

TEST(ArgumentExtension, AtMostThreeUpperCasedAfterTheLastDot) {
  struct Case {
    const char* arg;
    // A dot counts only in the last part of the path, so dir.d/pic has no extension. Longer ones
    // are cut, which makes song.muse a MUS.
    const char* ext;
  } cases[] = {
      {"pic.pcx", "PCX"},
      {"PIC.PcX", "PCX"},
      {"a.b.mus", "MUS"},
      {"song.muse", "MUS"},
      {"noext", ""},
      {"../pic", ""},
      {"../dir/pic.pcx", "PCX"},
      {"dir.d/pic", ""},
      {"C:\\PICS\\A.PCX", "PCX"},
      {"x.", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ArgumentExtension(c.arg), c.ext) << c.arg;
}

TEST(ParseShowArguments, KindsFlagsAndReplacements) {
  const std::string voice31 = "abcdefghijklmnopqrstuvwxyz1.MDV";  // 31 characters
  ASSERT_EQ(voice31.size(), 31u);
  // Cutting this to 50 loses the extension, yet it must still count as music: the kind comes from
  // the whole argument, not from the stored name.
  const std::string long_music = std::string(60, 'm') + ".mus";
  struct Case {
    std::string name;
    std::vector<std::string> args;
    // Fields a case does not name keep their defaults, so each case also checks that nothing else
    // was set. In /D1.pcx the hold rule sees 1.pcx, no number, and the hold stays 0.
    ShowSettings expect;
  } cases[] = {
      {"nothing named", {"/x", "readme.txt"}, {}},
      {"a picture", {"pic.pcx"}, {.picture = "pic.pcx", .has_picture = true}},
      {"a later picture replaces an earlier one",
       {"A.PCX", "B.PCX"},
       {.picture = "B.PCX", .has_picture = true}},
      {"all four kinds, stored as typed",
       {"dir/Pic.Pcx", "v.mdv", "say.exe", "tune.MUS"},
       {.picture = "dir/Pic.Pcx",
        .voice = "v.mdv",
        .speaker = "say.exe",
        .music = "tune.MUS",
        .has_picture = true,
        .has_voice = true,
        .has_speaker = true,
        .has_music = true}},
      {"COM and BAT are speaker programs too",
       {"a.com", "b.bat"},
       {.speaker = "b.bat", .has_speaker = true}},
      {"a voice name is cut to 30", {voice31}, {.voice = voice31.substr(0, 30), .has_voice = true}},
      {"a music name is cut to 50",
       {long_music},
       {.music = long_music.substr(0, 50), .has_music = true}},
      {"fade in either case", {"/f"}, {.fade = true}},
      {"/FX is not the fade", {"/FX"}, {}},
      {"hold", {"/D2.5"}, {.hold_ms = 2500}},
      {"hold in lower case, short form", {"/d.5"}, {.hold_ms = 500}},
      {"a hold that is no number", {"/Dx"}, {}},
      {"a negative hold", {"/D-.5"}, {.hold_ms = -500}},
      {"a later hold replaces an earlier one", {"/D5", "/D1"}, {.hold_ms = 1000}},
      {"every rule applies to every argument",
       {"/D1.pcx"},
       {.picture = "/D1.pcx", .has_picture = true}},
  };
  for (const Case& c : cases) {
    ShowSettings s = ParseShowArguments(c.args);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.picture, c.expect.picture);
    EXPECT_EQ(s.voice, c.expect.voice);
    EXPECT_EQ(s.speaker, c.expect.speaker);
    EXPECT_EQ(s.music, c.expect.music);
    EXPECT_EQ(s.has_picture, c.expect.has_picture);
    EXPECT_EQ(s.has_voice, c.expect.has_voice);
    EXPECT_EQ(s.has_speaker, c.expect.has_speaker);
    EXPECT_EQ(s.has_music, c.expect.has_music);
    EXPECT_EQ(s.fade, c.expect.fade);
    EXPECT_EQ(s.hold_ms, c.expect.hold_ms);
  }
}

TEST(EndsHold, EnterEscapeSpaceLettersButAAndBAndTheButtons) {
  using namespace platform::keys;
  // The casts give the list a single type, which a loop over a braced list needs.
  for (int k : {kEnter, kEscape, int(' '), int('C'), int('Z'), int('a'), int('b'), int('z'),
                kMouseLeftButton, kMouseRightButton}) {
    EXPECT_TRUE(EndsHold(k)) << k;
  }
  // '@' and '[' are the neighbours of 'A' and 'Z', so they catch a range that is one too wide.
  for (int k : {int('A'), int('B'), int('1'), int('@'), int('['), kF1, kUp, kMouseUp, kTab,
                kBackspace, 3}) {
    EXPECT_FALSE(EndsHold(k)) << k;
  }
}

}  // namespace
}  // namespace tw::medley
