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

// How a one-key question's box is drawn: its box style and the columns between the frame and
// the text on each side.
struct QuestionBox {
  int style = 1;
  int margin = 2;
};

// A one-key question: a single-line box at (x, y) sized to its text; returns the key pressed.
int PromptKey(int x, int y, int fg, int bg, std::string_view text, QuestionBox box = {});
// The answer of a yes/no question: "Y" or "y" is yes, any other key no.
inline bool IsYes(int key) { return key == 'Y' || key == 'y'; }
// A yes/no question in a one-key box. A mouse movement is no answer.
bool AskYesNo(int x, int y, int fg, int bg, std::string_view question, QuestionBox box = {});

}  // namespace tw::toolkit
