#include "shell/launcher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/signals.h"
#include "shell/exit_handler.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"

namespace tw::shell {
namespace {

class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() : dir_(true) {
    const char* comspec = std::getenv("COMSPEC");
    if (comspec != nullptr) saved_comspec_ = comspec;
    unsetenv("COMSPEC");
    InstallSwapService();
  }
  ~LauncherTest() override {
    if (saved_comspec_.empty()) {
      unsetenv("COMSPEC");
    } else {
      setenv("COMSPEC", saved_comspec_.c_str(), 1);
    }
  }
  void Script(const std::string& name, const std::string& body) {
    dir_.Write(name, "#!/bin/sh\n" + body + "\n");
    chmod((dir_ / name).c_str(), 0755);
  }
  std::string Cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) != nullptr ? buf : "";
  }
  testing::TempDir dir_;
  testing::HeadlessPc pc_;
  std::string saved_comspec_;
};

TEST_F(LauncherTest, BothLaunchesRunTheCommandAndKeepTheDirectory) {
  std::string before = Cwd();
  PlainLaunch("mkdir sub && cd sub && echo plain > ../out");
  EXPECT_EQ(Cwd(), before) << "a command that changes directory does not move the caller";
  EXPECT_EQ(platform::ReadWholeFile("out"), "plain\n");
  SwappingLaunch("cd sub && echo swapped >> ../out");
  EXPECT_EQ(Cwd(), before);
  EXPECT_EQ(platform::ReadWholeFile("out"), "plain\nswapped\n");
  EXPECT_EQ(pc_.console().suspends(), 2) << "the terminal is handed over for each run";
  EXPECT_EQ(pc_.console().resumes(), 2);
}

TEST_F(LauncherTest, ProgramsInTheCurrentDirectoryAndDosNamesAreFound) {
  Script("medley", "echo \"medley $*\" > ran");
  PlainLaunch("medley.exe pic.pcx /F");
  EXPECT_EQ(platform::ReadWholeFile("ran"), "medley pic.pcx /F\n");
  Script("play", "echo play > ran");
  SwappingLaunch("PLAY.BAT");
  EXPECT_EQ(platform::ReadWholeFile("ran"), "play\n");
  LaunchPlan plan = PlanLaunch("nothere.exe x");
  EXPECT_EQ(plan.command, "nothere.exe x") << "a word that is found nowhere stays as written";
  EXPECT_EQ(plan.path_env.rfind(Cwd() + ":", 0), 0u) << "the current directory comes first on PATH";
  EXPECT_EQ(plan.interpreter, "/bin/sh");
  EXPECT_EQ(plan.switch_text, "-c");
}

TEST_F(LauncherTest, NamesInACommandReachTheShellInUtf8) {
  Script("show", "printf '%s|' \"$@\" > seen");
  struct Case {
    const char* command;  // as the kit holds it, in CP437
    const char* seen;     // the words the program got, in UTF-8
  } cases[] = {
      {"show caf\x82.snp", "caf\xC3\xA9.snp|"},
      {"show \x8E/\x94l.txt /F", "\xC3\x84/\xC3\xB6l.txt|/F|"},
      {"show caf\xC3\xA9.snp", "caf\xC3\xA9.snp|"},  // a name the system gave stays
      {"show  plain", "plain|"},
  };
  for (const Case& c : cases) {
    PlainLaunch(c.command);
    EXPECT_EQ(platform::ReadWholeFile("seen"), c.seen) << c.command;
  }
}

TEST_F(LauncherTest, ComspecNamesTheInterpreter) {
  Script("myshell", "echo \"$1|$2\" > seen");
  setenv("COMSPEC", (dir_ / "myshell").c_str(), 1);
  PlainLaunch("dir /w");
  EXPECT_EQ(platform::ReadWholeFile("seen"), "-c|dir /w\n");
}

