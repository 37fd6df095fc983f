#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"

namespace tw::platform {
namespace {

RawInput Char(int c) { return RawInput{RawInput::Kind::kChar, c, "", 0, 0, false, false, false, false}; }
RawInput Key(int code, const char* name = "") {
  return RawInput{RawInput::Kind::kKey, code, name, 0, 0, false, false, false, false};
}

std::vector<int> Drain(KeyDecoder& d) {
  std::vector<int> out;
  while (d.HasKey()) out.push_back(d.TakeKey());
  return out;
}

TEST(KeyDecoder, CursesKeysMapToPcCodes) {
  struct Case {
    int code;
    const char* name;
    int want;
  } cases[] = {
      {KEY_F(1), "", 187},      {KEY_F(10), "", 196},      {KEY_HOME, "", 199},     {KEY_UP, "", 200},
      {KEY_PPAGE, "", 201},     {KEY_LEFT, "", 203},       {KEY_RIGHT, "", 205},    {KEY_END, "", 207},
      {KEY_DOWN, "", 208},      {KEY_NPAGE, "", 209},      {KEY_IC, "", 210},       {KEY_DC, "", 211},
      {KEY_BACKSPACE, "", 8},   {KEY_BTAB, "", keys::kShiftTab},
      // Modified keys have run-time numbers; only the name counts.
      {600, "kLFT5", keys::kCtrlLeft}, {601, "kRIT5", keys::kCtrlRight}, {602, "kPRV5", keys::kCtrlPgUp},
      {603, "kHOM5", keys::kCtrlHome},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.Feed(Key(c.code, c.name), 0);
    ASSERT_TRUE(d.HasKey()) << c.code;
    EXPECT_EQ(d.TakeKey(), c.want) << c.code << " " << c.name;
  }
  // Codes above 255 never collide with a character or a mouse code.
  EXPECT_GT(keys::kCtrlPgUp, 255);
}

TEST(KeyDecoder, EscapePrefixIsAltAndLoneEscapeWaitsForItsDelay) {
  KeyDecoder d;
  d.Feed(Char(27), 100);
  d.Feed(Char('p'), 105);
  d.Feed(Char(27), 200);
  d.Feed(Char('D'), 201);
  d.Feed(Char(27), 300);
  d.Feed(Char('e'), 301);
  EXPECT_EQ(Drain(d), (std::vector<int>{153, 160, 146}));

  d.Feed(Char(27), 1000);
  d.Tick(1000 + KeyDecoder::kEscapeDelayMs - 1);
  EXPECT_FALSE(d.HasKey()) << "an Escape is held until its delay has passed";
  d.Tick(1000 + KeyDecoder::kEscapeDelayMs);
  EXPECT_EQ(Drain(d), (std::vector<int>{27}));

  // Escape then a non-letter: both keys, in order; Escape then Escape: the first is a key.
  d.Feed(Char(27), 2000);
  d.Feed(Key(KEY_UP), 2001);
  d.Feed(Char(27), 3000);
  d.Feed(Char(27), 3001);
  d.Tick(4000);
  EXPECT_EQ(Drain(d), (std::vector<int>{27, 200, 27, 27}));
}

TEST(KeyDecoder, CharactersEnterBackspaceAndUnicode) {
  KeyDecoder d;
  d.Feed(Char('a'), 0);
  d.Feed(Char('\r'), 0);
  d.Feed(Char('\n'), 0);
  d.Feed(Char(127), 0);
  d.Feed(Char(19), 0);      // Ctrl-S reaches the program
  d.Feed(Char(0x00E9), 0);  // e acute is CP437 130
  d.Feed(Char(0x2603), 0);  // a snowman has no CP437 form
  d.Feed(Char(0x2190), 0);  // the left arrow glyph is CP437 27, the Escape byte
  EXPECT_EQ(Drain(d), (std::vector<int>{'a', 13, 13, 8, 19, 512 + 130, 512 + '?', 512 + 27}));
  EXPECT_FALSE(d.Holding()) << "a typed arrow glyph is no Escape prefix";
}

// Characters whose CP437 byte is also the code of a mouse action or an extended key.
struct TypedCase {
  char32_t unicode;
  const char* utf8;
  uint8_t cp437;
  int shared_with;  // the key the byte alone would be taken for
};
constexpr TypedCase kTyped[] = {
    {0x00E9, "\xC3\xA9", 0x82, keys::kMouseLeft},         // e acute
    {0x00E4, "\xC3\xA4", 0x84, keys::kMouseRightButton},  // a umlaut
    {0x00E0, "\xC3\xA0", 0x85, keys::kMouseLeftButton},   // a grave
    {0x00C6, "\xC3\x86", 0x92, keys::kAltE},              // AE
    {0x00E1, "\xC3\xA1", 0xA0, keys::kAltD},              // a acute
    {0x00D6, "\xC3\x96", 0x99, keys::kAltP},              // O umlaut
};

TEST(KeyDecoder, TypedCharactersArriveAboveEveryOtherKey) {
  for (const TypedCase& c : kTyped) {
    SCOPED_TRACE(c.utf8);
    ASSERT_EQ(c.cp437, c.shared_with) << "the table names the key the byte collides with";
    KeyDecoder d;
    d.Feed(Char(static_cast<int>(c.unicode)), 0);
    ASSERT_TRUE(d.HasKey());
    int key = d.TakeKey();
    EXPECT_EQ(key, keys::TypedKey(c.cp437));
    EXPECT_EQ(key, 512 + c.cp437);
    EXPECT_EQ(keys::TypedByte(key), c.cp437);
    // A key script writes the character as UTF-8 and gets the code the terminal gives.
    EXPECT_EQ(ParseKeyScript(c.utf8), (std::vector<int>{key}));
    // After an Escape the character is no Alt letter: Escape, then the character.
    d.Feed(Char(27), 10);
    d.Feed(Char(static_cast<int>(c.unicode)), 11);
    EXPECT_EQ(Drain(d), (std::vector<int>{27, key}));
  }
}

TEST(Keys, TypedByteIsWhatAKeyPutsInAField) {
  struct Case {
    int key;
    int byte;
  } cases[] = {
      {' ', ' '},          {'a', 'a'},        {'~', '~'},
      {512 + 0x82, 0x82},  {512 + 255, 255},  {512 + 128, 128},
      {512 + '?', '?'},    // a character CP437 lacks
      {keys::kEnter, -1},  {keys::kEscape, -1}, {keys::kBackspace, -1}, {127, -1}, {31, -1},
      {keys::kMouseLeft, -1},  {keys::kMouseLeftButton, -1}, {keys::kAltE, -1}, {keys::kF1, -1},
      {keys::kCtrlDown, -1},   {255, -1},         {511, -1},
      {512 + 1, -1},       {512 + 27, -1},    {512 + 127, -1},  // glyphs of control bytes
      {512 + 256, -1},     {keys::kNone, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(keys::TypedByte(c.key), c.byte) << c.key;
}

TEST(KeyDecoder, MouseMovesAndButtons) {
  KeyDecoder d;
  RawInput m{RawInput::Kind::kMouse, 0, "", 40, 13, false, false, false, false};
  d.Feed(m, 0);
  EXPECT_FALSE(d.HasKey()) << "the first report only sets the position";
  m.mouse_row = 12;
  d.Feed(m, 0);
  m.mouse_col = 41;
  d.Feed(m, 0);
  m.left_pressed = true;
  d.Feed(m, 0);
  EXPECT_TRUE(d.LeftDown());
  m.left_pressed = false;
  m.left_released = true;
  d.Feed(m, 0);
  EXPECT_FALSE(d.LeftDown());
  m.left_released = false;
  m.right_pressed = true;
  d.Feed(m, 0);
  EXPECT_EQ(Drain(d), (std::vector<int>{128, 131, 133, 132}));
}

TEST(KeyScript, ParsesNamesAndRefusesUnknownOnes) {
  EXPECT_EQ(ParseKeyScript("ab<Enter><F10><Esc><Alt-P><Down><Code300><lt>"),
            (std::vector<int>{'a', 'b', 13, 196, 27, 153, 208, 300, '<'}));
  EXPECT_THROW(ParseKeyScript("<Nope>"), std::invalid_argument);
  EXPECT_THROW(ParseKeyScript("<F10"), std::invalid_argument);
}

TEST(KeyScript, Utf8TextTypesCp437Characters) {
  // Two-, three- and four-byte characters; raw codes stay available as <CodeN>.
  EXPECT_EQ(ParseKeyScript("caf\xC3\xA9<Enter>\xE2\x95\x94\xE2\x98\x83\xF0\x9F\x99\x82<Code130>"),
            (std::vector<int>{'c', 'a', 'f', 512 + 0x82, 13, 512 + 0xC9, 512 + '?', 512 + '?', 130}));
  // Bytes that are not UTF-8 are a broken script.
  for (const char* bad : {"\xE9", "a\xC3", "\xC3(", "\x80", "\xE2\x95"}) {
    EXPECT_THROW(ParseKeyScript(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace tw::platform
