#include "toolkit/pick_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/keys.h"
#include "support/headless_pc.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::toolkit {
namespace {
namespace keys = platform::keys;
using testing::HeadlessPc;

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> items;
  for (int i = 1; i <= n; ++i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Item %02d", i);
    items.push_back(buf);
  }
  return items;
}

// A list kept on the screen after it returns, as the reader's chapter menu uses it: 30 items
// of width 10 under a box of 16 columns at the centre, (32,8)-(47,19), ten rows visible.
PickListSettings MenuLike() {
  PickListSettings s;
  s.top = 8;
  s.visible_rows = 10;
  s.keep_on_screen = true;
  return s;
}
constexpr int kLeft = 32, kRight = 47, kTop = 8, kBottom = 19;

struct ScrollCase {
  const char* keys;
  int index;
  int first_visible;
  bool up_arrow, down_arrow;
};

TEST(PickListScrolling, ThirtyItemsTenVisible) {
  const ScrollCase cases[] = {
      {"<Enter>", 1, 1, false, true},
      {"<Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>", 10, 1, false, true},
      {"<Down><Down><Down><Down><Down><Down><Down><Down><Down><Down><Enter>", 11, 2, true, true},
      {"<End><Enter>", 30, 21, true, false},
      {"<End><Home><Enter>", 1, 1, false, true},
      {"<PgDn><Enter>", 11, 11, true, true},
      {"<PgDn><PgDn><PgDn><Enter>", 30, 21, true, false},
      {"<End><PgUp><Enter>", 20, 11, true, true},
      {"<PgUp><Enter>", 1, 1, false, true},
      {"<Up><Enter>", 1, 1, false, true},  // no wrapping while items are out of sight
      {"<End><Down><Enter>", 30, 21, true, false},
      {"<MouseDown><MouseDown><LeftButton>", 3, 1, false, true},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    PickState state;
    pc.Type(c.keys);
    PickResult r = PickList(Numbered(30), 10, MenuLike(), state);
    EXPECT_TRUE(r.chosen);
    EXPECT_EQ(r.index, c.index);
    EXPECT_EQ(state.highlight, c.index);
    EXPECT_EQ(state.first_visible, c.first_visible);
    // The frame, with the arrows in place of the right border.
    EXPECT_EQ(pc.Char(kLeft, kTop), 0xDA);
    EXPECT_EQ(pc.Char(kRight, kBottom), 0xD9);
    EXPECT_EQ(pc.Char(kRight, kTop + 1), c.up_arrow ? 24 : 0xB3) << pc.Dump();
    EXPECT_EQ(pc.Char(kRight, kBottom - 1), c.down_arrow ? 25 : 0xB3) << pc.Dump();
    EXPECT_EQ(pc.Char(kRight, kTop + 5), 0xB3);
    // The first inner row shows the first visible item, the highlight its marked row.
    char first[16];
    std::snprintf(first, sizeof first, "Item %02d", c.first_visible);
    EXPECT_EQ(pc.Row(kTop + 1, kLeft + 4, kLeft + 10), first);
    int lit_row = kTop + 1 + (c.index - c.first_visible);
    char lit[32];
    std::snprintf(lit, sizeof lit, "\x10  Item %02d   \x11", c.index);
    EXPECT_EQ(pc.Row(lit_row, kLeft + 1, kRight - 1), lit);
  }
}

TEST(PickListScrolling, RememberedStateIsShownAgain) {
  struct Case {
    PickState in;
    int first_visible;  // after a plain Enter
  } cases[] = {
      {{25, 20}, 20},
      {{25, 1}, 16},  // the highlight is brought into sight
      {{3, 28}, 3},   // a first item past the end is pulled back, then to the highlight
      {{99, 1}, 21},  // a highlight past the end is the last item
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.highlight);
    HeadlessPc pc;
    PickState state = c.in;
    pc.Type("<Enter>");
    PickResult r = PickList(Numbered(30), 10, MenuLike(), state);
    EXPECT_EQ(r.index, std::min(c.in.highlight, 30));
    EXPECT_EQ(state.first_visible, c.first_visible);
  }
}

struct WrapCase {
  int items;
  PickWrap wrap;
  const char* keys;
  int index;
};

