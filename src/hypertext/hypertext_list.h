#pragma once
// The scrolling list of a compiled file's button words, in a double-framed box at column 23,
// row 4 with a title row, a divider before the scroll column, and the keys on rows 24 and 25.
// It views entries or chooses one for Modify and Delete.
#include <string>

namespace tw::hypertext {

enum class ListMode {
  kView,    // Enter shows the highlighted entry and the list goes on
  kChoose,  // Enter chooses the highlighted entry
};

// Draws the title screen, reads the file's index (a file that is not a compiled hypertext file
// is reported and the list is not shown) and runs the list. Returns the chosen entry (from 1)
// in choose mode, 0 when none was chosen and always in view mode. The screen is left as the
// title screen it drew.
int HypertextList(const std::string& compiled_name, ListMode mode);

}  // namespace tw::hypertext
