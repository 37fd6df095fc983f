#include "platform/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/headless_console.h"
#include "platform/keys.h"

namespace tw::platform {
namespace {

RawInput Char(int c) {
  return RawInput{RawInput::Kind::kChar, c, "", 0, 0, false, false, false, false};
}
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
      {KEY_F(1), "", 187},
      {KEY_F(10), "", 196},
      {KEY_HOME, "", 199},
      {KEY_UP, "", 200},
      {KEY_PPAGE, "", 201},
      {KEY_LEFT, "", 203},
      {KEY_RIGHT, "", 205},
      {KEY_END, "", 207},
      {KEY_DOWN, "", 208},
      {KEY_NPAGE, "", 209},
      {KEY_IC, "", 210},
      {KEY_DC, "", 211},
      {KEY_BACKSPACE, "", 8},
      {KEY_BTAB, "", keys::kShiftTab},
      // Modified keys have run-time numbers; only the name counts.
      {600, "kLFT5", keys::kCtrlLeft},
      {601, "kRIT5", keys::kCtrlRight},
      {602, "kPRV5", keys::kCtrlPgUp},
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
  d.Feed(Char(0x0085), 0);  // a C1 control code types nothing
  EXPECT_EQ(Drain(d),
            (std::vector<int>{'a', 13, 13, 8, 19, 512 + 130, keys::UnicodeKey(0x2603), 512 + 27}));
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
      {' ', ' '},
      {'a', 'a'},
      {'~', '~'},
      {512 + 0x82, 0x82},
      {512 + 255, 255},
      {512 + 128, 128},
      {512 + '?', '?'},
      // Characters CP437 lacks: their look-alike, else "?".
      {keys::UnicodeKey(0x201C), '"'},
      {keys::UnicodeKey(0x2019), '\''},
      {keys::UnicodeKey(0x2014), '-'},
      {keys::UnicodeKey(0x2603), '?'},
      {keys::UnicodeKey(0x1F642), '?'},
      // Codes no typed character arrives as.
      {keys::UnicodeKey(0xE9), -1},
      {keys::UnicodeKey('a'), -1},
      {keys::UnicodeKey(0x85), -1},
      {keys::UnicodeKey(0xD800), -1},
      {keys::UnicodeKey(0x110000), -1},
      {keys::kEnter, -1},
      {keys::kEscape, -1},
      {keys::kBackspace, -1},
      {127, -1},
      {31, -1},
      {keys::kMouseLeft, -1},
      {keys::kMouseLeftButton, -1},
      {keys::kAltE, -1},
      {keys::kF1, -1},
      {keys::kCtrlDown, -1},
      {255, -1},
      {511, -1},
      {512 + 1, -1},
      {512 + 27, -1},
      {512 + 127, -1},  // glyphs of control bytes
      {512 + 256, -1},
      {keys::kNone, -1},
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
            (std::vector<int>{'c', 'a', 'f', 512 + 0x82, 13, 512 + 0xC9, keys::UnicodeKey(0x2603),
                              keys::UnicodeKey(0x1F642), 130}));
  // Bytes that are not UTF-8 are a broken script.
  for (const char* bad : {"\xE9", "a\xC3", "\xC3(", "\x80", "\xE2\x95"}) {
    EXPECT_THROW(ParseKeyScript(bad), std::invalid_argument) << bad;
  }
}

// The bytes of a terminal's sequence as curses hands on what it does not know: one character
// at a time.
void FeedBytes(KeyDecoder& d, std::string_view bytes, uint64_t now) {
  for (unsigned char b : bytes) d.Feed(Char(b), now);
}

// What the decoder makes of a terminal's bytes arriving together, then an "x" after them (the
// next key is not swallowed) and the delay.
std::vector<int> Decode(std::string_view bytes) {
  KeyDecoder d;
  FeedBytes(d, bytes, 1000);
  d.Feed(Char('x'), 1000);
  d.Tick(2000);
  std::vector<int> out = Drain(d);
  EXPECT_FALSE(d.Holding());
  return out;
}

