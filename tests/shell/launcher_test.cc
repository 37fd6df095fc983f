#include "shell/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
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

TEST_F(LauncherTest, AMissingProgramIsTheShellsBusinessAndTheCallerCarriesOn) {
  SwappingLaunch("no-such-program-anywhere 2>/dev/null");
  PlainLaunch("echo still > ok");
  EXPECT_EQ(platform::ReadWholeFile("ok"), "still\n");
}

}  // namespace
}  // namespace tw::shell
