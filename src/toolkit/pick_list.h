#pragma once
// The pick list: strings in a framed box that scrolls when they do not all fit.
//
// Geometry, for a text width w: the box is w + 6 columns wide (frame, three columns before
// the text, one after it). A row reads three spaces, the text in w columns and a space; the
// highlighted row reads character 16, two spaces, the text, character 17 (spaces when markers
// are off). At most visible_rows items show; the box's bottom row is top + rows + 1 and never
// below row 25. While items are hidden above, an up arrow (24) replaces the right border on
// the first inner row; while items are hidden below, a down arrow (25) on the last one.
//
// Keys: Up and Down move by one (wrapping as the wrap rule says); mouse movement up and down
// moves by one and never wraps; PgUp and PgDn move the highlight and the visible part by a
// page, stopping at the ends; Home and End; a letter moves to the next matching item after
// the highlighted one (wrapping); Enter or the left button chooses; Escape or the right
// button leaves without a choice. The mouse wheel moves by one a notch, as the mouse does.
// With pager keys, as a pager has them: Space is PgDn, ] and [ move by one without wrapping,
// and q leaves like Escape where no item has it for its letter.
#include <string>
#include <vector>

#include "platform/colours.h"

namespace tw::toolkit {

using namespace platform::colours;

enum class PickWrap {
  kNever,
  kAlways,
  kWhenAllVisible,  // wrap only when every item is on show at once
};

enum class PickLetters {
  kNone,         // letters do nothing
  kHotLetter,    // an item's hot letter is its first capital A-Z, drawn in hot_fg
  kFirstLetter,  // the first character of the item, in either case
};

struct PickListSettings {
  int left = 0;  // the box's left column; 0 centres it: (80 - box width) / 2
  int top = 7;
  int visible_rows = 10;
  int box_style = 1;  // box styles of screen.h
  int border_fg = kYellow, border_bg = kBlue;
  int item_fg = kLightGray, item_bg = kBlue;
  int hilite_fg = kWhite, hilite_bg = kRed;
  int hot_fg = kWhite;
  bool markers = true;
  PickWrap wrap = PickWrap::kWhenAllVisible;
  PickLetters letters = PickLetters::kHotLetter;
  std::string title;            // centred on the top border when not empty
  bool keep_on_screen = false;  // leave the list drawn (no saved window) when it returns
  bool pager_keys = false;      // Space, ] and [, and q where it is free (see above)
  // Other keys that end the list without a choice, as Escape does; the result's key says which.
  std::vector<int> end_keys;
};

// The highlighted item and the first visible one, both from 1; passed in and handed back so
// a list shown again looks as it was left.
struct PickState {
  int highlight = 1;
  int first_visible = 1;
};

struct PickResult {
  int index = 0;        // the highlighted item (from 1) when the list ended; 0 for an empty list
  int key = 0;          // the key that ended it: Enter, Escape, a mouse button or an end key
  bool chosen = false;  // Enter or the left button
};

PickResult PickList(const std::vector<std::string>& items, int width,
                    const PickListSettings& settings, PickState& state);
// The same with a fresh state (first item highlighted).
PickResult PickList(const std::vector<std::string>& items, int width,
                    const PickListSettings& settings);

}  // namespace tw::toolkit
