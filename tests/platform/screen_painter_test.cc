/*
 * Checks ScreenPainter in two ways: some tests compare the exact bytes of a frame, others feed the
 * bytes to a small terminal emulator and compare the cells it ends with to the screen that was
 * painted. The control sequences come from builder functions, and the emulator parses what those
 * builders send, so a sequence changed in one place has to be changed in the other. A painter
 * sends the difference from its last frame, so each frame must reach the same emulator in the
 * order painted. The random tests use fixed seeds, which lets a failing frame number be reached
 * again.
 */
#include "platform/screen_painter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/cp437.h"

namespace tw::platform {
namespace {

// Controls for an eight-colour ANSI terminal (bright foregrounds bold), with the cursor moves
// written as "\x1b[row;colH" and the cursor looks as short private sequences.
TerminalControls AnsiControls(bool diff_looks, bool last_cell_scrolls = false) {
  // Fields not set here keep their defaults; several tests then change or clear single fields of
  // the returned copy.
  TerminalControls c;
  c.move = [](int col, int row) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H";
  };
  // A whole style starts with 0, so it doesn't depend on the pen before it. Attribute 0x1E (14 on
  // 1) gives "\x1b[0;1;36;41m": bit 3 becomes bold, the low three bits the foreground, bits 4-6
  // the background. Bit 7 is dropped, and the colour numbers go out as they are, not reordered for
  // ANSI.
  c.style = [](uint8_t attr) {
    return std::string("\x1b[0") + ((attr & 0x08) ? ";1" : "") + ";3" + std::to_string(attr & 7) +
           ";4" + std::to_string((attr >> 4) & 7) + "m";
  };
  // With ansi_look the painter can compare two looks part by part and send the difference; without
  // it, only the full strings of style are there to use.
  if (diff_looks) {
    c.ansi_look = [](uint8_t attr) {
      AnsiLook look;
      look.bold = (attr & 0x08) != 0;
      look.fg = "3" + std::to_string(attr & 7);
      look.bg = "4" + std::to_string((attr >> 4) & 7);
      return look;
    };
  }
  // Home comes before the erase, because "\x1b[J" erases from the cursor on and would otherwise
  // leave the rows above.
  c.clear = "\x1b[H\x1b[J";
  c.hide_cursor = "\x1b[?25l";
  c.show_cursor = "\x1b[?25h";
  c.block_cursor = "\x1b[?8c";
  c.last_cell_scrolls = last_cell_scrolls;
  // Opens a cell at the cursor and pushes the rest of the row right, which fills the bottom-right
  // cell without printing in it.
  c.insert_char = "\x1b[@";
  return c;
}

// Chooses which line-moving fields ScrollingControls fills in. kNone fills none of them, kRegion
// those for a scroll region with index and reverse index, kLines those that delete and insert one
// line at the cursor.
enum class Moves { kNone, kRegion, kLines };
// AnsiControls with a way to move lines, erasing with the pen or not, and the repeat.
TerminalControls ScrollingControls(Moves moves, bool erase_takes_pen, bool repeat) {
  TerminalControls c = AnsiControls(true);
  if (moves == Moves::kRegion) {
    c.scroll_region = [](int top, int bottom) {
      return "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
    };
    c.full_region = "\x1b[1;25r";
    // Index scrolls only with the cursor on the region's bottom row, reverse index only on its top
    // row; elsewhere they just move the cursor.
    c.index = "\n";
    c.reverse_index = "\x1bM";
  } else if (moves == Moves::kLines) {
    c.delete_one_line = "\x1b[M";
    c.insert_one_line = "\x1b[L";
  }
  c.erase_takes_pen = erase_takes_pen;
  if (repeat) {
    c.repeat = [](std::string_view utf8, int count) {
      // The repeat is offered for one-byte characters only. The empty string for a longer one
      // tells the painter to write the run out.
      if (utf8.size() != 1) return std::string();
      // The character itself is printed once and the sequence adds the others, hence count - 1: 20
      // stars become "*\x1b[19b".
      return std::string(utf8) + "\x1b[" + std::to_string(count - 1) + "b";
    };
  }
  return c;
}

// A terminal of exactly 80 x 25 that understands what AnsiControls send. It fails the test
// when a character would land outside the screen or scroll it.
struct FakeTerminal {
  VideoMemory cells;
  // Both count from 1. After a character in the last column col is 81: this terminal doesn't wrap,
  // so the painter has to move the cursor before it prints again.
  int col = 1, row = 1;
  int fg = 7, bg = 0;
  bool bold = false;
  int cursor = -1;  // 0 hidden, 1 shown, 2 block
  bool last_cell_scrolls = false;
  // Lines moved in are erased with the pen's background (bce), or else with something the
  // painter cannot know (shown as '?').
  bool erase_takes_pen = false;
  // Both ends are inclusive and count from 1.
  int top = 1, bottom = kRows;  // the scroll region
  uint32_t last = 0;            // the last character written, for the repeat

