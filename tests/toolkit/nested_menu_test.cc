// The nested pull-down menus with the toolkit's own colours: markers, placement at the screen's
// edges, and lists that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/headless_pc.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::toolkit {
namespace {

class NestedMenuTest : public ::testing::Test {
 protected:
  // Runs the menu and records the items chosen.
  void Run(const NestedMenu& menu, const std::string& keys) {
    pc_.Type(keys);
    RunNestedMenu(menu, [this](int id) { chosen_.push_back(id); });
    EXPECT_EQ(pc_.console().Pending(), 0u) << "keys left over";
    EXPECT_EQ(WindowCount(), 0);
  }
  std::vector<int> chosen_;
  testing::HeadlessPc pc_;
};

TEST_F(NestedMenuTest, MarkersStandEachSideOfTheHighlightedItem) {
  NestedMenu m;
  m.menus = {{"Top", {{"Open", 1}, {"Close", 2}}}};
  m.x = 10;
  m.y = 5;
  pc_.Type("<Down>");
  EXPECT_THROW(RunNestedMenu(m, [](int) {}), platform::ScriptExhausted);
  const platform::VideoMemory& shown = pc_.console().Presented();
  // Frame at 10..(10 + 9 + 1); "Close" lit on the second item row.
  EXPECT_EQ(shown.Text(7, 11, 19), "\x10 Close \x11");
  EXPECT_EQ(shown.Attr(11, 7), MakeAttr(15, 4));
  EXPECT_EQ(shown.Text(6, 11, 19), "  Open   ");
  EXPECT_EQ(shown.Attr(13, 6), MakeAttr(15, 3)) << "hot letter";
  EXPECT_EQ(shown.Attr(14, 6), MakeAttr(0, 3));
}

TEST_F(NestedMenuTest, ListsStayOnTheScreenAndChosenItemsArePassedOn) {
  // The top list asked for past the bottom right corner; the list it opens would start to the
  // right of the screen's last column.
  NestedMenu m;
  m.menus = {{"Top", {{"Deeper", 0, 1}, {"Leaf", 7}}}, {"Sub", {{"Inner item", 9}}}};
  m.x = 75;
  m.y = 24;
  pc_.Type("<Enter>");
  EXPECT_THROW(RunNestedMenu(m, [](int) {}), platform::ScriptExhausted);
  const platform::VideoMemory& shown = pc_.console().Presented();
  EXPECT_EQ(shown.Char(69, 22), 0xC9) << "the top list pushed up and left to fit";
  EXPECT_EQ(shown.Char(80, 25), 0xBC) << "and the one it opened, to end at the corner";
  EXPECT_EQ(shown.Char(65, 23), 0xC9);
  EXPECT_EQ(shown.Text(24, 68, 77), "Inner item");

  while (WindowCount() > 0) RemoveWindow();
  Run(m, "<Enter><Enter><Esc>l<Esc>");
  EXPECT_EQ(chosen_, (std::vector<int>{9, 7}));
}

TEST_F(NestedMenuTest, UnusableListsCanStillBeLeft) {
  // A list of dividers only: nothing to highlight or choose.
  NestedMenu dividers;
  dividers.menus = {{"Empty", {{kMenuDivider}, {kMenuDivider}}}};
  Run(dividers, "<Enter><Down>a<Esc>");
  EXPECT_TRUE(chosen_.empty());

  // An item opening its own list: new lists open until no window is left, then Enter does
  // nothing; every one of them closes again.
  NestedMenu loop;
  loop.menus = {{"Again", {{"Again", 0, 0}}}};
  std::string keys;
  for (int i = 0; i < kMaxWindows + 3; ++i) keys += "<Enter>";
  for (int i = 0; i < kMaxWindows; ++i) keys += "<Esc>";
  FillBox(1, 1, 80, 25, '.', 7, 0);
  platform::VideoMemory before = pc_.screen();
  Run(loop, keys);
  EXPECT_EQ(pc_.screen(), before);
}

}  // namespace
}  // namespace tw::toolkit
