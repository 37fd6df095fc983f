#pragma once
// The kit menu: two headings and up to 30 items in a framed box, chosen with the arrows and
// Enter, the left mouse button, or an item's hot letter (given, or its first capital A-Z).
// Also the nested pull-down menus: framed lists with a title, dividers and items that open
// further menus, each drawn to the right of the item that opened it.
#include <functional>
#include <string>
#include <vector>

#include "platform/colours.h"

namespace tw::toolkit {

using namespace platform::colours;

struct MenuRecord {
  std::string heading1, heading2;  // up to 40 characters each
  std::vector<std::string> items;  // up to 30 items of up to 40 characters
  // Item k's hot letter, a capital that stands in its text (drawn lit there, chosen by either
  // case); a space for none. Empty: every item's first capital.
  std::string hot_letters;
  int items_per_line = 1;
  int style = 7;            // window style: double line with shadow
  int heading_fg = kWhite;  // headings, the highlighted text and the hot letters
  int highlight_bg = kRed;
  int normal_fg = kBlack, normal_bg = kCyan;
  int border_fg = kBlue;  // the frame and the highlight marker
  int left_margin = 3;
  bool escape_to_last = true;  // Escape moves the highlight to the last item
};

// Shows the menu with item `highlight` (1-based) lit and returns the chosen item number;
// highlight is left on the chosen item so the next call starts there.
int DisplayMenu(const MenuRecord& menu, int& highlight);

// An item whose text is this is a divider: a horizontal line that is never highlighted.
inline constexpr char kMenuDivider[] = "=";

struct NestedMenuItem {
  std::string text;  // its hot letter is its first capital A-Z
  int id = 0;        // reported when the item is chosen
  int opens = -1;    // the index (in NestedMenu::menus) of the menu it opens, or -1
};

struct NestedMenuList {
  std::string title;  // shown centred on the frame's top line
  std::vector<NestedMenuItem> items;
};

struct NestedMenuColours {
  int frame_fg = kBlue, frame_bg = kCyan;  // the frame, the title and the divider lines
  int item_fg = kBlack, item_bg = kCyan;
  int hot_fg = kWhite;
  int lit_fg = kWhite, lit_bg = kRed;  // the highlighted item
  int lit_hot_fg = kWhite;             // its hot letter
  int marker_fg = kWhite;
  bool markers = true;  // a marker each side of the highlighted item, else spaces
};

struct NestedMenu {
  std::vector<NestedMenuList> menus;  // menus[0] is the top one
  int x = 3, y = 2;                   // the top menu's top left corner
  int style = 2;                      // window style of every list
  NestedMenuColours colours;
};

// Runs the menus from the top one: Up and Down (and the mouse moving up and down) move the
// highlight over the items, skipping dividers and wrapping; Home and End go to the first and
// last item; Enter, the left button or an item's hot letter (either case) chooses. An item that
// opens a menu opens it; any other item is passed to choose, and its list stays up. Escape or
// the right button closes the current list; closing the top one returns. Every list is a window,
// so the screen and the cursor come back as they were; the highlight starts on the first item
// each time a list opens.
void RunNestedMenu(const NestedMenu& menu, const std::function<void(int id)>& choose);

}  // namespace tw::toolkit