TEST(KeyDecoder, SequencesCommonTerminalsSendWhateverTermSays) {
  using namespace keys;
  struct Case {
    const char* bytes;
    int key;  // -1: a sequence the kit has no key for, dropped whole
    const char* where;
  } cases[] = {
      // Home and End in every form; the other keys of the editing pad.
      {"\x1b[1~", kHome, "tmux, screen, the Linux console"},
      {"\x1b[4~", kEnd, "tmux"},
      {"\x1b[7~", kHome, "rxvt"},
      {"\x1b[8~", kEnd, "rxvt"},
      {"\x1b[H", kHome, "xterm"},
      {"\x1b[F", kEnd, "xterm"},
      {"\x1bOH", kHome, "xterm keypad mode"},
      {"\x1bOF", kEnd, "xterm keypad mode"},
      {"\x1b[2~", kIns, ""},
      {"\x1b[3~", kDel, ""},
      {"\x1b[5~", kPgUp, ""},
      {"\x1b[6~", kPgDn, ""},
      // The cursor keys in both modes.
      {"\x1b[A", kUp, ""},
      {"\x1b[B", kDown, ""},
      {"\x1b[C", kRight, ""},
      {"\x1b[D", kLeft, ""},
      {"\x1bOA", kUp, ""},
      {"\x1bOB", kDown, ""},
      {"\x1bOC", kRight, ""},
      {"\x1bOD", kLeft, ""},
      // Function keys: vt100, vt220 and rxvt, the Linux console.
      {"\x1bOP", kF1, "vt100"},
      {"\x1bOQ", kF2, ""},
      {"\x1bOR", kF3, ""},
      {"\x1bOS", kF4, ""},
      {"\x1b[11~", kF1, "vt220"},
      {"\x1b[12~", kF2, ""},
      {"\x1b[13~", kF3, ""},
      {"\x1b[14~", kF4, ""},
      {"\x1b[15~", kF5, ""},
      {"\x1b[17~", kF6, ""},
      {"\x1b[18~", kF7, ""},
      {"\x1b[19~", kF8, ""},
      {"\x1b[20~", kF9, ""},
      {"\x1b[21~", kF10, ""},
      {"\x1b[23~", kF11, ""},
      {"\x1b[24~", kF12, ""},
      {"\x1b[[A", kF1, "Linux console"},
      {"\x1b[[C", kF3, ""},
      {"\x1b[[E", kF5, ""},
      {"\x1b[25~", kShiftF1, "Linux console"},
      {"\x1b[34~", kShiftF1 + 7, ""},
      // xterm's modifier parameter: 2 Shift, 3 Alt, 5 Ctrl, 7 Ctrl-Alt, 9 Meta.
      {"\x1b[1;5D", kCtrlLeft, ""},
      {"\x1b[1;5C", kCtrlRight, ""},
      {"\x1b[1;5A", kCtrlUp, ""},
      {"\x1b[1;5B", kCtrlDown, ""},
      {"\x1b[1;5H", kCtrlHome, ""},
      {"\x1b[1;5F", kCtrlEnd, ""},
      {"\x1b[5;5~", kCtrlPgUp, ""},
      {"\x1b[6;5~", kCtrlPgDn, ""},
      {"\x1b[1;5~", kCtrlHome, ""},
      {"\x1b[4;5~", kCtrlEnd, ""},
      {"\x1b[1;6D", kCtrlLeft, "Ctrl-Shift"},
      {"\x1b[1;2D", kLeft, "Shift is the key itself"},
      {"\x1b[1;2H", kHome, ""},
      {"\x1b[2;2~", kIns, ""},
      {"\x1b[1;2P", kShiftF1, ""},
      {"\x1b[1;5P", kCtrlF1, ""},
      {"\x1b[1;3P", kAltF1, ""},
      {"\x1b[1;9S", kAltF1 + 3, "Meta"},
      {"\x1b[1;7P", kAltF1, "Alt comes first"},
      {"\x1b[15;2~", kShiftF1 + 4, ""},
      {"\x1b[21;5~", kCtrlF1 + 9, ""},
      {"\x1b[21;3~", kAltF1 + 9, ""},
      {"\x1b[5D", kCtrlLeft, "older xterm"},
      {"\x1bO5P", kCtrlF1, "modifier after SS3"},
      {"\x1bO2R", kShiftF1 + 2, ""},
      {"\x1bO1;5Q", kCtrlF1 + 1, ""},
      // rxvt's own modified forms.
      {"\x1b[7^", kCtrlHome, "rxvt"},
      {"\x1b[8^", kCtrlEnd, ""},
      {"\x1b[5^", kCtrlPgUp, ""},
      {"\x1b[6^", kCtrlPgDn, ""},
      {"\x1b[11^", kCtrlF1, ""},
      {"\x1b[21^", kCtrlF1 + 9, ""},
      {"\x1b[7$", kHome, ""},
      {"\x1b[2$", kIns, ""},
      {"\x1b[11@", kCtrlF1, ""},
      {"\x1bOd", kCtrlLeft, ""},
      {"\x1bOc", kCtrlRight, ""},
      {"\x1bOa", kCtrlUp, ""},
      {"\x1bOb", kCtrlDown, ""},
      {"\x1b[d", kLeft, "Shift-Left"},
      {"\x1b[a", kUp, ""},
      {"\x1b[Z", kShiftTab, ""},
      // The keypad in application mode.
      {"\x1bOM", kEnter, ""},
      {"\x1bOk", '+', ""},
      {"\x1bOm", '-', ""},
      {"\x1bOj", '*', ""},
      {"\x1bOo", '/', ""},
      {"\x1bOw", kHome, ""},
      {"\x1bOq", kEnd, ""},
      {"\x1bOy", kPgUp, ""},
      {"\x1bOs", kPgDn, ""},
      {"\x1bOx", kUp, ""},
      {"\x1bOp", kIns, ""},
      {"\x1bOn", kDel, ""},
      // No key of the kit: dropped whole, nothing typed.
      {"\x1b[1;3A", -1, "Alt-Up"},
      {"\x1b[2;5~", -1, "Ctrl-Ins"},
      {"\x1b[23;5~", -1, "Ctrl-F11"},
      {"\x1b[99~", -1, ""},
      {"\x1b[~", -1, ""},
      {"\x1b[E", -1, "keypad 5"},
      {"\x1b[G", -1, "keypad 5"},
      {"\x1bOu", -1, "keypad 5"},
      {"\x1bOE", -1, ""},
      {"\x1b[200~", -1, "paste"},
      {"\x1b[I", -1, "focus"},
      {"\x1b[O", -1, "focus"},
      {"\x1b[?1;2c", -1, "private"},
      {"\x1b[>0;95;0c", -1, ""},
      {"\x1b[2 q", -1, "intermediate"},
      {"\x1b[27;5;9~", -1, ""},
      {"\x1b[9;5u", -1, ""},
      {"\x1b[[Z", -1, ""},
      {"\x1bOZ", -1, ""},
      {"\x1b[1;5;2;5;2;5;2;5;2;5;2;5;2;5;2;5;2;5;2;5;2;5;2;5;2;5;2;5;A", -1,
       "longer than any key's"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (unsigned char b : std::string_view(c.bytes)) {
      shown += b == 27 ? std::string("ESC ") : std::string(1, static_cast<char>(b));
    }
    SCOPED_TRACE(shown + "  " + c.where);
    std::vector<int> want;
    if (c.key >= 0) want.push_back(c.key);
    want.push_back('x');
    EXPECT_EQ(Decode(c.bytes), want);
  }
}

TEST(KeyDecoder, EscapeAltAndCutShortSequences) {
  using namespace keys;
  // Alt and a letter or digit still is; Escape and a non-letter is both.
  EXPECT_EQ(Decode("\x1b"
                   "a"),
            (std::vector<int>{AltOf('a'), 'x'}));
  EXPECT_EQ(Decode("\x1bo"), (std::vector<int>{AltOf('O'), 'x'}));
  EXPECT_EQ(Decode("\x1b"
                   "5"),
            (std::vector<int>{kAlt1 + 4, 'x'}));
  EXPECT_EQ(Decode("\x1b,"), (std::vector<int>{kEscape, ',', 'x'}));
  // A control character or a character beyond ASCII cuts a sequence short: it is dropped and
  // the character is a key of its own; a new Escape starts a new sequence.
  EXPECT_EQ(Decode("\x1b[1\r"), (std::vector<int>{kEnter, 'x'}));
  EXPECT_EQ(Decode("\x1b[1\x1b[4~"), (std::vector<int>{kEnd, 'x'}));
  EXPECT_EQ(Decode("\x1bO\t"), (std::vector<int>{AltOf('O'), kTab, 'x'}));
  {
    KeyDecoder d;
    FeedBytes(d, "\x1b[1;", 0);
    d.Feed(Char(0x00E9), 1);
    EXPECT_EQ(Drain(d), (std::vector<int>{TypedKey(0x82)}));
  }
  // "ESC O" and nothing within the delay is Alt-O; "ESC [" and nothing is no key (Alt-[);
  // a sequence whose end never came is dropped.
  struct Timed {
    const char* bytes;
    std::vector<int> want;
  } timed[] = {
      {"\x1b", {kEscape}}, {"\x1bO", {AltOf('O')}}, {"\x1b[", {}},   {"\x1b[1;5", {}},
      {"\x1bO5", {}},      {"\x1b[[", {}},          {"\x1b[M!", {}},
  };
  for (const Timed& t : timed) {
    SCOPED_TRACE(t.bytes + 1);
    KeyDecoder d;
    FeedBytes(d, t.bytes, 500);
    EXPECT_TRUE(d.Holding());
    EXPECT_EQ(d.HoldDeadline(), 500 + KeyDecoder::kEscapeDelayMs);
    d.Tick(500 + KeyDecoder::kEscapeDelayMs - 1);
    EXPECT_FALSE(d.HasKey()) << "held until its delay has passed";
    d.Tick(500 + KeyDecoder::kEscapeDelayMs);
    EXPECT_FALSE(d.Holding());
    EXPECT_EQ(Drain(d), t.want);
    // What comes after is typed as itself.
    FeedBytes(d, "[1~", 2000);
    EXPECT_EQ(Drain(d), (std::vector<int>{'[', '1', '~'}));
  }
}

TEST(KeyDecoder, SequencesSplitAcrossReads) {
  using namespace keys;
  // Each piece comes within the delay of the one before; the delay runs from the latest.
  struct Split {
    std::vector<const char*> pieces;
    std::vector<int> want;
  } splits[] = {
      {{"\x1b", "[", "1", "~"}, {kHome}},
      {{"\x1b", "[1;", "5", "D"}, {kCtrlLeft}},
      {{"\x1b", "O", "H"}, {kHome}},
      {{"\x1b[", "[", "B"}, {kF2}},
      {{"\x1b", "[4~\x1b", "[1~"}, {kEnd, kHome}},
      {{"\x1b[M", " ", "!"}, {}},
  };
  for (const Split& s : splits) {
    KeyDecoder d;
    uint64_t t = 100;
    for (const char* piece : s.pieces) {
      FeedBytes(d, piece, t);
      d.Tick(t + KeyDecoder::kEscapeDelayMs - 1);
      t += KeyDecoder::kEscapeDelayMs - 1;
    }
    d.Tick(t + 1000);
    EXPECT_EQ(Drain(d), s.want) << s.pieces[0] << s.pieces[1];
  }
  // A held Escape before curses' own key or mouse report is the Escape key.
  KeyDecoder d;
  d.Feed(Char(27), 0);
  d.Feed(Key(KEY_HOME), 1);
  d.Feed(Char(27), 2);
  d.Feed(RawInput{RawInput::Kind::kMouse, 0, "", 10, 10, true, false, false, false}, 3);
  EXPECT_EQ(Drain(d), (std::vector<int>{kEscape, kHome, kEscape, kMouseLeftButton}));
}

TEST(KeyDecoder, CursesModifiedKeysGoByNameAndModifier) {
  using namespace keys;
  struct Case {
    int code;
    const char* name;
    int want;
  } cases[] = {
      {700, "kLFT2", kLeft},       {701, "kHOM6", kCtrlHome},     {702, "kEND5", kCtrlEnd},
      {703, "kNXT5", kCtrlPgDn},   {704, "kDN5", kCtrlDown},      {705, "kUP3", -1},
      {706, "kDC5", -1},           {707, "kIC2", kIns},           {708, "kRIT7", -1},
      {KEY_SLEFT, "kLFT", kLeft},  {KEY_SHOME, "kHOM", kHome},    {KEY_SR, "kri", kUp},
      {KEY_F(13), "", kShiftF1},   {KEY_F(22), "", kShiftF1 + 9}, {KEY_F(23), "", -1},
      {KEY_F(25), "", kCtrlF1},    {KEY_F(37), "", kCtrlF1},      {KEY_F(49), "", kAltF1},
      {KEY_F(58), "", kAltF1 + 9}, {KEY_F(61), "", kAltF1},       {KEY_F(64), "", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyDecoder::CursesKey(c.code, c.name), c.want) << c.code << " " << c.name;
    KeyDecoder d;
    d.Feed(Key(c.code, c.name), 0);
    EXPECT_EQ(Drain(d), c.want < 0 ? std::vector<int>{} : std::vector<int>{c.want}) << c.name;
  }
}

TEST(KeyDecoder, MouseReportsCursesLeftAlone) {
  using namespace keys;
  KeyDecoder d;
  // ESC [ M and three bytes of 32 + button, column, row; then SGR's form.
  FeedBytes(d, "\x1b[M\x20\x2a\x25", 0);  // left press at column 10, row 5
  EXPECT_TRUE(d.LeftDown());
  FeedBytes(d, "\x1b[<0;12;5m", 1);  // released at column 12
  EXPECT_FALSE(d.LeftDown());
  FeedBytes(d, "\x1b[<2;12;4M", 2);  // right press a row up
  EXPECT_TRUE(d.RightDown());
  FeedBytes(d, "\x1b[M\x23\x2c\x24", 3);  // a release
  EXPECT_FALSE(d.RightDown());
  FeedBytes(d, "\x1b[<64;12;4M", 4);  // the wheel where the pointer is: a notch, no movement
  // A column past 95 comes from curses as a character beyond ASCII.
  FeedBytes(d, "\x1b[M\x40", 5);
  d.Feed(Char(0xC8), 5);
  d.Feed(Char(0x24), 5);
  EXPECT_FALSE(d.Holding());
  EXPECT_EQ(Drain(d), (std::vector<int>{kMouseLeftButton, kMouseRight, kMouseUp, kMouseRightButton,
                                        kWheelUp, kMouseRight}));
}

TEST(KeyDecoder, TheWheelIsButtonsFourAndFiveInEveryForm) {
  using namespace keys;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> want;
  } cases[] = {
      {"SGR up", "\x1b[<64;10;5M", {kWheelUp}},
      {"SGR down", "\x1b[<65;10;5M", {kWheelDown}},
      {"SGR down with Ctrl", "\x1b[<81;10;5M", {kWheelDown}},
      {"SGR down elsewhere: no movement", "\x1b[<65;30;9M", {kWheelDown}},
      {"SGR sideways (buttons 6, 7)", "\x1b[<66;10;5M\x1b[<67;10;5M", {}},
      {"SGR release of a wheel button", "\x1b[<64;10;5m", {}},
      {"X10 up", "\x1b[M\x60\x2a\x25", {kWheelUp}},
      {"X10 down", "\x1b[M\x61\x2a\x25", {kWheelDown}},
      {"X10 sideways", "\x1b[M\x62\x2a\x25", {}},
      {"a notch, then the pointer moves", "\x1b[<65;10;5M\x1b[<35;10;4M", {kWheelDown, kMouseUp}},
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    FeedBytes(d, "\x1b[<35;10;5M", 0);  // the pointer at column 10, row 5
    FeedBytes(d, c.bytes, 1);
    EXPECT_EQ(Drain(d), c.want) << c.what;
    EXPECT_FALSE(d.LeftDown()) << c.what;
  }
}

