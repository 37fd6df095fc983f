/*
 * Loops over a utility's menu: draw the title screen, let the user pick, run the item's step, and
 * repeat until the menu is left.
 */
#include "shell/utility_menu.h"

#include "shell/prompts.h"
#include "toolkit/pick_list.h"

namespace tw::shell {

using namespace platform::colours;

void RunUtilityMenu(const UtilityMenu& menu) {
  std::vector<std::string> labels;
  for (const UtilityItem& item : menu.items) labels.push_back(item.label);
  toolkit::PickListSettings settings;
  settings.top = 7;
  // Kept outside the loop so the highlight survives from one showing to the next.
  toolkit::PickState state;
  for (;;) {
    DrawTitleScreen(kWhite, kBlue, menu.title);
    DrawTitleCaption(menu.caption);
    toolkit::PickResult pick = toolkit::PickList(labels, menu.width, settings, state);
    if (!pick.chosen || pick.index < 1) return;
    const UtilityItem& item = menu.items[static_cast<size_t>(pick.index - 1)];
    if (item.step) item.step();
    // Tested after the step, so the last item still does its work.
    if (pick.index == static_cast<int>(menu.items.size())) return;
  }
}

}  // namespace tw::shell
