#include "shell/launcher.h"

#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/files.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "shell/exit_handler.h"
#include "shell/prompts.h"
#include "toolkit/screen.h"

namespace tw::shell {
namespace {
// The launcher's hook slots and the swapping service's state, for the program on the current Pc.
struct SwapSlots {
  SwapHooks hooks;
  bool prepared = false;  // a store is ready for the next swapped run
};
SwapSlots& Slots() { return platform::ThePc().Local<SwapSlots>(); }

std::string CurrentDirectory() {
  char buf[4096];
  if (::getcwd(buf, sizeof buf) == nullptr) throw platform::RunError(3, "cannot read the current directory");
  return buf;
}

void ChangeBack(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) throw platform::RunError(3, "cannot return to " + dir);
}

bool IsRunnable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0 && !platform::IsDirectory(path); }

// Finds a program word the way the child's shell would, with PATH as given.
bool Findable(const std::string& word, const std::string& path_env) {
  if (word.find('/') != std::string::npos) return IsRunnable(word);
  size_t start = 0;
  while (start <= path_env.size()) {
    size_t colon = path_env.find(':', start);
    if (colon == std::string::npos) colon = path_env.size();
    std::string dir = path_env.substr(start, colon - start);
    if (dir.empty()) dir = ".";
    if (IsRunnable(dir + "/" + word)) return true;
    start = colon + 1;
  }
  return false;
}

// DOS command lines name programs as MEDLEY.EXE or play.bat; here programs have no extension.
std::string MapProgramWord(const std::string& word, const std::string& path_env) {
  std::string mapped = platform::FromDosName(word);
  if (Findable(mapped, path_env)) return mapped;
  size_t dot = mapped.rfind('.');
  if (dot != std::string::npos && mapped.find('/', dot) == std::string::npos) {
    std::string ext = mapped.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".exe" || ext == ".com" || ext == ".bat") {
      std::string bare = mapped.substr(0, dot);
      if (Findable(bare, path_env)) return bare;
      std::string lower = bare;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (Findable(lower, path_env)) return lower;
    }
  }
  return word;
}

// A break signal that came while a child ran ends the program now, with the caller's directory
// and the terminal back.
void BreakAfterChild() { platform::CheckSignals(); }

int RunSwappedHere(const std::string& interpreter, const std::string& command) {
  LaunchPlan plan = PlanLaunch(command);
  plan.interpreter = interpreter;
  return RunPlan(plan) < 0 ? 2 : 0;
}
}  // namespace

LaunchPlan PlanLaunch(const std::string& command_line) {
  LaunchPlan plan;
  const char* comspec = std::getenv("COMSPEC");
  plan.interpreter = comspec != nullptr && comspec[0] != '\0' ? comspec : "/bin/sh";
  plan.switch_text = "-c";
  std::string program_dir = platform::OwnExecutablePath();
  program_dir = program_dir.substr(0, program_dir.rfind('/'));
  const char* old_path = std::getenv("PATH");
  plan.path_env = CurrentDirectory() + ":" + program_dir + ":" + (old_path != nullptr ? old_path : "/usr/bin:/bin");
  size_t b = command_line.find_first_not_of(' ');
  if (b == std::string::npos) {
    plan.command = command_line;
    return plan;
  }
  size_t e = command_line.find(' ', b);
  if (e == std::string::npos) e = command_line.size();
  std::string word = command_line.substr(b, e - b);
  plan.command = command_line.substr(0, b) + MapProgramWord(word, plan.path_env) + command_line.substr(e);
  return plan;
}

int RunPlan(const LaunchPlan& plan) {
  platform::Pc* pc = platform::HavePc() ? &platform::ThePc() : nullptr;
  if (pc != nullptr) pc->console().Suspend();
  pid_t child = ::fork();
  if (child == 0) {
    ::setenv("PATH", plan.path_env.c_str(), 1);
    platform::ResetSignalsForChild();
    ::execl(plan.interpreter.c_str(), plan.interpreter.c_str(), plan.switch_text.c_str(), plan.command.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = -1;
  if (child > 0) {
    // The child owns the terminal: the break key typed there is its business, and the SIGINT
    // (or Ctrl-\'s SIGQUIT) the terminal sends the whole group with it is not ours. A SIGTERM is sent to us alone,
    // from outside: the child is left to finish, the flag stays raised, and the launch takes
    // the break path once the child has ended and the terminal is back (BreakAfterChild).
    struct sigaction ignore {}, old_int {}, old_quit {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int);
    sigaction(SIGQUIT, &ignore, &old_quit);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
  }
  const int code = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (pc != nullptr) {
    // The interpreter's own report of a program it could not start is on the terminal the
    // child had; it stays there until a key is pressed, or the menu would cover it at once.
    if (ChildDidNotStart(code)) pc->console().WaitKeyWhileSuspended(kAfterFailedStart);
    pc->console().Resume();
    pc->FlushKeyboard();
  }
  return code;
}

bool ChildDidNotStart(int exit_status) { return exit_status == 126 || exit_status == 127; }

void PlainLaunch(const std::string& command_line) {
  std::string dir = CurrentDirectory();
  RunPlan(PlanLaunch(command_line));
  ChangeBack(dir);
  BreakAfterChild();
}

void SwappingLaunch(const std::string& command_line) {
  std::string dir = CurrentDirectory();
  uint8_t attr = toolkit::TextAttr();
  // A copy: a hook may install others while it runs.
  const SwapHooks hooks = Slots().hooks;
  if (hooks.prepare && hooks.run && hooks.prepare()) {
    LaunchPlan plan = PlanLaunch(command_line);
    hooks.run(plan.interpreter, command_line);
    if (hooks.release) hooks.release();
  } else {
    PlainLaunch(command_line);
  }
  toolkit::SetTextAttr(attr);
  ChangeBack(dir);
  BreakAfterChild();
}

void InstallSwapHooks(SwapHooks hooks) { Slots().hooks = std::move(hooks); }

void InstallSwapService() {
  // Nothing is moved out of memory here, so a store is always "ready" and never outlives a run.
  Slots().prepared = false;
  InstallSwapHooks(SwapHooks{
      [] {
        bool& prepared = Slots().prepared;
        if (prepared) return false;
        prepared = true;
        return true;
      },
      RunSwappedHere,
      [] { Slots().prepared = false; },
  });
  TheExitChain().Install([](int) {
    Slots().prepared = false;
    return -1;
  });
}

}  // namespace tw::shell
