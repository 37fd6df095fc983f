/*
 * Checks how the end of a program becomes an exit code and a line on the screen. The first tests
 * take the parts alone: the texts for error codes, the report line with its length limit, and the
 * chain of exit routines. The fixture then installs the real handler, and each body given to
 * RunInsidePc returns or throws, after which the code, the presented screen and the keys left over
 * are compared. Keys must be queued before the run, because the message box waits for one inside
 * it. The break flags do not belong to a HeadlessPc, so the break test clears them itself.
 */
#include "shell/exit_handler.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/files.h"
#include "platform/signals.h"
#include "support/headless_pc.h"

namespace tw::shell {
namespace {

TEST(ErrorText, Table) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{0, "OK"},
               {1, "Invalid function number"},
               {2, "File not found"},
               {3, "Path not found"},
               {5, "Access denied"},
               {8, "Not enough memory"},
               {10, "Invalid DOS environment"},
               {14, "Unknown Error Condition"},
               {15, "Invalid Drive Specificiation"},
               {18, "No more files"},
               {19, "Unknown Error Condition"},
               {100, "Disk read error (end of file?)"},
               {101, "Disk write error (full?)"},
               {106, "Invalid numeric format"},
               {150, "Disk is write protected"},
               {159, "Unknown Error Condition"},
               {162, "Hardware failure"},
               {200, "Division by zero"},
               {207, "Invalid floating point operation"},
               {214, "Collection overflow error"},
               {215, "Unknown Error Condition"}};
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

// Code 255 has a form of its own, without number or table text. The full line for 207 would be 62
// characters long, so the cut drops the final "on" of "operation".
TEST(AbnormalExitLine, FormsAndTheSixtyCharacterCut) {
  EXPECT_EQ(AbnormalExitLine(2), "Abnormal exit: - Error: 2 - File not found");
  EXPECT_EQ(AbnormalExitLine(14), "Abnormal exit: - Error: 14 - Unknown Error Condition");
  EXPECT_EQ(AbnormalExitLine(10), "Abnormal exit: - Error: 10 - Invalid DOS environment");
  EXPECT_EQ(AbnormalExitLine(255), "Abnormal exit: - BREAK Key pressed.");
  std::string cut = AbnormalExitLine(207);
  EXPECT_EQ(cut.size(), 60u);
  EXPECT_EQ(cut, "Abnormal exit: - Error: 207 - Invalid floating point operati");
}

TEST(ExitChain, RunsNewestFirstAndStopsWhereARoutineEndsTheProgram) {
  std::vector<std::string> order;
  ExitChain chain;
  chain.Install([&](int) {
    order.push_back("toolkit");
    return -1;
  });
  // A routine returns -1 to let the chain go on; another value ends it and becomes the result.
  // This one passes code 0 along and turns 2 into 1, so "toolkit", installed earlier, is not
  // reached.
  chain.Install([&](int code) {
    order.push_back("errors");
    return code == 0 ? -1 : 1;
  });
  chain.Install([&](int) {
    order.push_back("swap");
    return -1;
  });
  EXPECT_EQ(chain.Run(0), 0);
  EXPECT_EQ(order, (std::vector<std::string>{"swap", "errors", "toolkit"}));
  order.clear();
  EXPECT_EQ(chain.Run(2), 1);
  EXPECT_EQ(order, (std::vector<std::string>{"swap", "errors"}))
      << "routines before the handler do not run";
}

// The program's ways out, through the real handler and the headless screen.
class ProgramEndTest : public ::testing::Test {
 protected:
  // Runs after pc_ has been constructed, so the handler is installed with the headless machine
  // already in place.
  void SetUp() override { InstallExitHandler(); }
  testing::HeadlessPc pc_;
};

TEST_F(ProgramEndTest, RunErrorShowsItsLineAndEndsWithOne) {
  pc_.Type("x");
  int code = RunInsidePc([]() -> int { throw platform::RunError(2, "chapter.txt"); });
  EXPECT_EQ(code, 1);
  // The message box was shown on rows 18-20 and waited for the key; the window is gone again.
  EXPECT_EQ(pc_.console().Pending(), 0u);
  EXPECT_NE(pc_.console().Presented().Text(19).find("Abnormal exit: - Error: 2 - File not found"),
            std::string::npos);
}

TEST_F(ProgramEndTest, BreakIsReportedAndOnlyATypedOneWaitsForAKey) {
  struct Case {
    const char* what;
    bool by_signal;
    size_t keys_left;  // of the one key typed after the break
  };
  const Case cases[] = {
      {"Ctrl-C typed at the keyboard waits for a key", false, 0},
      {"a signal from outside ends without waiting", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ClearSignalFlags();
    // A new machine for each case starts with no presented screen and no keys from the case
    // before; the handler is installed again after it.
    testing::HeadlessPc pc;
    InstallExitHandler();
    // Ctrl-C ends the ReadKey below and the x answers the message box, so nothing is left. With a
    // signal there is no wait, and the x stays in the queue.
    pc.Type(c.by_signal ? "x" : "<Ctrl-C>x");
    if (c.by_signal) pc.console().ExpectUnreadKeys("x");
    int code = RunInsidePc([&]() -> int {
      // The flag is raised before ReadKey is called, so the break is taken there and the x is not
      // read.
      if (c.by_signal) platform::RaiseBreakFlag();
      platform::ThePc().ReadKey();
      return 0;
    });
    EXPECT_EQ(code, 1);
    EXPECT_NE(pc.console().Presented().Text(19).find("Abnormal exit: - BREAK Key pressed."),
              std::string::npos);
    EXPECT_EQ(pc.console().Pending(), c.keys_left);
    EXPECT_EQ(platform::EndingBySignal(), c.by_signal);
  }
  // The last case ends by signal, which leaves the flag up for whatever test runs next.
  platform::ClearSignalFlags();
}

TEST_F(ProgramEndTest, NormalEndShowsNothingAndQuietEndKeepsItsCode) {
  EXPECT_EQ(RunInsidePc([] { return 0; }), 0);
  EXPECT_EQ(pc_.console().presents(), 0);
  // The count of presents belongs to pc_ and runs on from the normal end above, so 0 here covers
  // both ends.
  EXPECT_EQ(RunInsidePc([]() -> int { throw ProgramEnd{0, true, 1}; }), 1);
  EXPECT_EQ(pc_.console().presents(), 0) << "a quiet end shows no error line";
  EXPECT_EQ(RunInsidePc([]() -> int { throw platform::TerminalLost(); }), 1);
}

}  // namespace
}  // namespace tw::shell

namespace tw::shell {
namespace {

TEST_F(ProgramEndTest, CtrlCIsTheBreakKeyUnlessAScreenTakesIt) {
  // The x closes the message box, so the second Ctrl-c is read from an empty queue. With breaks
  // off, ReadKey hands it back as control code 3.
  pc_.Type("<Ctrl-c>x");
  EXPECT_EQ(RunInsidePc([] { return platform::ThePc().ReadKey(); }), 1);
  EXPECT_NE(pc_.console().Presented().Text(19).find("Abnormal exit: - BREAK Key pressed."),
            std::string::npos);
  pc_.pc().set_ctrl_c_breaks(false);
  pc_.Type("<Ctrl-c>");
  EXPECT_EQ(pc_.pc().ReadKey(), 3);
}

}  // namespace
}  // namespace tw::shell