  // The '?' in odd colours makes a painter that takes an erased row for blank fail the comparison
  // of cells, instead of passing by luck.
  void EraseRow(int r) {
    for (int c = 1; c <= kColumns; ++c) {
      if (erase_takes_pen) {
        cells.Put(c, r, ' ', MakeAttr(fg, bg));
      } else {
        cells.Put(c, r, '?', MakeAttr(3, 5));
      }
    }
  }
  // Rows from..to move by one: up (lines go up, a blank comes in at to) or down.
  void MoveRows(int from, int to, bool up) {
    // The copy starts at the end the lines move towards, so each row is read before it is
    // overwritten. Moving 2-24 up, row 2 takes row 3 and so on until 23 takes 24, then 24 is
    // erased; the other order would copy one row over all of them.
    if (up) {
      for (int r = from; r < to; ++r)
        for (int c = 1; c <= kColumns; ++c)
          cells.Put(c, r, cells.Char(c, r + 1), cells.Attr(c, r + 1));
      EraseRow(to);
    } else {
      for (int r = to; r > from; --r)
        for (int c = 1; c <= kColumns; ++c)
          cells.Put(c, r, cells.Char(c, r - 1), cells.Attr(c, r - 1));
      EraseRow(from);
    }
  }
  // A failed ASSERT leaves only this function, and Feed goes on with the next bytes. The tests
  // that run many frames therefore ask HasFatalFailure after Feed.
  void Print(uint8_t ch) {
    ASSERT_LE(col, kColumns) << "a character past the right margin on row " << row;
    ASSERT_FALSE(last_cell_scrolls && row == kRows && col == kColumns)
        << "the bottom-right cell scrolls";
    // Turns the pen back into a PC attribute: bold is the bright bit, so foreground 6 in bold is
    // stored as 14.
    cells.Put(col, row, ch, MakeAttr(fg + (bold ? 8 : 0), bg));
    last = ch;
    ++col;
  }

