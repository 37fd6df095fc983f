/*
 * Runs the toolkit's boxes, windows, off-screen pages and menu on a headless machine and checks
 * the characters and colours they leave. Keys are typed before the call that reads them, so a call
 * that waits finds its input ready. Once a window has come off, its content is no longer on the
 * screen, so the prompt and menu colour tests read the last picture presented instead. Each test
 * gets a HeadlessPc of its own from the fixture.
 */
#include <gtest/gtest.h>

#include "support/headless_pc.h"
#include "toolkit/menu.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::toolkit {
namespace {

class ToolkitTest : public ::testing::Test {
 protected:
  testing::HeadlessPc pc_;
};

TEST_F(ToolkitTest, BoxStyles) {
  struct Case {
    int style;
    uint8_t tl, horiz, vert, br;
  } cases[] = {{1, 0xDA, 0xC4, 0xB3, 0xD9},
               {2, 0xC9, 0xCD, 0xBA, 0xBC},
               {3, 0xD6, 0xC4, 0xBA, 0xBD},
               {4, 0xD5, 0xCD, 0xB3, 0xBE}};
  for (const auto& c : cases) {
    DrawBox(10, 5, 20, 9, 14, 1, c.style);
    EXPECT_EQ(pc_.Char(10, 5), c.tl) << c.style;
    EXPECT_EQ(pc_.Char(15, 5), c.horiz) << c.style;
    EXPECT_EQ(pc_.Char(10, 7), c.vert) << c.style;
    EXPECT_EQ(pc_.Char(20, 9), c.br) << c.style;
    // An attribute holds the foreground in its low four bits and the background above them: 14 on
    // 1 gives 0x1E.
    EXPECT_EQ(pc_.Attr(20, 9), 0x1E);
  }
  // The text leaves 76 of the 80 columns free, 38 on each side, so it starts in column 39.
  WriteBetween(1, 80, 3, 15, 0, "abcd");
  EXPECT_EQ(pc_.Row(3, 39, 42), "abcd");
}

TEST_F(ToolkitTest, WindowsNestAndComeOffNewestFirst) {
  FillBox(1, 1, 80, 25, '.', 7, 0);
  platform::VideoMemory before = pc_.screen();
  ASSERT_TRUE(MakeWindow(10, 5, 30, 10, 14, 1, 2));
  platform::VideoMemory after_first = pc_.screen();
  // This window overlaps the first, so removing it has to bring back part of a window and part of
  // the dots. Its shadow falls on column 19 and row 16, just outside the left and bottom edges of
  // the box.
  ASSERT_TRUE(MakeWindow(20, 8, 50, 15, 15, 4, 7));
  EXPECT_EQ(pc_.Char(20, 8), 0xC9);
  EXPECT_EQ(pc_.Attr(19, 9), 0x08) << "the shadow is one column to the left";
  EXPECT_EQ(pc_.Attr(30, 16), 0x08) << "and one row below";
  EXPECT_EQ(pc_.Char(30, 16), '.') << "the shadow keeps the characters under it";
  EXPECT_EQ(pc_.Attr(51, 9), 0x07) << "nothing to the right";
  RemoveWindow();
  EXPECT_EQ(pc_.screen(), after_first);
  RemoveWindow();
  EXPECT_EQ(pc_.screen(), before);
  RemoveWindow();  // none open: nothing happens
  EXPECT_EQ(pc_.screen(), before);

  for (int i = 0; i < kMaxWindows; ++i)
    ASSERT_TRUE(MakeWindow(1 + i, 1 + i, 20 + i, 10 + i, 7, 0, 1));
  // The refused window must not be counted, or the removals below, one for each window made, would
  // leave one open.
  EXPECT_FALSE(MakeWindow(1, 1, 5, 5, 7, 0, 1)) << "ten at most";
  for (int i = 0; i < kMaxWindows; ++i) RemoveWindow();
  EXPECT_EQ(pc_.screen(), before);
}

TEST_F(ToolkitTest, PromptKeyReturnsTheKeyAndRestores) {
  platform::VideoMemory before = pc_.screen();
  pc_.Type("y");
  EXPECT_EQ(PromptKey(10, 10, 14, 4, "Save changes? (Y/N)"), 'y');
  EXPECT_EQ(pc_.console().Presented().Text(11, 12, 30), "Save changes? (Y/N)");
  EXPECT_EQ(pc_.screen(), before);
}

TEST_F(ToolkitTest, OffScreenPageSlidesInFromTheRight) {
  FillBox(1, 1, 80, 25, 'o', 7, 0);
  CreatePage(1, 25);
  ActivatePage(1);
  ClearBox(1, 1, 80, 25, 15, 1);
  WriteAt(1, 5, 15, 1, "left edge");
  EXPECT_EQ(pc_.Char(1, 5), 'o') << "writes go to the page, not the screen";
  uint64_t start = pc_.clock().Millis();
  int presents = pc_.console().presents();
  SlideInFromRight(1);
  EXPECT_EQ(pc_.clock().Millis() - start, 400u) << "80 steps of 5 ms";
  EXPECT_EQ(pc_.console().presents() - presents, 80);
  // Page 0 stands for the screen: with it active again, writes land there, as the x below shows.
  ActivatePage(0);
  EXPECT_EQ(pc_.Row(5, 1, 9), "left edge");
  EXPECT_EQ(pc_.Attr(80, 25), 0x1F);
  DisposePage(1);
  WriteAt(1, 1, 7, 0, "x");
  EXPECT_EQ(pc_.Char(1, 1), 'x');
  SaveScreen(2);
  ClearScreen();
  RestoreScreen(2);
  EXPECT_EQ(pc_.Char(1, 1), 'x');
}

MenuRecord SampleMenu() {
  MenuRecord m;
  m.heading1 = "Kit";
  m.heading2 = "Menu";
  // Find and Format share the hot letter F, so the cases below can tell a search that starts at
  // the lit item from one that starts at the top.
  m.items = {"Open ", "Find ", "Format ", "Quit"};
  return m;
}

TEST_F(ToolkitTest, MenuKeys) {
  struct Case {
    const char* keys;
    int start;
    int want;
  } cases[] = {
      {"<Enter>", 1, 1},
      {"<Down><Down><Enter>", 1, 3},
      {"<Up><Enter>", 1, 4},   // wraps upward
      {"<Esc><Enter>", 2, 4},  // Escape goes to the last item
      {"f", 1, 2},             // hot letter, no Enter needed
      {"f", 2, 2},             // the search starts at the highlighted item itself
      {"F", 3, 3},
      {"f", 4, 2},   // and wraps past the end
      {"zq", 1, 4},  // a letter no item carries does nothing
      {"<LeftButton>", 3, 3},
  };
  // All cases share one machine, so keys a menu left unread would go to the next one.
  for (const auto& c : cases) {
    int highlight = c.start;
    pc_.Type(c.keys);
    EXPECT_EQ(DisplayMenu(SampleMenu(), highlight), c.want) << c.keys;
    EXPECT_EQ(highlight, c.want);
    EXPECT_EQ(WindowCount(), 0);
  }
}

TEST_F(ToolkitTest, MenuColoursAndMarker) {
  int highlight = 2;
  pc_.Type("<Enter>");
  DisplayMenu(SampleMenu(), highlight);
  const auto& shown = pc_.console().Presented();
  int row = -1, col = -1;
  for (int r = 1; r <= 25 && row < 0; ++r) {
    size_t at = shown.Text(r).find("Find ");
    if (at != std::string::npos) {
      row = r;
      // find() counts from 0 and screen columns from 1. For the same reason open_at + 1 further
      // down is the O and open_at + 2 the p.
      col = static_cast<int>(at) + 1;
    }
  }
  ASSERT_GT(row, 0);
  EXPECT_EQ(shown.Char(col - 2, row), 0x10) << "the marker stands before the lit item";
  EXPECT_EQ(shown.Attr(col + 1, row), 0x4F) << "white on red";
  EXPECT_EQ(shown.Attr(col, row), 0x4F) << "hot letter in the heading colour";
  int open_row = row - 1;
  size_t open_at = shown.Text(open_row).find("Open ");
  ASSERT_NE(open_at, std::string::npos);
  EXPECT_EQ(shown.Attr(static_cast<int>(open_at) + 2, open_row), 0x30) << "black on cyan";
  EXPECT_EQ(shown.Attr(static_cast<int>(open_at) + 1, open_row), 0x3F) << "hot letter white";
}

}  // namespace
}  // namespace tw::toolkit
