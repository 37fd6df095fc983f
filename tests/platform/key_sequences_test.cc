/*
 * Checks how a KeySequenceReader turns timed reads of terminal bytes into curses keys and
 * characters. The tests build a reader over a small key table, feed it reads with made-up
 * millisecond times and compare the collected inputs, written out as one string, with the expected
 * one. Time comes in only through the arguments of Feed and Tick, so nothing sleeps and the hold
 * can be tested to the millisecond.
 */
#include "platform/key_sequences.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tw::platform {
namespace {

// What came out, one word an input: "c27" a character, "k259:kcuu1" a key with its name.
std::string Show(const std::vector<RawInput>& got) {
  std::string out;
  for (const auto& in : got) {
    // The space goes before every word but the first, so no input at all gives "", which the
    // waiting cases expect.
    if (!out.empty()) out += ' ';
    if (in.kind == RawInput::Kind::kChar) {
      out += "c" + std::to_string(in.value);
    } else {
      out += "k" + std::to_string(in.value) + ":" + in.name;
    }
  }
  return out;
}

// kbs is the byte sent for Backspace. With "\x7f" the bytes 7F 08 give "k263:kbs c8"; with "\x08"
// they give "c127 k263:kbs".
std::vector<KeySequence> XtermKeys(const char* kbs) {
  // Home, F5 and kLFT5 all begin with ESC [ 1, so that prefix alone can't settle a key. KEY_MAX +
  // 1 lies past curses' own codes, hence 512. The kmous entry is there to show that a mouse report
  // still comes out as characters.
  return {{"\x1bOA", KEY_UP, "kcuu1"},         {"\x1bOB", KEY_DOWN, "kcud1"},
          {"\x1b[1~", KEY_HOME, "khome"},      {"\x1b[15~", KEY_F(5), "kf5"},
          {"\x1b[1;5D", KEY_MAX + 1, "kLFT5"}, {"\x1b[M", KEY_MOUSE, "kmous"},
          {kbs, KEY_BACKSPACE, "kbs"},         {"\x1bOM", KEY_ENTER, "kent"}};
}

TEST(KeySequenceReader, TurnsReadsIntoKeysAndCharacters) {
  // Each read comes 5 ms after the one before, within the hold; "tick" is a look at a time
  // with no read, given in the case's last field (0: none).
  struct Case {
    const char* what;
    const char* kbs;
    // Each string is one Feed.
    std::vector<std::string> reads;
    int tick_after_ms;
    const char* want;
    bool holding_after;
  } cases[] = {
      {"a key whole", "\x7f", {"\x1bOA"}, 0, "k259:kcuu1", false},
      {"keys one after another", "\x7f", {"\x1bOA\x1bOBx"}, 0, "k259:kcuu1 k258:kcud1 c120", false},
      {"a key split across reads", "\x7f", {"\x1b", "[1", "5~"}, 0, "k269:kf5", false},
      {"a modified key by its name", "\x7f", {"\x1b[1;5D"}, 0, "k512:kLFT5", false},
      {"a prefix waits for more", "\x7f", {"\x1b[1"}, 0, "", true},
      {"Escape alone after the hold", "\x7f", {"\x1b"}, 30, "c27", false},
      {"Escape alone within the hold", "\x7f", {"\x1b"}, 20, "", true},
      {"a prefix after the hold goes on as characters",
       "\x7f",
       {"\x1b[1"},
       30,
       "c27 c91 c49",
       false},
      {"an unknown sequence goes on as characters",
       "\x7f",
       {"\x1b[9Z"},
       0,
       "c27 c91 c57 c90",
       false},
      {"a key then an unknown byte", "\x7f", {"\x1bOAq"}, 0, "k259:kcuu1 c113", false},
      {"the longest key wins", "\x7f", {"\x1b[1;5D\x1b[1~"}, 0, "k512:kLFT5 k262:khome", false},
      {"Backspace as DEL", "\x7f", {"\x7f\x08"}, 0, "k263:kbs c8", false},
      {"Backspace as Ctrl-H", "\x08", {"\x7f\x08"}, 0, "c127 k263:kbs", false},
      {"UTF-8 whole", "\x7f", {"\xc3\xa9\xe2\x94\x80"}, 0, "c233 c9472", false},
      {"UTF-8 split across reads", "\x7f", {"\xe2", "\x94", "\x80"}, 0, "c9472", false},
      {"UTF-8 cut short waits", "\x7f", {"\xe2\x94"}, 0, "", true},
      {"UTF-8 cut short goes on as bytes after the hold",
       "\x7f",
       {"\xe2\x94"},
       30,
       "c226 c148",
       false},
      {"a byte that is not UTF-8",
       "\x7f",
       {"\xff\x80"
        "a"},
       0,
       "c255 c128 c97",
       false},
      {"an old mouse report, bytes raw",
       "\x7f",
       {"\x1b[M", " \xa1!"},
       0,
       "c27 c91 c77 c32 c161 c33",
       false},
      {"an SGR mouse report as characters",
       "\x7f",
       {"\x1b[<0;5;6M"},
       0,
       "c27 c91 c60 c48 c59 c53 c59 c54 c77",
       false},
  };
  for (const auto& c : cases) {
    // A fresh reader for each case, so bytes one case leaves held can't leak into the next.
    KeySequenceReader reader(XtermKeys(c.kbs));
    std::vector<RawInput> got;
    uint64_t now = 1000;
    for (const auto& r : c.reads) {
      reader.Feed(r, now, got);
      now += 5;
    }
    // The loop has already stepped past the last read, so 5 is taken off: one read at 1000 leaves
    // now at 1005, and a tick of 30 looks at 1030.
    if (c.tick_after_ms > 0) reader.Tick(now - 5 + static_cast<uint64_t>(c.tick_after_ms), got);
    EXPECT_EQ(Show(got), c.want) << c.what;
    // Tells bytes still held from bytes lost, since both show as "".
    EXPECT_EQ(reader.Holding(), c.holding_after) << c.what;
  }
}

TEST(KeySequenceReader, HoldsUntilItsLatestByteIsOld) {
  KeySequenceReader reader(XtermKeys("\x7f"));
  std::vector<RawInput> got;
  reader.Feed("\x1b", 1000, got);
  reader.Feed("[", 1020, got);
  // Counted from the "[" at 1020, not from the Escape at 1000.
  EXPECT_EQ(reader.HoldDeadline(), 1020u + KeySequenceReader::kHoldMs);
  reader.Tick(1030, got);  // 30 ms after the Escape, 10 after the "["
  EXPECT_TRUE(got.empty());
  reader.Feed("1~", 1040, got);
  EXPECT_EQ(Show(got), "k262:khome");
}

TEST(KeySequenceReader, FlushDropsWhatIsHeld) {
  KeySequenceReader reader(XtermKeys("\x7f"));
  std::vector<RawInput> got;
  reader.Feed("\x1b[1", 1000, got);
  reader.Flush();
  EXPECT_FALSE(reader.Holding());
  // Were the prefix still held, this byte would complete ESC [ 1 ~ and give khome. At 5 ms it is
  // well within the hold, so only Flush can explain a plain c126.
  reader.Feed("~", 1005, got);
  EXPECT_EQ(Show(got), "c126");
}

}  // namespace
}  // namespace tw::platform