TEST_F(LauncherTest, WhenSwappingCannotBePreparedThePlainLaunchRunsOnce) {
  int prepares = 0, runs = 0;
  InstallSwapHooks(SwapHooks{[&] {
                               ++prepares;
                               return false;
                             },
                             [&](const std::string&, const std::string&) {
                               ++runs;
                               return 0;
                             },
                             [] {}});
  SwappingLaunch("echo once >> count");
  EXPECT_EQ(prepares, 1);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(platform::ReadWholeFile("count"), "once\n");
  InstallSwapService();
}

// The interpreter reports a program it cannot start in its own words on the terminal the
// child had; the launch keeps that terminal until a key is pressed, then the caller carries on.
// A program that starts keeps the terminal for as long as it runs, and its own exit code is
// no reason to wait.
TEST_F(LauncherTest, AProgramThatCannotStartLeavesTheInterpretersMessageUntilAKey) {
  dir_.Write("plain.EXE", "not a program\n");
  std::filesystem::create_directory(dir_ / "folder.EXE");
  Script("fails", "exit 1");
  struct Case {
    const char* command;
    bool waits;
  };
  const Case kCases[] = {
      {"no-such-program-anywhere 2>/dev/null", true},
      {"./plain.EXE 2>/dev/null", true},
      {"./folder.EXE 2>/dev/null", true},
      {"./fails", false},
      {"exit 3", false},
      {"true", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    for (bool swapping : {false, true}) {
      testing::HeadlessPc pc;
      InstallSwapService();
      pc.Type("k");
      if (swapping) {
        SwappingLaunch(c.command);
      } else {
        PlainLaunch(c.command);
      }
      if (c.waits) {
        EXPECT_EQ(pc.console().suspended_waits(), std::vector<std::string>{kAfterFailedStart});
        EXPECT_EQ(pc.console().Pending(), 0u) << "the key was taken";
      } else {
        EXPECT_TRUE(pc.console().suspended_waits().empty());
        EXPECT_EQ(pc.console().Pending(), 1u);
        pc.console().ExpectUnreadKeys("k");  // no wait, so the key stays for the program
      }
      EXPECT_EQ(pc.console().resumes(), 1) << "the terminal is taken back after the wait";
    }
  }
  PlainLaunch("echo still > ok");
  EXPECT_EQ(platform::ReadWholeFile("ok"), "still\n");
}

// A headless console that answers, as a terminal would, whether the child left something on
// it, and counts the questions.
class OutputConsole : public platform::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  bool ChildLeftOutput() override {
    ++asked;
    return child_wrote;
  }
  bool child_wrote = false;
  int asked = 0;
};

