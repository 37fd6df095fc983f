// The program host: the Pc on the console it is given, the services, and the ways out.
#include "shell/program_host.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/signals.h"
#include "support/scripted_console.h"
#include "toolkit/cursor.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::shell {
namespace {

class ProgramHostTest : public ::testing::Test {
 protected:
  ProgramHostTest() { platform::ClearSignalFlags(); }
  platform::VirtualClock clock_;
  testing::ScriptedConsole console_{clock_};
  ProgramHost host_{console_, clock_};
};

TEST_F(ProgramHostTest, ANormalEndClearsTheScreenAndShowsTheCursor) {
  int code = host_.Run([] {
    toolkit::SetTextColors(14, 4);
    toolkit::ClearScreen();
    toolkit::HideCursor();
    return 0;
  });
  EXPECT_EQ(code, 0);
  // The toolkit's exit routine: light grey on black, cleared, cursor back.
  EXPECT_EQ(host_.pc().Screen().Attr(40, 12), 0x07);
  EXPECT_TRUE(host_.pc().Cursor().visible);
}

TEST_F(ProgramHostTest, AnErrorEndsThroughTheHandlerWithExitCodeOne) {
  console_.Type("x");
  int code = host_.Run([]() -> int { throw platform::RunError(101, "book.exe"); });
  EXPECT_EQ(code, 1);
  EXPECT_NE(
      console_.Presented().Text(19).find("Abnormal exit: - Error: 101 - Disk write error (full?)"),
      std::string::npos);
}

TEST_F(ProgramHostTest, TheBreakKeyEndsTheProgram) {
  console_.Type("<Ctrl-c>x");
  EXPECT_EQ(host_.Run([] { return platform::ThePc().ReadKey(); }), 1);
  EXPECT_NE(console_.Presented().Text(19).find("BREAK Key pressed."), std::string::npos);
}

// Windows, pages, colours and the exit chain belong to the Pc: a program run on another host
// starts with none of what an earlier one left.
TEST_F(ProgramHostTest, EachHostStartsWithACleanToolkit) {
  host_.Run([] {
    toolkit::MakeWindow(10, 5, 30, 9, 15, 1, 2);
    toolkit::MakeWindow(12, 6, 28, 8, 15, 1, 2);
    toolkit::CreatePage(3, 25);
    toolkit::ActivatePage(3);
    toolkit::SetTextColors(14, 4);
    return 0;
  });
  platform::VirtualClock clock;
  testing::ScriptedConsole console(clock);
  ProgramHost next(console, clock);
  next.Run([&] {
    EXPECT_EQ(toolkit::WindowCount(), 0);
    EXPECT_EQ(toolkit::TextAttr(), 0x07);
    EXPECT_EQ(&toolkit::Target(), &next.pc().Screen()) << "writes go to the screen, not a page";
    return 0;
  });
}

}  // namespace
}  // namespace tw::shell
