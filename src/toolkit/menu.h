#pragma once
// The kit menu: two headings and up to 30 items in a framed box, chosen with the arrows and
// Enter, the left mouse button, or an item's hot letter (given, or its first capital A-Z).
#include <string>
#include <vector>

namespace tw::toolkit {

struct MenuRecord {
  std::string heading1, heading2;  // up to 40 characters each
  std::vector<std::string> items;  // up to 30 items of up to 40 characters
  // Item k's hot letter, a capital that stands in its text (drawn lit there, chosen by either
  // case); a space for none. Empty: every item's first capital.
  std::string hot_letters;
  int items_per_line = 1;
  int style = 7;  // window style: double line with shadow
  int heading_fg = 15;        // headings, the highlighted text and the hot letters
  int highlight_bg = 4;
  int normal_fg = 0, normal_bg = 3;
  int border_fg = 1;          // the frame and the highlight marker
  int left_margin = 3;
  bool escape_to_last = true;  // Escape moves the highlight to the last item
};

// Shows the menu with item `highlight` (1-based) lit and returns the chosen item number;
// highlight is left on the chosen item so the next call starts there.
int DisplayMenu(const MenuRecord& menu, int& highlight);

}  // namespace tw::toolkit