  // Splits the bytes into line feeds, reverse indexes, sequences with parameters and UTF-8
  // characters. Sequences must arrive whole, as no half-read state is kept between calls.
  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      // The column stays as it is: this is an index, not a new line.
      if (bytes[i] == '\n') {  // index
        ASSERT_TRUE(row >= top && row <= bottom) << "index outside the scroll region";
        if (row == bottom) {
          MoveRows(top, bottom, true);
        } else {
          ++row;
        }
        ++i;
        continue;
      }
      // Tested before the general sequences, which expect an introducer byte and a final letter
      // after it. "\x1b[M", which deletes a line, has '[' here and isn't caught.
      if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == 'M') {  // reverse index
        ASSERT_TRUE(row >= top && row <= bottom) << "reverse index outside the scroll region";
        if (row == top) {
          MoveRows(top, bottom, false);
        } else {
          --row;
        }
        i += 2;
        continue;
      }
      if (bytes[i] == '\x1b') {
        // Skips the escape and its introducer, then runs to the first letter or '@'. "\x1b[?25h"
        // gives the parameters "?25" and the final 'h'.
        size_t end = i + 2;
        while (end < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[end])) &&
               bytes[end] != '@')
          ++end;
        ASSERT_LT(end, bytes.size()) << "unfinished sequence";
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      // One UTF-8 character.
      unsigned char lead = static_cast<unsigned char>(bytes[i]);
      size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      // The mask keeps the lead byte's own bits. For U+2500, sent as E2 94 80, len is 3 and the
      // mask 0x0F, leaving 2; the next two bytes bring that to 0x94 and then 0x2500.
      char32_t cp = len == 1 ? lead : lead & (0xFF >> (len + 1));
      for (size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
      i += len;
      Print(UnicodeToCp437(cp));
    }
  }
  // Acts on the final letter. A letter with no branch here is ignored without a failure, so a new
  // control needs its own branch before a test can see its effect.
  void Control(const std::string& params, char final) {
    if (final == 'H' && params.empty()) {
      col = row = 1;
    } else if (final == 'H') {
      // The row comes first in the sequence, the reverse of the argument order of the move
      // control.
      size_t semi = params.find(';');
      row = std::stoi(params.substr(0, semi));
      col = std::stoi(params.substr(semi + 1));
    } else if (final == 'J') {
      // Clears the whole screen wherever the cursor is, which matches a real erase only because
      // the clear control goes home first. The colours are the plain ones, not the pen's.
      cells.Clear(' ', MakeAttr(7, 0));
    } else if (final == 'r') {
      size_t semi = params.find(';');
      top = std::stoi(params.substr(0, semi));
      bottom = std::stoi(params.substr(semi + 1));
      // Setting a region also sends the cursor home, so the painter must move it again before it
      // scrolls or writes. A region needs at least two rows.
      ASSERT_TRUE(top >= 1 && top < bottom && bottom <= kRows) << params;
      col = row = 1;
    } else if (final == 'M' || final == 'L') {  // delete or insert a line: the rows below move
      ASSERT_TRUE(params.empty());
      ASSERT_TRUE(row >= top && row <= bottom);
      // Only rows from the cursor down to the region's bottom move; those above stay put.
      MoveRows(row, bottom, final == 'M');
      col = 1;
    } else if (final == 'b') {
      for (int n = std::stoi(params); n > 0; --n) Print(static_cast<uint8_t>(last));
    } else if (final == '@') {
      // Works from the right end so that no cell is overwritten before it is copied. The row's
      // last character falls off, and the gap takes the pen's colours.
      for (int c = kColumns; c > col; --c)
        cells.Put(c, row, cells.Char(c - 1, row), cells.Attr(c - 1, row));
      cells.Put(col, row, ' ', MakeAttr(fg, bg));
    } else if (final == 'm') {
      size_t start = 0;
      // The <= lets an empty list through once: "\x1b[m" has one empty parameter, which counts as
      // 0, the reset.
      while (start <= params.size()) {
        size_t semi = params.find(';', start);
        std::string p =
            params.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        int v = p.empty() ? 0 : std::stoi(p);
        if (v == 0) {
          fg = 7, bg = 0, bold = false;
        } else if (v == 1) {
          bold = true;
        } else if (v >= 30 && v <= 37) {
          fg = v - 30;
        } else if (v >= 40 && v <= 47) {
          bg = v - 40;
        }
        if (semi == std::string::npos) break;
        start = semi + 1;
      }
    } else if (final == 'l') {
      cursor = 0;
    } else if (final == 'h') {
      cursor = 1;
    } else if (final == 'c') {
      cursor = 2;
    }
  }
};

