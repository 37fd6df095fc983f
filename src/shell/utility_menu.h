#pragma once
// The menu every utility of the kit (font viewer, music editor, WAV converter, hypertext
// utility) runs: its title screen, then its items in a pick list, each choice's step in turn.
#include <functional>
#include <string>
#include <vector>

namespace tw::shell {

struct UtilityItem {
  std::string label;
  std::function<void()> step;  // empty: the item goes straight back to the menu
};

struct UtilityMenu {
  std::string title;  // on the title screen, white on blue, drawn again before every showing
  int width = 0;      // the text width of an item in the pick list
  // The last item leaves the menu, after its step when it has one.
  std::vector<UtilityItem> items;
  std::string caption = {};  // in the title box's bottom line (the file worked on); may be empty
};

// Shows the menu until its last item is chosen; Escape or the right mouse button leaves at
// once, without the last item's step. The highlight starts on the first item and stays where
// it was from one choice to the next.
void RunUtilityMenu(const UtilityMenu& menu);

}  // namespace tw::shell
