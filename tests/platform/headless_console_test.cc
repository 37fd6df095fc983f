// The headless console's key scripts written back as text, and the check that fails a test
// whose typed keys were never read.
#include "platform/headless_console.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/headless_pc.h"
#include "support/scripted_console.h"
#include "support/snapping_console.h"

namespace tw::platform {
namespace {

// Names come before numbers: a code without a name is written as <CodeN> in decimal, so
// TypedKey('?') is 512 + 63 = 575. Control codes take the letter 64 above them, 11 giving 75, 'K'.
// Only '<' needs the <lt> escape, since it opens a name; a lone '>' stands for itself.
TEST(KeyScriptText, WritesKeysAsAScriptThatReadsBackTheSame) {
  struct Case {
    std::vector<int> keys;
    const char* text;
  } cases[] = {
      {{'a', ' ', 'Z', '~'}, "a Z~"},
      {{'<', '>'}, "<lt>>"},
      {{keys::kEnter, keys::kEscape, keys::kTab, keys::kBackspace}, "<Enter><Esc><Tab><BS>"},
      {{keys::kF1, keys::kF10, keys::kHome, keys::kPgDn, keys::kCtrlPgUp},
       "<F1><F10><Home><PgDn><CtrlPgUp>"},
      {{11, 1, 26}, "<Ctrl-K><Ctrl-A><Ctrl-Z>"},
      {{keys::kAltP, keys::AltOf('D'), keys::kAlt1, keys::AltOf('0')},
       "<Alt-P><Alt-D><Alt-1><Alt-0>"},
      {{keys::kMouseUp, keys::kMouseLeftButton}, "<MouseUp><LeftButton>"},
      {{keys::TypedKey(0x82), keys::TypedKey(0xC9)}, "\xC3\xA9\xE2\x95\x94"},
      // Codes no name stands for: a typed '?' (a character CP437 lacks), a glyph byte, others.
      {{keys::TypedKey('?'), keys::TypedKey(1), 300, 9999},
       "<Code575><Code513><Code300><Code9999>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyScriptText(c.keys), c.text);
    // Parses the expected text rather than the writer's output, so each direction is held to the
    // table on its own.
    EXPECT_EQ(ParseKeyScript(c.text), c.keys) << c.text;
  }
}

TEST(ScriptedConsole, KeysLeftUnreadFailTheTestNamingThemAndTheScreen) {
  // The macro wants exactly one non-fatal failure containing the given text. The console lives
  // inside the statement, so its end, where unread keys are reported, falls within what the macro
  // catches. Of four keys typed one is taken, leaving b, Enter and q: three, with <Enter> counted
  // as one key.
  EXPECT_NONFATAL_FAILURE(
      {
        VirtualClock clock;
        testing::ScriptedConsole console(clock);
        console.Type("ab<Enter>q");
        EXPECT_EQ(console.PollKey(true), 'a');
        VideoMemory screen;
        screen.Put(1, 3, 'M', 0x07);
        console.Present(screen, {});
      },
      "3 typed key(s) never read: \"b<Enter>q\"");
  // The macro matches one substring per run, so the screen part of the message gets its own run.
  // The 'M' put at column 1, row 3 shows up right after the row label " 3|".
  EXPECT_NONFATAL_FAILURE(
      {
        VirtualClock clock;
        testing::ScriptedConsole console(clock);
        console.Type("x");
        VideoMemory screen;
        screen.Put(1, 3, 'M', 0x07);
        console.Present(screen, {});
      },
      " 3|M ");
}

TEST(ScriptedConsole, EveryKeyReadPasses) {
  VirtualClock clock;
  testing::ScriptedConsole console(clock);
  console.Type("ab");
  EXPECT_TRUE(console.WaitInput(-1));
  console.PollKey(true);
  console.PollKey(true);
  // With the script used up, a wait without a time limit throws instead of blocking forever.
  // Catching that here leaves no failure behind when the console is destroyed.
  EXPECT_THROW(console.WaitInput(-1), ScriptExhausted);
}

TEST(ScriptedConsole, AKeyOnlyLookedAtIsUnread) {
  // PollKey(false) leaves the key in the queue, so it still counts as unread; only PollKey(true)
  // takes it.
  EXPECT_NONFATAL_FAILURE(
      {
        VirtualClock clock;
        testing::ScriptedConsole console(clock);
        console.Type("<F10>");
        console.PollKey(false);
      },
      "never read: \"<F10>\"");
}

TEST(ScriptedConsole, ExpectedUnreadKeysMustBeExactlyTheOnesLeft) {
  {
    // The inner block ends the console's life before the failing cases start. <Ctrl-C> is one key,
    // so a single read leaves exactly "xy" and nothing is reported.
    VirtualClock clock;
    testing::ScriptedConsole console(clock);
    console.Type("<Ctrl-C>xy");
    console.PollKey(true);
    console.ExpectUnreadKeys("xy");
  }
  // One read too many leaves "y": a partial match with the expected keys is still a failure.
  EXPECT_NONFATAL_FAILURE(
      {
        VirtualClock clock;
        testing::ScriptedConsole console(clock);
        console.Type("<Ctrl-C>xy");
        console.PollKey(true);
        console.PollKey(true);
        console.ExpectUnreadKeys("xy");
      },
      "was to leave \"xy\" unread, but left \"y\"");
  // Expecting leftovers when nothing was typed fails too, with the empty remainder quoted.
  EXPECT_NONFATAL_FAILURE(
      {
        VirtualClock clock;
        testing::ScriptedConsole console(clock);
        console.ExpectUnreadKeys("x");
      },
      "was to leave \"x\" unread, but left \"\"");
}

// The consoles screen tests are built on carry the check: the headless machine's and the one
// that keeps snapshots, where a snapshot mark the program never came to is a key unread.
TEST(ScriptedConsole, TheHeadlessPcAndTheSnappingConsoleCheckTheirKeys) {
  EXPECT_NONFATAL_FAILURE(
      {
        testing::HeadlessPc pc;
        pc.Type("q");
      },
      "never read: \"q\"");
  // The mark travels in the script as a key with code 9999. Reading 'a' leaves it alone in the
  // queue, and having no name it is reported by number.
  EXPECT_NONFATAL_FAILURE(
      {
        VirtualClock clock;
        testing::SnappingConsole console(clock);
        console.Type(std::string("a") + testing::kSnap);
        console.PollKey(true);
      },
      "never read: \"<Code9999>\"");
}

}  // namespace
}  // namespace tw::platform