// A program that ends with another status than 0 after writing to the terminal leaves its
// output there until a key; one that failed without a word, or succeeded, does not wait.
TEST_F(LauncherTest, AProgramThatFailsAfterWritingLeavesItsOutputUntilAKey) {
  struct Case {
    const char* command;
    bool wrote;  // what the terminal tells after the child
    bool waits;
  };
  const Case kCases[] = {
      {"echo File not found; exit 1", true, true},
      {"exit 2", true, true},
      {"exit 1", false, false},
      {"echo all well", true, false},
      {"true", false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    for (bool swapping : {false, true}) {
      platform::VirtualClock clock;
      OutputConsole console(clock);
      platform::Pc pc(console, clock);
      platform::PcScope scope(pc);
      console.child_wrote = c.wrote;
      console.Type("k");
      if (swapping) {
        SwappingLaunch(c.command);
      } else {
        PlainLaunch(c.command);
      }
      EXPECT_EQ(console.asked, std::string(c.command).find("exit") != std::string::npos ? 1 : 0)
          << "asked only after a failure";
      if (c.waits) {
        EXPECT_EQ(console.suspended_waits(), std::vector<std::string>{kAfterFailedStart});
        EXPECT_EQ(console.Pending(), 0u) << "the key was taken";
      } else {
        EXPECT_TRUE(console.suspended_waits().empty());
        EXPECT_EQ(console.Pending(), 1u);
      }
      EXPECT_EQ(console.suspends(), 1);
      EXPECT_EQ(console.resumes(), 1);
    }
  }
}

// A child run with the screen kept gets no terminal: the screen is shown as drawn and not
// handed over, the child reads nothing, and what it writes (both streams, whatever its status)
// is shown once it has ended, until a key.
TEST_F(LauncherTest, AKeptScreenChildWritesNothingOnTheScreenAndItsOutputIsShownAfter) {
  struct Case {
    const char* command;
    const char* shown;  // nullptr: nothing, no wait
  };
  const Case kCases[] = {
      {"echo out; echo err >&2", "out\nerr\n"},
      {"printf 'no line end'; exit 1", "no line end\n"},
      {"exit 1", nullptr},
      {"read line; echo \"[$line]\" > read", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    for (bool swapping : {false, true}) {
      platform::VirtualClock clock;
      OutputConsole console(clock);
      platform::Pc pc(console, clock);
      platform::PcScope scope(pc);
      pc.Screen().Put(5, 19, 'P', 0x4E);
      console.Type("k");
      if (swapping) {
        SwappingLaunch(c.command, ChildTerminal::kKeptScreen);
      } else {
        PlainLaunch(c.command, ChildTerminal::kKeptScreen);
      }
      EXPECT_EQ(console.Presented().Char(5, 19), 'P')
          << "the screen as drawn was shown before the child";
      EXPECT_EQ(console.asked, 0);
      if (c.shown != nullptr) {
        EXPECT_EQ(console.suspended_waits(),
                  std::vector<std::string>{c.shown + std::string(kAfterFailedStart)});
        EXPECT_EQ(console.suspends(), 1);
        EXPECT_EQ(console.resumes(), 1);
      } else {
        EXPECT_TRUE(console.suspended_waits().empty());
        EXPECT_EQ(console.suspends(), 0);
        EXPECT_EQ(console.resumes(), 0);
      }
    }
  }
  EXPECT_EQ(platform::ReadWholeFile("read"), "[]\n") << "the child's input is empty";
  SwappingLaunch("echo handed > over");
  EXPECT_EQ(pc_.console().suspends(), 1) << "the next launch hands the terminal over again";
}

// Puts the program's own signal handlers in place for a scope and the test runner's back.
class SignalHandlersScope {
 public:
  SignalHandlersScope() {
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], nullptr, &saved_[i]);
    platform::InstallSignalHandlers();
  }
  ~SignalHandlersScope() {
    for (size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
    platform::ClearSignalFlags();
  }
  SignalHandlersScope(const SignalHandlersScope&) = delete;
  SignalHandlersScope& operator=(const SignalHandlersScope&) = delete;

 private:
  static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
  std::array<struct sigaction, 3> saved_{};
};

// A signal sent to the program while a child runs: SIGTERM, from outside and to the program
// alone, takes the break path once the child has finished; SIGINT is what the terminal sends
// with the break key typed in the child, which is the child's business.
TEST_F(LauncherTest, ASigtermWhileAChildRunsBreaksOnceTheChildHasEnded) {
  SignalHandlersScope handlers;
  struct Case {
    const char* signal;
    bool breaks;
  };
  const Case kCases[] = {{"TERM", true}, {"INT", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.signal);
    for (bool swapping : {false, true}) {
      std::filesystem::remove("finished");
      // The command's shell is our child: $PPID is this program. The signal is pending here
      // before the child goes on, so it is seen however soon the child ends.
      const std::string command = std::string("kill -") + c.signal + " $PPID; echo yes > finished";
      auto launch = [&] {
        if (swapping) {
          SwappingLaunch(command);
        } else {
          PlainLaunch(command);
        }
      };
      if (c.breaks) {
        EXPECT_THROW(launch(), platform::BreakPressed);
      } else {
        EXPECT_NO_THROW(launch());
      }
      EXPECT_EQ(platform::ReadWholeFile("finished"), "yes\n") << "the child was not left to finish";
      EXPECT_NO_THROW(platform::CheckSignals()) << "the flag outlived the launch";
    }
  }
}

}  // namespace
}  // namespace tw::shell