TEST(PickListKeys, WrapRules) {
  const WrapCase cases[] = {
      {5, PickWrap::kWhenAllVisible, "<Up><Enter>", 5},
      {5, PickWrap::kWhenAllVisible, "<End><Down><Enter>", 1},
      {5, PickWrap::kWhenAllVisible, "<MouseUp><Enter>", 1},  // the mouse never wraps
      {5, PickWrap::kNever, "<Up><Enter>", 1},
      {30, PickWrap::kWhenAllVisible, "<Up><Enter>", 1},
      {30, PickWrap::kAlways, "<Up><Enter>", 30},
      {30, PickWrap::kAlways, "<End><Down><Enter>", 1},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    PickListSettings s;
    s.wrap = c.wrap;
    pc.Type(c.keys);
    EXPECT_EQ(PickList(Numbered(c.items), 10, s).index, c.index);
  }
}

struct EndKeyCase {
  const char* keys;
  bool chosen;
  int key;
};

TEST(PickListKeys, EndingKeys) {
  const EndKeyCase cases[] = {
      {"<Down><Enter>", true, keys::kEnter},
      {"<Down><LeftButton>", true, keys::kMouseLeftButton},
      {"<Down><Esc>", false, keys::kEscape},
      {"<Down><RightButton>", false, keys::kMouseRightButton},
  };
  for (const EndKeyCase& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    pc.Type(c.keys);
    PickResult r = PickList(Numbered(4), 10, PickListSettings{});
    EXPECT_EQ(r.chosen, c.chosen);
    EXPECT_EQ(r.key, c.key);
    EXPECT_EQ(r.index, 2);  // the highlight, chosen or not
  }
}

TEST(PickListKeys, EndKeysEndTheListWithoutAChoice) {
  {
    PickListSettings s;
    s.end_keys = {'/'};
    HeadlessPc pc;
    pc.Type("<Down>/");
    PickState state;
    PickResult r = PickList(Numbered(4), 10, s, state);
    EXPECT_FALSE(r.chosen);
    EXPECT_EQ(r.key, '/');
    EXPECT_EQ(state.highlight, 2) << "the list is shown again as it was left";
  }
  // Without it, the key is no letter of an item and the list goes on.
  HeadlessPc pc;
  pc.Type("/<Down><Enter>");
  PickResult r = PickList(Numbered(4), 10, PickListSettings{});
  EXPECT_TRUE(r.chosen);
  EXPECT_EQ(r.index, 2);
}

struct LetterCase {
  PickLetters letters;
  const char* keys;
  int index;
};

TEST(PickListKeys, Letters) {
  const std::vector<std::string> items = {"compile E-Book", "Configure Menu Screen", "cherry",
                                          "Cat"};
  const LetterCase cases[] = {
      {PickLetters::kHotLetter, "c<Enter>", 2},  // hot letters: E, C, none, C
      {PickLetters::kHotLetter, "cc<Enter>", 4},
      {PickLetters::kHotLetter, "ccc<Enter>", 2},  // wraps past the end
      {PickLetters::kHotLetter, "E<Enter>", 1},
      {PickLetters::kHotLetter, "x<Enter>", 1},  // no such letter: stays
      {PickLetters::kFirstLetter, "c<Enter>", 2},
      {PickLetters::kFirstLetter, "CC<Enter>", 3},
      {PickLetters::kNone, "c<Enter>", 1},
  };
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    PickListSettings s;
    s.letters = c.letters;
    pc.Type(c.keys);
    EXPECT_EQ(PickList(items, 22, s).index, c.index);
  }
}

