#pragma once
// Windows save the cells under them and put them back when removed, newest first. Styles 0-4
// are the box styles of screen.h; 5-9 are the same boxes with a shadow one column to the left
// and one row below.
#include <string_view>

namespace tw::toolkit {

inline constexpr int kMaxWindows = 10;

// Opens a window, clearing its inside to fg on bg. False when ten are already open.
bool MakeWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);
// Removes the newest window; does nothing when none is open.
void RemoveWindow();
int WindowCount();

// A one-key question: a single-line box at (x, y) sized to its text; returns the key pressed.
int PromptKey(int x, int y, int fg, int bg, std::string_view text);

}  // namespace tw::toolkit
