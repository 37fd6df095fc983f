// The break key in the waits that end on a key or after a time (the self-check box, the logo,
// the splash, the colour chart): Ctrl-C typed there, or a break signal while they wait, ends
// the program as at a menu, however long the wait still had to run.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/signals.h"
#include "shell/prompts.h"
#include "shell/self_check.h"
#include "shell/startup.h"
#include "support/headless_pc.h"
#include "support/sealed_file.h"
#include "support/temp_dir.h"

namespace tw::shell {
namespace {

class TimedWaitTest : public ::testing::Test {
 protected:
  TimedWaitTest() {
    testing::WriteSealedFile(sealed_, 2000);
    std::string bytes = testing::SealedBytes(2000);
    bytes[0] = 'X';
    temp_.Write("damaged", bytes);
  }
  ~TimedWaitTest() override { platform::ClearSignalFlags(); }

  testing::TempDir temp_;
  const std::string sealed_ = temp_ / "tomewise";
  const std::string damaged_ = temp_ / "damaged";
};

struct WaitCase {
  const char* what;
  // Keys that end the waits before this one (one key ends one wait).
  const char* keys_before;
  std::function<void()> run;
  // A moment (virtual ms; the clock starts at 1000) well inside this wait, when the break
  // comes.
  uint64_t inside_ms;
  // Where the screen shows that wait: a row and the text on it.
  int row;
  const char* shown;
};

TEST_F(TimedWaitTest, TheBreakKeyAndTheBreakSignalEndEveryTimedWait) {
  const KitOptions kit{sealed_, {"Main Menu", {{"Quit", 'Q', nullptr}}, 1}};
  const WaitCase kCases[] = {
      {"the self-check box", "", [&] { SelfCheck(sealed_, false); }, 1500, 11,
       "Performing Virus check on "},
      {"the failure box", "", [&] { SelfCheck(damaged_, true); }, 5000, 10,
       " has failed the self-verification"},
      {"the logo", "12", [&] { RunKit(kit); }, 3000, 17, "Maplecrest Software"},
      {"the splash", "123", [&] { RunKit(kit); }, 5000, 21, "tm"},
      {"the colour chart", "", [] { ShowColorChart(); }, 30000, 24, "  Press any key  "},
  };
  enum class How { kCtrlCTyped, kSignal };
  for (const WaitCase& c : kCases) {
    for (How how : {How::kCtrlCTyped, How::kSignal}) {
      SCOPED_TRACE(std::string(c.what) +
                   (how == How::kCtrlCTyped ? ", Ctrl-C typed" : ", SIGTERM"));
      testing::HeadlessPc pc;
      pc.Type(c.keys_before);
      pc.At(c.inside_ms, [&pc, how] {
        if (how == How::kCtrlCTyped) {
          pc.Type("<Ctrl-C>");
        } else {
          platform::RaiseBreakFlag();
        }
      });
      EXPECT_THROW(c.run(), platform::BreakPressed);
      const platform::VideoMemory& shown = pc.console().Presented();
      EXPECT_NE(shown.Text(c.row).find(c.shown), std::string::npos) << "the break came elsewhere:\n"
                                                                    << pc.Dump();
      EXPECT_LT(pc.clock().Millis(), c.inside_ms + 100) << "the wait ran on after the break";
      EXPECT_EQ(pc.console().Pending(), 0u) << "the break key was taken";
      platform::ClearSignalFlags();
    }
  }
}

TEST_F(TimedWaitTest, AScreenThatTakesCtrlCAsItsOwnSeesItEndTheWaitLikeAnyKey) {
  testing::HeadlessPc pc;
  pc.pc().set_ctrl_c_breaks(false);
  pc.Type("<Ctrl-C>");
  uint64_t start = pc.clock().Millis();
  ShowColorChart();
  EXPECT_EQ(pc.console().Pending(), 0u) << "the key ended the wait";
  EXPECT_LT(pc.clock().Millis() - start, 1000u);
  EXPECT_EQ(pc.Row(24).find("Press any key"), std::string::npos) << "the chart closed";
}

}  // namespace
}  // namespace tw::shell
