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
  TerminalControls c;
  c.move = [](int col, int row) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; };
  c.style = [](uint8_t attr) {
    return std::string("\x1b[0") + ((attr & 0x08) ? ";1" : "") + ";3" + std::to_string(attr & 7) + ";4" +
           std::to_string((attr >> 4) & 7) + "m";
  };
  if (diff_looks) {
    c.ansi_look = [](uint8_t attr) {
      AnsiLook look;
      look.bold = (attr & 0x08) != 0;
      look.fg = "3" + std::to_string(attr & 7);
      look.bg = "4" + std::to_string((attr >> 4) & 7);
      return look;
    };
  }
  c.clear = "\x1b[H\x1b[J";
  c.hide_cursor = "\x1b[?25l";
  c.show_cursor = "\x1b[?25h";
  c.block_cursor = "\x1b[?8c";
  c.last_cell_scrolls = last_cell_scrolls;
  c.insert_char = "\x1b[@";
  return c;
}

// A terminal of exactly 80 x 25 that understands what AnsiControls send. It fails the test
// when a character would land outside the screen or scroll it.
struct FakeTerminal {
  VideoMemory cells;
  int col = 1, row = 1;
  int fg = 7, bg = 0;
  bool bold = false;
  int cursor = -1;  // 0 hidden, 1 shown, 2 block
  bool last_cell_scrolls = false;

  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\x1b') {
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
      char32_t cp = len == 1 ? lead : lead & (0xFF >> (len + 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
      i += len;
      ASSERT_LE(col, kColumns) << "a character past the right margin on row " << row;
      ASSERT_FALSE(last_cell_scrolls && row == kRows && col == kColumns) << "the bottom-right cell scrolls";
      cells.Put(col, row, UnicodeToCp437(cp), MakeAttr(fg + (bold ? 8 : 0), bg));
      ++col;
    }
  }
  void Control(const std::string& params, char final) {
    if (final == 'H' && params.empty()) {
      col = row = 1;
    } else if (final == 'H') {
      size_t semi = params.find(';');
      row = std::stoi(params.substr(0, semi));
      col = std::stoi(params.substr(semi + 1));
    } else if (final == 'J') {
      cells.Clear(' ', MakeAttr(7, 0));
    } else if (final == '@') {
      for (int c = kColumns; c > col; --c) cells.Put(c, row, cells.Char(c - 1, row), cells.Attr(c - 1, row));
      cells.Put(col, row, ' ', MakeAttr(fg, bg));
    } else if (final == 'm') {
      size_t start = 0;
      while (start <= params.size()) {
        size_t semi = params.find(';', start);
        std::string p = params.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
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
  } cases[] = {
      {"full styles", false, false}, {"style changes", true, false}, {"last cell by insert", true, true}};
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
      vm = RandomScreen(rng, vm, frame == 0 ? 200 : frame % 7);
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
  EXPECT_EQ(out.substr(0, 9), "\x1b[0;37;40") << "the first frame clears the terminal in plain colours";

  out.clear();
  painter.Paint(vm, cursor, out);
  EXPECT_EQ(out, "") << "an unchanged screen sends nothing";

  // A word in one colour: one move, one change of colour, its letters.
  for (int c = 0; c < 5; ++c) vm.Put(10 + c, 3, static_cast<uint8_t>("hello"[c]), MakeAttr(14, 1));
  painter.Paint(vm, cursor, out);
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
  EXPECT_EQ(out, "\x1b[5;1H\x1b[0;37;44mx\x1b[42my");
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
  EXPECT_EQ(out, "\x1b[1;1Hz\x1b[12;8H\x1b[?8c");
  out.clear();
  cursor.visible = false;
  painter.Paint(vm, cursor, out);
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
  EXPECT_EQ(term.cells.Char(80, 25), ' ');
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
  for (const Case& c : cases) EXPECT_EQ(MergeAnsiStyles(c.in), c.out);
}

}  // namespace
}  // namespace tw::platform
