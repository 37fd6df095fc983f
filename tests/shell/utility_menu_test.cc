// The utilities' menu loop: steps run in turn under a title screen drawn again each time, the
// highlight kept between choices, the last item and Escape as the two ways out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/utility_menu.h"
#include "support/headless_pc.h"
#include "toolkit/screen.h"

namespace tw::shell {
namespace {

using Steps = std::vector<std::string>;

class UtilityMenuTest : public ::testing::Test {
 protected:
  UtilityMenu Menu() {
    return {"* * *  TEST  UTILITY  * * *",
            12,
            {{"Alpha", [this] { Ran("alpha"); }},
             {"Beta", [this] { Ran("beta"); }},
             {"Gamma", nullptr},
             {"Return", [this] { Ran("return"); }}}};
  }
  void Ran(const std::string& step) {
    ran_.push_back(step);
    // What the menu's screen showed under the step, before the step draws its own.
    titles_.push_back(pc_.Row(2).find("TEST  UTILITY") != std::string::npos);
    toolkit::SetTextColors(7, 0);
    toolkit::ClearScreen();
  }
  Steps ran_;
  std::vector<bool> titles_;
  testing::HeadlessPc pc_;
};

TEST_F(UtilityMenuTest, StepsRunUntilTheLastItemOrEscape) {
  struct Case {
    const char* keys;
    Steps ran;
  };
  const Case cases[] = {
      {"<End><Enter>", {"return"}},
      {"<Esc>", {}},
      {"<RightButton>", {}},
      // The highlight stays on the item chosen: Enter again runs it again.
      {"<Down><Enter><Enter><Esc>", {"beta", "beta"}},
      // An item without a step comes straight back, still highlighted.
      {"<Down><Down><Enter><Up><Enter><Down><Down><Enter>", {"beta", "return"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ran_.clear();
    pc_.Type(c.keys);
    RunUtilityMenu(Menu());
    EXPECT_EQ(ran_, c.ran);
    EXPECT_EQ(pc_.console().Pending(), 0u);
  }
  // Every run starts on the first item.
  ran_.clear();
  pc_.Type("<Enter><Esc>");
  RunUtilityMenu(Menu());
  EXPECT_EQ(ran_, Steps{"alpha"});
}

TEST_F(UtilityMenuTest, TheTitleScreenIsDrawnAgainAfterEveryStep) {
  // Each step clears the screen; the next one still finds the title the menu stood on.
  pc_.Type("<Enter><Down><Enter><End><Enter>");
  RunUtilityMenu(Menu());
  EXPECT_EQ(ran_, (Steps{"alpha", "beta", "return"}));
  EXPECT_EQ(titles_, (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace tw::shell