TEST(PickListKeys, TheWheelMovesByOneAndNeverWraps) {
  struct Case {
    const char* keys;
    int index;
  } cases[] = {
      {"<WheelDown><WheelDown><Enter>", 3},
      {"<WheelUp><Enter>", 1},
      {"<End><WheelDown><Enter>", 5},
      {"<End><WheelUp><Enter>", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    pc.Type(c.keys);
    EXPECT_EQ(PickList(Numbered(5), 10, PickListSettings{}).index, c.index);
  }
}

TEST(PickListKeys, PagerKeysWhereTheListLeavesThemFree) {
  // Hot letters Q (Quiet), I (Item ..), none (quite): q finds Quiet, so it is no Escape there.
  const std::vector<std::string> with_q = {"Item 01", "Quiet", "quite", "Item 04"};
  struct Case {
    const std::vector<std::string> items;
    bool pager;
    const char* keys;
    int index;
    bool chosen;
  } cases[] = {
      {Numbered(30), true, "<Space><Enter>", 11, true},  // a page, as PgDn
      {Numbered(30), true, "<Space><Space><Space><Enter>", 30, true},
      {Numbered(30), true, "]]<Enter>", 3, true},
      {Numbered(30), true, "]][<Enter>", 2, true},
      {Numbered(5), true, "<End>]<Enter>", 5, true},  // never wraps, though all are visible
      {Numbered(5), true, "[<Enter>", 1, true},
      {Numbered(5), true, "<Down>q", 2, false},  // no item has Q: q leaves
      {Numbered(5), true, "<Down>Q", 2, false},
      {with_q, true, "q<Enter>", 2, true},                 // Quiet's hot letter: q goes to it
      {Numbered(30), false, "<Space>]q<Enter>", 1, true},  // without pager keys: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    PickListSettings s = MenuLike();
    s.pager_keys = c.pager;
    pc.Type(c.keys);
    PickResult r = PickList(c.items, 10, s);
    EXPECT_EQ(r.index, c.index);
    EXPECT_EQ(r.chosen, c.chosen);
    EXPECT_EQ(pc.console().Pending(), 0u);
  }
}

TEST(PickListScreen, ColoursHotLettersAndMarkers) {
  HeadlessPc pc;
  PickListSettings s;
  s.left = 10;
  s.top = 5;
  s.border_fg = 14, s.border_bg = 1;
  s.item_fg = 7, s.item_bg = 1;
  s.hilite_fg = 15, s.hilite_bg = 4;
  s.hot_fg = 12;
  s.box_style = 2;
  s.keep_on_screen = true;
  s.title = "Files";
  pc.Type("<Enter>");
  PickList({"alpha", "Beta"}, 6, s);
  // Box (10,5)-(21,8): title on the top border, lit row 6, plain row 7.
  EXPECT_EQ(pc.Char(10, 5), 0xC9);
  EXPECT_EQ(pc.Row(5, 12, 18), " Files ");
  EXPECT_EQ(pc.Row(6, 11, 20), "\x10  alpha \x11");
  EXPECT_EQ(pc.Fg(11, 6), 15);
  EXPECT_EQ(pc.Bg(11, 6), 4);
  EXPECT_EQ(pc.Row(7, 11, 20), "   Beta   ");
  EXPECT_EQ(pc.Fg(14, 7), 12);  // the hot letter B
  EXPECT_EQ(pc.Bg(14, 7), 1);
  EXPECT_EQ(pc.Fg(15, 7), 7);
  EXPECT_EQ(pc.Fg(10, 6), 14);
  EXPECT_EQ(pc.Bg(10, 6), 1);

  s.markers = false;
  pc.Type("<Enter>");
  PickList({"alpha", "Beta"}, 6, s);
  EXPECT_EQ(pc.Row(6, 11, 20), "   alpha  ");
}

TEST(PickListScreen, CentredAndPutBackWhenDone) {
  HeadlessPc pc;
  FillBox(1, 1, 80, 25, 178, 7, 1);
  platform::VideoMemory before = pc.screen();
  pc.Type("<Down><Enter>");
  PickListSettings s;
  s.top = 7;
  PickResult r = PickList({"Play", "Save", "Edit", "Abandon"}, 20, s);
  EXPECT_EQ(r.index, 2);
  EXPECT_EQ(pc.screen(), before);
  EXPECT_EQ(WindowCount(), 0);
  // While it waited, the box was centred: 26 columns wide from column 27, rows 7 to 12.
  const platform::VideoMemory& shown = pc.console().Presented();
  EXPECT_EQ(shown.Char(27, 7), 0xDA);
  EXPECT_EQ(shown.Char(52, 12), 0xD9);
  EXPECT_EQ(shown.Text(9, 28, 51), "\x10  " + PadRight("Save", 20) + "\x11");
}

TEST(PickListScreen, BoxStopsAtTheLastRow) {
  HeadlessPc pc;
  PickListSettings s = MenuLike();
  s.top = 20;  // room for rows 21 to 24 only
  pc.Type("<End><Enter>");
  PickState state;
  PickResult r = PickList(Numbered(30), 10, s, state);
  EXPECT_EQ(r.index, 30);
  EXPECT_EQ(state.first_visible, 27);
  EXPECT_EQ(pc.Char(kLeft, 25), 0xC0);
  EXPECT_EQ(pc.Row(24, kLeft + 4, kLeft + 10), "Item 30");
}

TEST(PickListKeys, EmptyListReturnsWithoutAChoice) {
  HeadlessPc pc;
  pc.Type("<Down>x<Enter>");
  PickResult r = PickList({}, 10, PickListSettings{});
  EXPECT_FALSE(r.chosen);
  EXPECT_EQ(r.index, 0);
  EXPECT_EQ(r.key, keys::kEnter);
}

}  // namespace
}  // namespace tw::toolkit
