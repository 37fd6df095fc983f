/*
 * Builds terminal descriptions by hand, turns them into the painter's controls and compares the
 * exact bytes that come out. ColourCapabilityOf first settles how many colours a description
 * offers, a ColourPlan is made from that, and TerminalControlsOf takes description, plan and
 * terminal size together. The descriptions differ in what they lack, so the tables show the
 * fallbacks, such as bold for bright colours or an n-at-a-time string used for one line. Whole
 * strings are compared, so a changed order of merged pieces fails a row even where a terminal
 * would draw the same.
 */
#include "platform/terminal_strings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tw::platform {
namespace {

// Descriptions as their terminfo entries give them (infocmp -1), the capabilities the painter
// reads and nothing else.
TerminalDescription Xterm() {
  TerminalDescription d;
  // The capability takes row, then column, both counted from 0, and %i adds one to each: the cell
  // at column 80, row 25 goes in as 24 and 79 and comes out as "\x1b[25;80H".
  d.cup = "\x1b[%i%p1%d;%p2%dH";
  d.sgr0 = "\x1b(B\x1b[m";
  d.bold = "\x1b[1m";
  d.rev = "\x1b[7m";
  d.blink = "\x1b[5m";
  d.smul = "\x1b[4m";
  d.setaf = "\x1b[3%p1%dm";
  d.setab = "\x1b[4%p1%dm";
  // The conditions swap 1 with 4 and 3 with 6 and let 0, 2, 5 and 7 through, which exchanges the
  // red and blue bits. Old-order blue, 1, thus comes out as 34, the same as setaf gives for ANSI
  // blue, 4.
  d.setf = "\x1b[3%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m";
  d.setb = "\x1b[4%?%p1%{1}%=%t4%e%p1%{3}%=%t6%e%p1%{4}%=%t1%e%p1%{6}%=%t3%e%p1%d%;m";
  d.colors = 8;
  d.pairs = 64;
  d.clear = "\x1b[H\x1b[2J";
  d.civis = "\x1b[?25l";
  d.cnorm = "\x1b[?12l\x1b[?25h";
  d.cvvis = "\x1b[?12;25h";
  d.am = true;
  d.xenl = true;
  d.ich = "\x1b[%p1%d@";
  d.smir = "\x1b[4h";
  d.rmir = "\x1b[4l";
  d.csr = "\x1b[%i%p1%d;%p2%dr";
  d.ind = "\n";
  d.ri = "\x1bM";
  d.dl1 = "\x1b[M";
  d.dl = "\x1b[%p1%dM";
  d.il1 = "\x1b[L";
  d.il = "\x1b[%p1%dL";
  d.bce = true;
  // The character is sent once and then repeated, so the count in the sequence is one less than
  // the total: "a" five times is "a\x1b[4b".
  d.rep = "%p1%c\x1b[%p2%{1}%-%db";
  return d;
}

TerminalDescription Xterm256() {
  TerminalDescription d = Xterm();
  // Three ranges: below 8 gives 30 to 37, 8 to 15 gives 90 to 97, and the rest the 38;5;n form.
  // Bright yellow is colour 11, so 11 - 8 = 3 makes 93, which is why the tables want no bold for
  // it.
  d.setaf = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  d.setab = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  // The copy of Xterm brings its eight-colour setf and setb along; without them this description
  // has colours in one order alone.
  d.setf = d.setb = "";
  d.colors = 256;
  d.pairs = 65536;
  return d;
}

// xterm as if it had only its old-order colours: setf's conditions turn the numbers back, so
// every look must come out as with setaf.
TerminalDescription XtermOldOrderOnly() {
  TerminalDescription d = Xterm();
  // Both go together: with a foreground but no background of the same order, the description would
  // count as having no colours at all.
  d.setaf = d.setab = "";
  return d;
}

TerminalDescription LinuxConsole() {
  TerminalDescription d;
  d.cup = "\x1b[%i%p1%d;%p2%dH";
  // The shift-in character after the sequence cannot be merged into it, so the wanted styles carry
  // "\x0f" in front and the "\x1b[m" turns into the leading 0 of the merged one.
  d.sgr0 = "\x1b[m\x0f";
  d.bold = "\x1b[1m";
  d.rev = "\x1b[7m";
  d.blink = "\x1b[5m";
  d.setaf = "\x1b[3%p1%dm";
  d.setab = "\x1b[4%p1%dm";
  d.colors = 8;
  d.pairs = 64;
  d.clear = "\x1b[H\x1b[J";
  d.civis = "\x1b[?25l\x1b[?1c";
  d.cnorm = "\x1b[?25h\x1b[?0c";
  d.cvvis = "\x1b[?25h\x1b[?8c";
  d.am = true;
  d.xenl = true;
  // With both forms present the single one is wanted: "\x1b[@" here, where Xterm, having ich
  // alone, gives "\x1b[1@".
  d.ich1 = "\x1b[@";
  d.ich = "\x1b[%p1%d@";
  d.smir = "\x1b[4h";
  d.rmir = "\x1b[4l";
  d.csr = "\x1b[%i%p1%d;%p2%dr";
  d.ind = "\n";
  d.ri = "\x1bM";
  d.dl1 = "\x1b[M";
  d.dl = "\x1b[%p1%dM";
  d.il1 = "\x1b[L";
  d.il = "\x1b[%p1%dL";
  d.bce = true;
  return d;
}

// No colours, and padding for the slow terminals of old on most strings.
TerminalDescription Vt100() {
  TerminalDescription d;
  // $<5> is terminfo's notation for a delay of five milliseconds, not bytes for the terminal, so
  // it must be gone from the wanted strings.
  d.cup = "\x1b[%i%p1%d;%p2%dH$<5>";
  d.sgr0 = "\x1b[m\x0f$<2>";
  d.bold = "\x1b[1m$<2>";
  d.rev = "\x1b[7m$<2>";
  d.blink = "\x1b[5m$<2>";
  d.smul = "\x1b[4m$<2>";
  d.clear = "\x1b[H\x1b[J$<50>";
  d.am = true;
  d.xenl = true;
  d.csr = "\x1b[%i%p1%d;%p2%dr";
  d.ind = "\n";
  d.ri = "\x1bM$<5>";
  return d;
}

// No colours and no video attributes; the cursor is placed by characters offset from a space.
TerminalDescription Vt52() {
  TerminalDescription d;
  // Without %i the numbers stay counted from 0, and each is sent as one character, a space (32)
  // plus the number. Row 25 is 24 + 32 = 56, "8", and column 80 is 79 + 32 = 111, "o", hence
  // "\x1bY8o".
  d.cup = "\x1bY%p1%' '%+%c%p2%' '%+%c";
  d.clear = "\x1bH\x1bJ";
  d.ind = "\n";
  d.ri = "\x1bI";
  return d;
}

TerminalDescription XtermMono() {
  // Neither blink nor smul is set, so a blinking attribute loses its blink, and blue on black
  // falls back from underline to reverse.
  TerminalDescription d;
  d.cup = "\x1b[%i%p1%d;%p2%dH";
  d.sgr0 = "\x1b[m";
  d.bold = "\x1b[1m";
  d.rev = "\x1b[7m";
  d.clear = "\x1b[H\x1b[2J";
  d.am = true;
  d.xenl = true;
  d.smir = "\x1b[4h";
  d.rmir = "\x1b[4l";
  d.csr = "\x1b[%i%p1%d;%p2%dr";
  d.ind = "\n";
  d.ri = "\x1bM";
  d.dl1 = "\x1b[M";
  d.dl = "\x1b[%p1%dM";
  d.il1 = "\x1b[L";
  d.il = "\x1b[%p1%dL";
  return d;
}

// A terminal of the old colour order alone (blue 1, red 4, as the PC counts), with automatic
// margins and no newline glitch, and lines and characters inserted only n at a time.
TerminalDescription OldOrder() {
  TerminalDescription d;
  d.cup = "\x1b[%i%p1%d;%p2%dH";
  d.sgr0 = "\x1b[m";
  d.bold = "\x1b[1m";
  d.rev = "\x1b[7m";
  d.setf = "\x1b[3%p1%dm";
  d.setb = "\x1b[4%p1%dm";
  d.colors = 8;
  d.pairs = 64;
  d.clear = "\x1b[H\x1b[J";
  // Automatic margins with xenl left unset are what make the last cell scroll the screen at 80 x
  // 25. There is no csr either, so the scroll region strings are wanted empty.
  d.am = true;
  d.ich = "\x1b[%p1%d@";
  d.smir = "\x1b[4h";
  d.rmir = "\x1b[4l";
  d.dl = "\x1b[%p1%dM";
  d.il = "\x1b[%p1%dL";
  return d;
}

// xterm whose bold is a shift character rather than an ANSI sequence.
TerminalDescription OddBold() {
  TerminalDescription d = Xterm();
  // A lone shift-out character has no parameters to merge, so it is sent ahead of the sequence,
  // and ansi_look is left empty for the whole terminal.
  d.bold = "\x0e";
  return d;
}

// The controls for a description, with the colour plan they draw with kept for as long as they are.
struct Controls : TerminalControls {
  // Held by pointer, so the plan keeps its address when the Controls are returned or moved.
  std::unique_ptr<ColourPlan> plan;
};
Controls ControlsOf(const TerminalDescription& d, bool no_color = false, int cols = 80,
                    int rows = 25) {
  Controls c;
  c.plan = std::make_unique<ColourPlan>(ColourCapabilityOf(d, no_color));
  // The plan has to exist before this call, which takes it by dereferencing the pointer. The cast
  // assigns the base part alone and leaves c.plan as it was set above.
  static_cast<TerminalControls&>(c) = TerminalControlsOf(d, *c.plan, cols, rows);
  return c;
}

// PC attributes by name: foreground in the low nibble, background in bits 4-6, blink in bit 7.
constexpr uint8_t kLightGreyOnBlack = 0x07, kDarkGreyOnBlack = 0x08, kYellowOnBlue = 0x1E,
                  kWhiteOnRed = 0x4F, kBlackOnLightGrey = 0x70, kBlinkingYellowOnBlue = 0x9E;

// Take 0x1E on xterm: the foreground is 14, whose low three bits are 6, the PC's brown, or 3 in
// ANSI order, and whose bright bit becomes bold. The background is 1, blue, or 4 in ANSI order.
// With the reset's 0 in front that merges to "0;1;33;44".
TEST(TerminalStrings, EachAttributeIsSetAsTheTerminalDrawsIt) {
  struct Case {
    const char* terminal;
    TerminalDescription description;
    bool no_color;
    uint8_t attr;
    std::string want;
  } cases[] = {
      // Eight colours: the low three bits of the foreground in colour, bright ones bold.
      {"xterm", Xterm(), false, kLightGreyOnBlack, "\x1b(B\x1b[0;37;40m"},
      {"xterm", Xterm(), false, kDarkGreyOnBlack, "\x1b(B\x1b[0;1;30;40m"},
      {"xterm", Xterm(), false, kYellowOnBlue, "\x1b(B\x1b[0;1;33;44m"},
      {"xterm", Xterm(), false, kWhiteOnRed, "\x1b(B\x1b[0;1;37;41m"},
      {"xterm", Xterm(), false, kBlinkingYellowOnBlue, "\x1b(B\x1b[0;1;5;33;44m"},
      // Sixteen colours: bright foregrounds in their own colours.
      {"xterm-256color", Xterm256(), false, kDarkGreyOnBlack, "\x1b(B\x1b[0;90;40m"},
      {"xterm-256color", Xterm256(), false, kYellowOnBlue, "\x1b(B\x1b[0;93;44m"},
      {"xterm-256color", Xterm256(), false, kBlinkingYellowOnBlue, "\x1b(B\x1b[0;5;93;44m"},
      // The charset shift of the reset stays in front of the merged sequence.
      {"linux", LinuxConsole(), false, kYellowOnBlue, "\x0f\x1b[0;1;33;44m"},
      {"linux", LinuxConsole(), false, kBlackOnLightGrey, "\x0f\x1b[0;30;47m"},
      // Monochrome: reverse where the background has the red bit, bold for bright foregrounds.
      {"vt100", Vt100(), false, kLightGreyOnBlack, "\x0f\x1b[0m"},
      {"vt100", Vt100(), false, kWhiteOnRed, "\x0f\x1b[0;1;7m"},
      {"vt100", Vt100(), false, kBlackOnLightGrey, "\x0f\x1b[0;7m"},
      {"vt100", Vt100(), false, kBlinkingYellowOnBlue, "\x0f\x1b[0;1;5m"},
      {"xterm-mono (no blink)", XtermMono(), false, kBlinkingYellowOnBlue, "\x1b[0;1m"},
      {"xterm-mono", XtermMono(), false, kBlackOnLightGrey, "\x1b[0;7m"},
      {"xterm under NO_COLOR", Xterm(), true, kYellowOnBlue, "\x1b(B\x1b[0;1m"},
      {"xterm under NO_COLOR", Xterm(), true, kWhiteOnRed, "\x1b(B\x1b[0;1;7m"},
      {"vt52 (no attributes)", Vt52(), false, kWhiteOnRed, ""},
      // The old colour order takes the PC's own numbers: yellow (brown) 6, blue 1, red 4.
      {"setf/setb only", OldOrder(), false, kYellowOnBlue, "\x1b[0;1;36;41m"},
      {"setf/setb only", OldOrder(), false, kWhiteOnRed, "\x1b[0;1;37;44m"},
      {"setf/setb only", OldOrder(), false, kLightGreyOnBlack, "\x1b[0;37;40m"},
      // A piece that is not an ANSI sequence goes in front of the merged ones.
      {"bold as a shift", OddBold(), false, kYellowOnBlue, "\x1b(B\x0e\x1b[0;33;44m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.terminal) + ", attribute " + std::to_string(c.attr));
    // The temporary Controls, and the plan inside them, live to the end of the whole expression,
    // so style still has its plan while it runs.
    EXPECT_EQ(ControlsOf(c.description, c.no_color).style(c.attr), c.want);
  }
}

// Blue on black is told by the low three bits, so 0x01 and 0x09 both underline, the second with
// bold added. 0x71 has the red bit in its background and is reversed instead, without an
// underline. In colour neither applies and blue is simply drawn.
TEST(TerminalStrings, MonochromeUnderlinesBlueOnBlackWhereItCanAndReversesElsewhere) {
  constexpr uint8_t kBlueOnBlack = 0x01, kLightBlueOnBlack = 0x09, kBlueOnLightGrey = 0x71;
  struct Case {
    const char* terminal;
    TerminalDescription description;
    bool no_color;
    uint8_t attr;
    std::string want;
  } cases[] = {
      {"vt100", Vt100(), false, kBlueOnBlack, "\x0f\x1b[0;4m"},
      {"vt100", Vt100(), false, kLightBlueOnBlack, "\x0f\x1b[0;1;4m"},
      {"vt100", Vt100(), false, kLightBlueOnBlack | 0x80, "\x0f\x1b[0;1;5;4m"},
      {"vt100, on a marking background", Vt100(), false, kBlueOnLightGrey, "\x0f\x1b[0;7m"},
      {"xterm under NO_COLOR", Xterm(), true, kLightBlueOnBlack, "\x1b(B\x1b[0;1;4m"},
      {"xterm-mono (no underline)", XtermMono(), false, kLightBlueOnBlack, "\x1b[0;1;7m"},
      {"xterm in colour", Xterm(), false, kLightBlueOnBlack, "\x1b(B\x1b[0;1;34;40m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.terminal) + ", attribute " + std::to_string(c.attr));
    Controls controls = ControlsOf(c.description, c.no_color);
    EXPECT_EQ(controls.style(c.attr), c.want);
    ASSERT_TRUE(controls.ansi_look);
    const AnsiLook look = controls.ansi_look(c.attr);
    // The look must agree with the bytes. Searching for ";4m" with its final letter keeps the 40
    // of a black background from passing for an underline, and it relies on the underline being
    // merged last.
    EXPECT_EQ(look.underline, c.want.find(";4m") != std::string::npos);
    EXPECT_EQ(look.reverse, c.want.find(";7") != std::string::npos);
  }
}

TEST(TerminalStrings, OldOrderColoursReachTheSameLooksAsAnsiOnes) {
  // xterm's setf and setb turn the old order back into ANSI's: every attribute must be set
  // exactly as with setaf and setab.
  Controls ansi = ControlsOf(Xterm()), old_order = ControlsOf(XtermOldOrderOnly());
  ASSERT_TRUE(old_order.ansi_look);
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop. The
  // values from 128 up repeat the colours with blink.
  for (int attr = 0; attr < 256; ++attr) {
    SCOPED_TRACE("attribute " + std::to_string(attr));
    const auto a = static_cast<uint8_t>(attr);
    EXPECT_EQ(old_order.style(a), ansi.style(a));
    // The looks hold the finished colour parameters, not the numbers given to the capability: for
    // yellow one side passes 6 to setf and the other 3 to setaf, and both must read "33".
    EXPECT_EQ(old_order.ansi_look(a).fg, ansi.ansi_look(a).fg);
    EXPECT_EQ(old_order.ansi_look(a).bg, ansi.ansi_look(a).bg);
  }
}

TEST(TerminalStrings, LooksAreToldApartInAnsiTermsOnlyWhereEveryPieceIsAnsi) {
  struct Case {
    const char* terminal;
    TerminalDescription description;
    bool no_color;
    // Where this is false, the row's remaining looks are placeholders that are not compared, since
    // the loop goes on to the next row.
    bool ansi;
    uint8_t attr;
    bool bold, reverse, blink;
    // The colours are the parameters as text, "33" or "93", and empty where the terminal is drawn
    // in monochrome.
    const char *fg, *bg;
  } cases[] = {
      {"xterm", Xterm(), false, true, kYellowOnBlue, true, false, false, "33", "44"},
      {"xterm", Xterm(), false, true, kBlinkingYellowOnBlue, true, false, true, "33", "44"},
      {"xterm-256color", Xterm256(), false, true, kYellowOnBlue, false, false, false, "93", "44"},
      {"linux", LinuxConsole(), false, true, kBlackOnLightGrey, false, false, false, "30", "47"},
      {"setf/setb only", OldOrder(), false, true, kYellowOnBlue, true, false, false, "36", "41"},
      {"vt100", Vt100(), false, true, kBlackOnLightGrey, false, true, false, "", ""},
      {"xterm-mono (no blink)", XtermMono(), false, true, kBlinkingYellowOnBlue, true, false, false,
       "", ""},
      {"xterm under NO_COLOR", Xterm(), true, true, kWhiteOnRed, true, true, false, "", ""},
      {"bold as a shift", OddBold(), false, false, kYellowOnBlue, false, false, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminal);
    Controls controls = ControlsOf(c.description, c.no_color);
    // Checked before the call below, as an empty ansi_look cannot be called; a mismatch ends the
    // test and leaves the later rows unchecked.
    ASSERT_EQ(static_cast<bool>(controls.ansi_look), c.ansi);
    if (!c.ansi) continue;
    AnsiLook look = controls.ansi_look(c.attr);
    EXPECT_EQ(look.bold, c.bold);
    EXPECT_EQ(look.reverse, c.reverse);
    EXPECT_EQ(look.blink, c.blink);
    EXPECT_EQ(look.fg, c.fg);
    EXPECT_EQ(look.bg, c.bg);
  }
}

TEST(TerminalStrings, CursorClearInsertAndLineStrings) {
  struct Case {
    const char* terminal;
    TerminalDescription description;
    std::string move_home, move_last, clear, hide, show, block;
    std::string insert_char, enter_insert, exit_insert;
    std::string region_3_20, full_region, index, reverse_index, delete_line, insert_line;
    // Follows bce: true where the terminal fills erased cells with the current background colour.
    bool erase_takes_pen;
    std::string repeat_a_5;  // empty where the terminal has no repeat
  } cases[] = {
      {"xterm", Xterm(), "\x1b[1;1H", "\x1b[25;80H", "\x1b[H\x1b[2J", "\x1b[?25l",
       "\x1b[?12l\x1b[?25h", "\x1b[?12;25h", "\x1b[1@", "\x1b[4h", "\x1b[4l", "\x1b[3;20r",
       "\x1b[1;25r", "\n", "\x1bM", "\x1b[M", "\x1b[L", true, "a\x1b[4b"},
      {"linux", LinuxConsole(), "\x1b[1;1H", "\x1b[25;80H", "\x1b[H\x1b[J", "\x1b[?25l\x1b[?1c",
       "\x1b[?25h\x1b[?0c", "\x1b[?25h\x1b[?8c", "\x1b[@", "\x1b[4h", "\x1b[4l", "\x1b[3;20r",
       "\x1b[1;25r", "\n", "\x1bM", "\x1b[M", "\x1b[L", true, ""},
      // Padding dropped everywhere; no cursor looks, so the block cursor is the (empty) normal one.
      {"vt100", Vt100(), "\x1b[1;1H", "\x1b[25;80H", "\x1b[H\x1b[J", "", "", "", "", "", "",
       "\x1b[3;20r", "\x1b[1;25r", "\n", "\x1bM", "", "", false, ""},
      // The cursor placed through the capability's own parameters: row and column from a space.
      {"vt52", Vt52(), "\x1bY  ", "\x1bY8o", "\x1bH\x1bJ", "", "", "", "", "", "", "", "", "\n",
       "\x1bI", "", "", false, ""},
      {"xterm-mono", XtermMono(), "\x1b[1;1H", "\x1b[25;80H", "\x1b[H\x1b[2J", "", "", "", "",
       "\x1b[4h", "\x1b[4l", "\x1b[3;20r", "\x1b[1;25r", "\n", "\x1bM", "\x1b[M", "\x1b[L", false,
       ""},
      // One character and one line through the n-at-a-time capabilities.
      {"setf/setb only", OldOrder(), "\x1b[1;1H", "\x1b[25;80H", "\x1b[H\x1b[J", "", "", "",
       "\x1b[1@", "\x1b[4h", "\x1b[4l", "", "", "", "", "\x1b[1M", "\x1b[1L", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminal);
    Controls t = ControlsOf(c.description);
    EXPECT_EQ(t.move(1, 1), c.move_home);
    // The arguments are column, then row, counted from 1, the reverse of the order in which the
    // sequence names them.
    EXPECT_EQ(t.move(80, 25), c.move_last);
    EXPECT_EQ(t.clear, c.clear);
    EXPECT_EQ(t.hide_cursor, c.hide);
    EXPECT_EQ(t.show_cursor, c.show);
    EXPECT_EQ(t.block_cursor, c.block);
    EXPECT_EQ(t.insert_char, c.insert_char);
    EXPECT_EQ(t.enter_insert, c.enter_insert);
    EXPECT_EQ(t.exit_insert, c.exit_insert);
    // An empty wanted string stands for a missing function here, not for a function that returns
    // nothing, so the call is made only when there is one.
    EXPECT_EQ(static_cast<bool>(t.scroll_region), !c.region_3_20.empty());
    if (t.scroll_region) {
      EXPECT_EQ(t.scroll_region(3, 20), c.region_3_20);
    }
    // Spans all rows of the terminal, 25 by default in ControlsOf, and is empty without csr.
    EXPECT_EQ(t.full_region, c.full_region);
    EXPECT_EQ(t.index, c.index);
    EXPECT_EQ(t.reverse_index, c.reverse_index);
    EXPECT_EQ(t.delete_one_line, c.delete_line);
    EXPECT_EQ(t.insert_one_line, c.insert_line);
    EXPECT_EQ(t.erase_takes_pen, c.erase_takes_pen);
    EXPECT_EQ(static_cast<bool>(t.repeat), !c.repeat_a_5.empty());
    if (t.repeat) {
      EXPECT_EQ(t.repeat("a", 5), c.repeat_a_5);
    }
  }
}

TEST(TerminalStrings, OnlyAsciiCharactersAreRepeated) {
  Controls t = ControlsOf(Xterm());
  ASSERT_TRUE(t.repeat);
  EXPECT_EQ(t.repeat("~", 200), "~\x1b[199b");
  // The three bytes make one character on the screen, but the capability's %c takes a single one.
  // The empty answer means that nothing was repeated.
  EXPECT_EQ(t.repeat("\xe2\x94\x80", 4), "") << "a box line's UTF-8 form";
}

// The terminal's bottom right cell is the painted screen's last cell only at 80 x 25. At 81
// columns or 26 rows, column 80 of row 25 is an inner cell and writing it scrolls nothing. The
// whole region follows the real height, so 40 rows give "\x1b[1;40r".
TEST(TerminalStrings, TheLastCellScrollsOnlyWithoutTheNewlineGlitchAtExactly80x25) {
  struct Case {
    const char* terminal;
    TerminalDescription description;
    int cols, rows;
    bool want;
    std::string full_region;
  } cases[] = {
      {"setf/setb only", OldOrder(), 80, 25, true, ""},
      {"setf/setb only, wider", OldOrder(), 81, 25, false, ""},
      {"setf/setb only, taller", OldOrder(), 80, 26, false, ""},
      {"xterm (newline glitch)", Xterm(), 80, 25, false, "\x1b[1;25r"},
      {"xterm, 120 x 40", Xterm(), 120, 40, false, "\x1b[1;40r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.terminal) + " " + std::to_string(c.cols) + " x " +
                 std::to_string(c.rows));
    Controls t = ControlsOf(c.description, false, c.cols, c.rows);
    EXPECT_EQ(t.last_cell_scrolls, c.want);
    EXPECT_EQ(t.full_region, c.full_region);
  }
}

// Colours and pairs stand or fall together: one missing part, or NO_COLOR, brings both counts to
// 0, even though the description still says 8 colours.
TEST(TerminalStrings, ColoursComeFromANumberOfColoursPairsAndSequencesOfOneOrder) {
  struct Case {
    const char* terminal;
    TerminalDescription description;
    bool no_color;
    int colours, pairs;
  } cases[] = {
      {"xterm", Xterm(), false, 8, 64},
      {"xterm under NO_COLOR", Xterm(), true, 0, 0},
      {"xterm-256color", Xterm256(), false, 256, 65536},
      {"setf/setb only", OldOrder(), false, 8, 64},
      {"vt100", Vt100(), false, 0, 0},
      {"xterm-mono", XtermMono(), false, 0, 0},
      {"a foreground of each order",
       [] {
         TerminalDescription d = Xterm();
         // Leaves setaf and setf, two foregrounds with no background to go with either.
         d.setab = d.setb = "";
         return d;
       }(),
       false, 0, 0},
      {"colours without pairs",
       [] {
         TerminalDescription d = Xterm();
         // -1 is what terminfo's lookup gives for a number the entry does not have.
         d.pairs = -1;
         return d;
       }(),
       false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terminal);
    ColourCapability got = ColourCapabilityOf(c.description, c.no_color);
    EXPECT_EQ(got.colours, c.colours);
    EXPECT_EQ(got.pairs, c.pairs);
  }
}

// Padding counts as such only from "$<" to a closing ">", with the flags * and / allowed after the
// number. "$5" lacks the bracket and "$<2" never closes, so both are kept byte for byte.
TEST(TerminalStrings, PaddingIsDroppedAndAnythingElseKept) {
  struct Case {
    std::string cap, want;
  } cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"$<2*/>\x1b[1m", "\x1b[1m"},
      {"\x1b[1m$<2>\x1b[7m$<2>", "\x1b[1m\x1b[7m"},
      {"cost $5", "cost $5"},
      {"\x1b[1m$<2", "\x1b[1m$<2"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cap);
    EXPECT_EQ(WithoutPadding(c.cap), c.want);
  }
}

}  // namespace
}  // namespace tw::platform
