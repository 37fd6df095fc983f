/*
 * Tables of sizes and inputs pin down the smallest screen the program works on, 80 columns by 25
 * rows. ScreenFits answers for a size alone, FateOfInput for an input at a size: passed on when
 * the screen fits, dropped when it does not, except that Ctrl-C then becomes a break.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_console.h"

namespace tw::platform {
namespace {

// Char and Key put their number in the same field, so the kind alone tells Ctrl-C, character 3,
// from a curses key numbered 3: at 80 x 24 the first breaks and the second is dropped.
RawInput Char(int c) {
  return RawInput{RawInput::Kind::kChar, c, "", 0, 0, false, false, false, false};
}
RawInput Key(int code) {
  return RawInput{RawInput::Kind::kKey, code, "", 0, 0, false, false, false, false};
}
RawInput LeftClick() {
  return RawInput{RawInput::Kind::kMouse, 0, "", 10, 5, true, false, true, false};
}

TEST(TerminalSize, InputWaitsWhileTheTerminalIsTooSmallButCtrlCStillBreaks) {
  struct Case {
    const char* what;
    int cols, rows;
    RawInput in;
    InputFate want;
  } cases[] = {
      {"a letter, 80 x 25", 80, 25, Char('a'), InputFate::kPass},
      {"Enter, 80 x 25", 80, 25, Char('\r'), InputFate::kPass},
      {"Ctrl-C, 80 x 25 (the program decides)", 80, 25, Char(3), InputFate::kPass},
      {"a mouse click, 200 x 60", 200, 60, LeftClick(), InputFate::kPass},
      {"Enter, 80 x 24", 80, 24, Char('\r'), InputFate::kDrop},
      {"Down, 80 x 24", 80, 24, Key(KEY_DOWN), InputFate::kDrop},
      {"F1, 79 x 25", 79, 25, Key(KEY_F(1)), InputFate::kDrop},
      {"Escape, 79 x 40", 79, 40, Char(27), InputFate::kDrop},
      {"a mouse click, 40 x 10", 40, 10, LeftClick(), InputFate::kDrop},
      {"Ctrl-C, 80 x 24", 80, 24, Char(3), InputFate::kBreak},
      {"Ctrl-C, 1 x 1", 1, 1, Char(3), InputFate::kBreak},
      {"a curses key numbered 3, 80 x 24", 80, 24, Key(3), InputFate::kDrop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FateOfInput(c.in, c.cols, c.rows), c.want);
  }
}

// 79 x 25 and 80 x 24 each miss by one, so columns and rows are both held to their own limit.
TEST(TerminalSize, TheScreenFitsFrom80By25Up) {
  struct Case {
    int cols, rows;
    bool fits;
  } cases[] = {{80, 25, true},  {81, 26, true},  {300, 100, true}, {80, 24, false},
               {79, 25, false}, {79, 24, false}, {0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    EXPECT_EQ(ScreenFits(c.cols, c.rows), c.fits);
  }
}

}  // namespace
}  // namespace tw::platform