TEST(KeyDecoder, TypographicCharactersArriveAsTheirCodePoints) {
  // Curly quotes and dashes: kept as they are by a UTF-8 text, their look-alike in a field.
  struct Case {
    char32_t cp;
    const char* utf8;
    int byte;
  } cases[] = {
      {0x201C, "\xE2\x80\x9C", '"'},  {0x201D, "\xE2\x80\x9D", '"'}, {0x2018, "\xE2\x80\x98", '\''},
      {0x2019, "\xE2\x80\x99", '\''}, {0x2013, "\xE2\x80\x93", '-'}, {0x2014, "\xE2\x80\x94", '-'},
      {0x20AC, "\xE2\x82\xAC", '?'},  // the euro sign: no look-alike
  };
  for (const Case& c : cases) {
    KeyDecoder d;
    d.Feed(Char(static_cast<int>(c.cp)), 0);
    const int key = d.TakeKey();
    EXPECT_EQ(key, keys::UnicodeKey(c.cp));
    EXPECT_GT(key, keys::kTypedLast) << "above every other key";
    EXPECT_EQ(keys::TypedByte(key), c.byte);
    EXPECT_EQ(keys::TypedCodePoint(key), c.cp);
    EXPECT_EQ(ParseKeyScript(c.utf8), (std::vector<int>{key}));
  }
  // Characters CP437 has keep their codes and type what they show.
  EXPECT_EQ(keys::TypedCodePoint(keys::TypedKey(0x82)), U'\u00E9');
  EXPECT_EQ(keys::TypedCodePoint('a'), U'a');
  EXPECT_EQ(keys::TypedCodePoint(keys::kF1), 0u);
  EXPECT_EQ(keys::TypedCodePoint(keys::TypedKey(27)), U'\u2190')
      << "a glyph of a control code is typed as itself";
  EXPECT_EQ(keys::TypedCodePoint(keys::UnicodeKey(0xDC00)), 0u) << "a surrogate is no character";
  EXPECT_EQ(keys::TypedCodePoint(keys::UnicodeKey(0xE9)), 0u)
      << "e acute arrives as its CP437 byte";
}

}  // namespace
}  // namespace tw::platform