// Copies the screen and writes runs of 1 to 12 characters, each run in one attribute, so frames
// hold stretches of colour as well as scattered changes. Characters start at 32, leaving out
// control codes, and attributes stop at 127, leaving out the blink bit.
VideoMemory RandomScreen(std::mt19937& rng, const VideoMemory& from, int changes) {
  VideoMemory vm = from;
  std::uniform_int_distribution<int> col(1, kColumns), row(1, kRows), ch(32, 254), attr(0, 127);
  for (int i = 0; i < changes; ++i) {
    int c = col(rng), r = row(rng), len = std::uniform_int_distribution<int>(1, 12)(rng);
    auto a = static_cast<uint8_t>(attr(rng));
    for (int k = 0; k < len; ++k) vm.Put(c + k, r, static_cast<uint8_t>(ch(rng)), a);
  }
  return vm;
}

TEST(ScreenPainterTest, EveryFrameLeavesTheTerminalShowingTheScreen) {
  struct Case {
    const char* name;
    bool diff_looks, last_cell_scrolls;
  } cases[] = {{"full styles", false, false},
               {"style changes", true, false},
               {"last cell by insert", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(7);
    ScreenPainter painter(AnsiControls(c.diff_looks, c.last_cell_scrolls));
    FakeTerminal term;
    term.last_cell_scrolls = c.last_cell_scrolls;
    VideoMemory vm;
    CursorState cursor;
    cursor.visible = false;
    for (int frame = 0; frame < 60; ++frame) {
      // Frame 0 fills much of the screen; later ones make 0 to 6 changes, so every seventh frame
      // is the same as the one before.
      vm = RandomScreen(rng, vm, frame == 0 ? 200 : frame % 7);
      // The emulator isn't cleared here, so the painter has to put the whole screen right over
      // whatever is showing.
      if (frame == 30) painter.Invalidate();
      std::string out;
      painter.Paint(vm, cursor, out);
      term.Feed(out);
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      ASSERT_EQ(term.cells, vm) << "after frame " << frame;
    }
  }
}

TEST(ScreenPainterTest, SendsOnlyWhatChanged) {
  ScreenPainter painter(AnsiControls(true));
  VideoMemory vm;
  vm.Clear(' ', MakeAttr(15, 1));
  CursorState cursor;
  cursor.visible = false;
  std::string out;
  painter.Paint(vm, cursor, out);
  // Only the first nine bytes are compared, which stops just before the style's final 'm'.
  EXPECT_EQ(out.substr(0, 9), "\x1b[0;37;40")
      << "the first frame clears the terminal in plain colours";

  out.clear();
  painter.Paint(vm, cursor, out);
  EXPECT_EQ(out, "") << "an unchanged screen sends nothing";

  // A word in one colour: one move, one change of colour, its letters.
  for (int c = 0; c < 5; ++c) vm.Put(10 + c, 3, static_cast<uint8_t>("hello"[c]), MakeAttr(14, 1));
  painter.Paint(vm, cursor, out);
  // The first frame left the pen at 15 on 1. 14 on 1 is bold with the same background, so only the
  // foreground code, 36, is sent.
  EXPECT_EQ(out, "\x1b[3;10H\x1b[36mhello");

  // Two changed cells three apart on a row: the cells between are sent again, not jumped.
  out.clear();
  vm.Put(20, 3, 'a', MakeAttr(15, 1));
  vm.Put(23, 3, 'b', MakeAttr(15, 1));
  painter.Paint(vm, cursor, out);
  EXPECT_EQ(out, "\x1b[3;20H\x1b[37ma  b");

  // Switching bold off takes the reset; switching a background alone does not.
  out.clear();
  vm.Put(1, 5, 'x', MakeAttr(7, 4));
  vm.Put(2, 5, 'y', MakeAttr(7, 2));
  painter.Paint(vm, cursor, out);
  // Going from 15 on 1 to 7 on 4 loses bold, and the reset that does this also drops the colours,
  // so both are sent again. From 7 on 4 to 7 on 2 one code is enough.
  EXPECT_EQ(out, "\x1b[5;1H\x1b[0;37;44mx\x1b[42my");
}

TEST(ScreenPainterTest, UnderlineIsSwitchedOnAloneAndOffByTheReset) {
  // A monochrome terminal: bright foregrounds bold, blue on black underlined, no colours.
  TerminalControls c = AnsiControls(true);
  c.style = [](uint8_t attr) {
    return std::string("\x1b[0") + ((attr & 0x08) ? ";1" : "") + ((attr & 0x77) == 1 ? ";4" : "") +
           "m";
  };
  // The colour strings stay empty, so the painter has only bold and underline to compare. The mask
  // 0x77 ignores the bright and blink bits: 1 and 9 on black are both underlined.
  c.ansi_look = [](uint8_t attr) {
    AnsiLook look;
    look.bold = (attr & 0x08) != 0;
    look.underline = (attr & 0x77) == 1;
    return look;
  };
  ScreenPainter painter(c);
  VideoMemory vm;
  vm.Clear(' ', MakeAttr(15, 1));
  CursorState cursor;
  cursor.visible = false;
  std::string out;
  painter.Paint(vm, cursor, out);
  out.clear();
  vm.Put(1, 2, 'a', MakeAttr(15, 1));
  vm.Put(2, 2, 'b', MakeAttr(9, 0));
  vm.Put(3, 2, 'c', MakeAttr(15, 1));
  painter.Paint(vm, cursor, out);
  // 'a' looks like the pen left by the first frame and needs no style. 'b' is bold too and only
  // adds underline. Going back to 'c' takes the reset, which also ends bold, so 1 follows the 0.
  EXPECT_EQ(out, "\x1b[2;1Ha\x1b[4mb\x1b[0;1mc");
}

TEST(ScreenPainterTest, TheCursorGoesLastAndItsLookOnlyWhenItChanges) {
  ScreenPainter painter(AnsiControls(true));
  VideoMemory vm;
  CursorState cursor;
  cursor.col = 8;
  cursor.row = 12;
  std::string out;
  painter.Paint(vm, cursor, out);
  EXPECT_TRUE(out.ends_with("\x1b[12;8H\x1b[?25h")) << out;
  out.clear();
  painter.Paint(vm, cursor, out);
  EXPECT_EQ(out, "");
  cursor.start_line = 0;  // a block cursor
  vm.Put(1, 1, 'z', MakeAttr(7, 0));
  painter.Paint(vm, cursor, out);
  // Writing 'z' moved the terminal's cursor, so its place is sent again although CursorState kept
  // the same one; the new look follows.
  EXPECT_EQ(out, "\x1b[1;1Hz\x1b[12;8H\x1b[?8c");
  out.clear();
  cursor.visible = false;
  painter.Paint(vm, cursor, out);
  // A cursor that is being hidden isn't moved first.
  EXPECT_EQ(out, "\x1b[?25l");
}

TEST(ScreenPainterTest, WithoutAWayToInsertTheScrollingCellIsLeftOut) {
  TerminalControls controls = AnsiControls(true, true);
  controls.insert_char.clear();
  ScreenPainter painter(controls);
  FakeTerminal term;
  term.last_cell_scrolls = true;
  VideoMemory vm;
  vm.Clear('#', MakeAttr(2, 0));
  CursorState cursor;
  cursor.visible = false;
  std::string out;
  painter.Paint(vm, cursor, out);
  term.Feed(out);
  EXPECT_EQ(term.cells.Char(79, 25), '#');
  // The blank is what the first frame's clear left there; the cell beside it shows that the rest
  // of the row was still written.
  EXPECT_EQ(term.cells.Char(80, 25), ' ');
}

// A screen like a chapter's: a header row, text rows 2-24, a footer; the text moved by lines.
VideoMemory Chapter(int first_line) {
  VideoMemory vm;
  vm.Clear(' ', MakeAttr(15, 1));
  for (int c = 1; c <= kColumns; ++c) vm.Put(c, 1, '=', MakeAttr(0, 3));
  for (int c = 1; c <= kColumns; ++c) vm.Put(c, 25, '-', MakeAttr(0, 3));
  for (int row = 2; row <= 24; ++row) {
    const std::string text = "line " + std::to_string(first_line + row - 2) + " of the text";
    for (size_t k = 0; k < text.size(); ++k)
      vm.Put(static_cast<int>(k) + 3, row, static_cast<uint8_t>(text[k]), MakeAttr(15, 1));
  }
  return vm;
}

TEST(ScreenPainterTest, FramesMovedByLinesAreScrolledOnTheTerminal) {
  struct Case {
    const char* name;
    Moves moves;
    bool bce, repeat;
    int from, to;  // the first text line shown before and after
    // The exact bytes of the second frame. In the first case the pen changes from the footer's 0
    // on 3 to the text's 15 on 1, the region becomes rows 2-24, and a line feed on row 24 scrolls
    // it. The full region is set again, and only the new line's letters are written, from column
    // 3. In the last case the two leading blanks and 19 letters leave 59 of 80 columns: one blank
    // and a repeat of 58.
    std::string sent;
  } cases[] = {
      {"one line up in a region", Moves::kRegion, true, false, 1, 2,
       "\x1b[1;37;41m\x1b[2;24r\x1b[24;1H\n\x1b[1;25r\x1b[24;3Hline 24 of the text"},
      {"one line down in a region", Moves::kRegion, true, false, 2, 1,
       "\x1b[1;37;41m\x1b[2;24r\x1b[2;1H\x1bM\x1b[1;25r\x1b[2;3Hline 1 of the text"},
      {"two lines up by deleting and inserting", Moves::kLines, true, false, 1, 3,
       "\x1b[1;37;41m\x1b[2;1H\x1b[M\x1b[M\x1b[23;1H\x1b[L\x1b[L\x1b[23;3Hline 24 of the "
       "text\x1b[24;3Hline 25 of "
       "the text"},
      // With bce the pen is set first, so the scroll erases in the text's background; without
      // it the line brought in is sent whole, its blanks by the repeat.
      {"erased in an unknown colour", Moves::kRegion, false, true, 1, 2,
       "\x1b[2;24r\x1b[24;1H\n\x1b[1;25r\x1b[24;1H\x1b[1;37;41m  line 24 of the text \x1b[58b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenPainter painter(ScrollingControls(c.moves, c.bce, c.repeat));
    CursorState cursor;
    cursor.visible = false;
    std::string out;
    painter.Paint(Chapter(c.from), cursor, out);
    // Drops the first frame, which only gives the painter a screen to compare the next one with.
    out.clear();
    painter.Paint(Chapter(c.to), cursor, out);
    EXPECT_EQ(out, c.sent);
  }
  // A terminal that cannot move lines gets the rows that changed, as before.
  ScreenPainter plain(ScrollingControls(Moves::kNone, true, false));
  CursorState cursor;
  cursor.visible = false;
  FakeTerminal term;
  std::string out;
  plain.Paint(Chapter(1), cursor, out);
  term.Feed(out);
  out.clear();
  plain.Paint(Chapter(2), cursor, out);
  term.Feed(out);
  // The chapter's text has no 'r', so finding one would mean a scroll region was set.
  EXPECT_EQ(out.find("r"), std::string::npos) << out;
  EXPECT_EQ(term.cells, Chapter(2));
}

TEST(ScreenPainterTest, RepeatsRunsOfOneCharacter) {
  ScreenPainter painter(ScrollingControls(Moves::kNone, true, true));
  VideoMemory vm;
  CursorState cursor;
  cursor.visible = false;
  std::string out;
  painter.Paint(vm, cursor, out);
  out.clear();
  for (int c = 11; c <= 30; ++c) vm.Put(c, 4, '*', MakeAttr(7, 0));
  for (int c = 41; c <= 45; ++c) vm.Put(c, 4, '+', MakeAttr(7, 0));   // too short to repeat
  for (int c = 51; c <= 60; ++c) vm.Put(c, 4, 0xC4, MakeAttr(7, 0));  // not ASCII: written out
  painter.Paint(vm, cursor, out);
  std::string box;
  for (int i = 0; i < 10; ++i) box += "\u2500";
  // The gaps of 10 and 5 unchanged cells are jumped with a move, unlike the gap of two in
  // SendsOnlyWhatChanged, which is written over.
  EXPECT_EQ(out, "\x1b[4;11H*\x1b[19b\x1b[4;41H+++++\x1b[4;51H" + box);
}

TEST(ScreenPainterTest, ScrolledFramesLeaveTheTerminalShowingTheScreen) {
  struct Case {
    const char* name;
    Moves moves;
    bool bce, repeat;
  } cases[] = {{"region, bce", Moves::kRegion, true, false},
               {"region, no bce, repeat", Moves::kRegion, false, true},
               {"lines, bce, repeat", Moves::kLines, true, true},
               {"lines, no bce", Moves::kLines, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(11);
    ScreenPainter painter(ScrollingControls(c.moves, c.bce, c.repeat));
    FakeTerminal term;
    // The emulator must erase the way the painter was told it does, or the rows scrolled in would
    // differ through no error of the painter.
    term.erase_takes_pen = c.bce;
    VideoMemory vm;
    CursorState cursor;
    cursor.visible = false;
    for (int frame = 0; frame < 200; ++frame) {
      if (frame == 0) {
        vm = RandomScreen(rng, vm, 300);
      } else {
        // A band of rows moved by 1-4 lines up or down, the rows brought in new, sometimes with
        // other changes beside.
        int top = std::uniform_int_distribution<int>(1, 8)(rng);
        // With top at most 8 and bottom at least 16, a band has nine rows or more, so at least
        // five survive a move of four lines.
        int bottom = std::uniform_int_distribution<int>(16, kRows)(rng);
        int lines = std::uniform_int_distribution<int>(1, 4)(rng);
        bool up = rng() % 2 == 0;
        // Rows are read from vm and written to this copy, so the direction of the move doesn't
        // matter to the loop.
        VideoMemory moved = vm;
        for (int row = top; row <= bottom; ++row) {
          // With rows 5-20 moving up by 3, rows 5-17 take 8-20, and 18-20 find no source in the
          // band and get random letters.
          int from = up ? row + lines : row - lines;
          for (int col = 1; col <= kColumns; ++col) {
            if (from >= top && from <= bottom) {
              moved.Put(col, row, vm.Char(col, from), vm.Attr(col, from));
            } else {
              moved.Put(col, row, static_cast<uint8_t>('a' + rng() % 26),
                        static_cast<uint8_t>(rng() % 128));
            }
          }
        }
        vm = rng() % 3 == 0 ? RandomScreen(rng, moved, 2) : moved;
      }
      std::string out;
      painter.Paint(vm, cursor, out);
      term.Feed(out);
      ASSERT_FALSE(testing::Test::HasFatalFailure());
      ASSERT_EQ(term.cells, vm) << "after frame " << frame;
      ASSERT_EQ(term.top, 1);
      // A region left set would confine the next frame's scrolling to the old rows.
      ASSERT_EQ(term.bottom, kRows) << "the scroll region is set back";
    }
  }
}

TEST(ScreenPainterTest, MergesAnsiStyleSequences) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\x1b[m\x0f\x1b[1m\x1b[37m\x1b[44m", "\x0f\x1b[0;1;37;44m"},
      {"\x1b(B\x1b[m\x1b[7m", "\x1b(B\x1b[0;7m"},
      {"\x1b[0;10m\x1b[5m", "\x1b[0;10;5m"},
      {"\x0f", "\x0f"},
  };
  // The style sequences become one that starts with 0, placed after the other bytes, which keep
  // their order. An empty "\x1b[m" counts as the 0, and a string without styles comes back
  // unchanged.
  for (const Case& c : cases) EXPECT_EQ(MergeAnsiStyles(c.in), c.out);
}

}  // namespace
}  // namespace tw::platform
