#pragma once
// The box a hypertext text entry shows in, in a book's reader and in the hypertext utility
// alike: where it stands and its colours come from the compiled file; the box is this one.
#include <span>
#include <string>

namespace tw::shell {

// The frame's corners, columns 1-80 and rows 1-25.
struct TextBoxPlace {
  int left, top, right, bottom;
};

// A double-framed window on place in fg on bg, line i (from 1) written at column left + 2,
// row top + i, until a key (mouse movement does not close it); the cells under the window are
// put back.
void ShowTextBox(const TextBoxPlace& place, int fg, int bg, std::span<const std::string> lines);

}  // namespace tw::shell
