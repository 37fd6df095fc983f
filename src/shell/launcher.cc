#include "shell/launcher.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/cp437.h"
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
  // How the child of the swapped run under way has the terminal; the hook's run takes only
  // the interpreter and the command line.
  ChildTerminal terminal = ChildTerminal::kHandedOver;
};
SwapSlots& Slots() { return platform::ThePc().Local<SwapSlots>(); }

std::string CurrentDirectory() {
  char buf[4096];
  if (::getcwd(buf, sizeof buf) == nullptr)
    throw platform::RunError(3, "cannot read the current directory");
  return buf;
}

void ChangeBack(const std::string& dir) {
  if (::chdir(dir.c_str()) != 0) throw platform::RunError(3, "cannot return to " + dir);
}

bool IsRunnable(const std::string& path) {
  return ::access(path.c_str(), X_OK) == 0 && !platform::IsDirectory(path);
}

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
    ext = platform::LowerInLocale(ext);
    if (ext == ".exe" || ext == ".com" || ext == ".bat") {
      std::string bare = mapped.substr(0, dot);
      if (Findable(bare, path_env)) return bare;
      std::string lower = platform::LowerInLocale(bare);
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
  plan.terminal = Slots().terminal;
  return RunPlan(plan) < 0 ? 2 : 0;
}

// The child's side of a launch, after fork: never returns.
[[noreturn]] void StartChild(const LaunchPlan& plan) {
  ::setenv("PATH", plan.path_env.c_str(), 1);
  platform::ResetSignalsForChild();
  ::execl(plan.interpreter.c_str(), plan.interpreter.c_str(), plan.switch_text.c_str(),
          plan.command.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

// The child owns the terminal while it runs: the break key typed there is its business, and
// the SIGINT (or Ctrl-\'s SIGQUIT) the terminal sends the whole group with it is not ours. A
// SIGTERM is sent to us alone, from outside: the child is left to finish, the flag stays raised,
// and the launch takes the break path once the child has ended and the terminal is back
// (BreakAfterChild).
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreInterrupts() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction old_int_ {
  }, old_quit_{};
};

int ExitCode(pid_t child, int status) {
  return child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a kept-screen child wrote, as much as a screen of text can show: the end of it.
constexpr size_t kKeptOutputBytes = 16 * 1024;

void Keep(std::string& output, const char* bytes, size_t n) {
  output.append(bytes, n);
  if (output.size() > 2 * kKeptOutputBytes) output.erase(0, output.size() - kKeptOutputBytes);
}

// Runs a child that does not use the terminal: the screen stays as drawn, the child reads
// from /dev/null and writes into a pipe read here while it runs. Its output is shown once it
// has ended; a program it left running in the background and that still holds the pipe is not
// waited for.
int RunKeepingScreen(const LaunchPlan& plan, platform::Pc* pc) {
  if (pc != nullptr) pc->Present();
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0)
    throw platform::RunError(4, "cannot make a pipe for " + plan.command);
  pid_t child = ::fork();
  if (child == 0) {
    int none = ::open("/dev/null", O_RDONLY);
    if (none < 0 || ::dup2(none, STDIN_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 ||
        ::dup2(out[1], STDERR_FILENO) < 0) {
      ::_exit(127);
    }
    StartChild(plan);
  }
  ::close(out[1]);
  std::string output;
  int status = -1;
  if (child > 0) {
    IgnoreInterrupts ignore;
    bool pipe_open = true;
    for (;;) {
      pid_t r = ::waitpid(child, &status, pipe_open ? WNOHANG : 0);
      if (r == child) break;
      if (r < 0) {
        if (errno == EINTR) continue;
        status = -1;
        break;
      }
      if (!pipe_open) continue;
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t got = ::read(out[0], buf, sizeof buf);
      if (got > 0) {
        Keep(output, buf, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        pipe_open = false;
      }
    }
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) > 0;)
      Keep(output, buf, static_cast<size_t>(got));
  }
  ::close(out[0]);
  if (output.size() > kKeptOutputBytes) output.erase(0, output.size() - kKeptOutputBytes);
  if (pc != nullptr) {
    if (!output.empty()) {
      if (output.back() != '\n') output += '\n';
      pc->console().Suspend();
      pc->console().WaitKeyWhileSuspended(output + kAfterFailedStart);
      pc->console().Resume();
    }
    // Keys typed while the child ran were typed at a screen that did not answer them.
    pc->FlushKeyboard();
  } else if (!output.empty()) {
    // Without a screen the output goes where this program's own messages go.
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, output.data(), output.size());
  }
  return ExitCode(child, status);
}
}  // namespace

namespace {
// A command line as the shell gets it. Inside the kit it is CP437 (typed, or read from a book
// or a hypertext file); the file names in it are UTF-8 on disk, so each word goes over as a
// name does. A word that is already UTF-8 (a path the system gave) stays as it is.
std::string CommandInLocale(std::string_view command_line) {
  std::string out;
  size_t i = 0;
  while (i < command_line.size()) {
    size_t end = command_line.find(' ', i);
    if (end == std::string_view::npos) end = command_line.size();
    out += platform::Cp437NameToUtf8(command_line.substr(i, end - i));
    if (end < command_line.size()) out += ' ';
    i = end + 1;
  }
  return out;
}
}  // namespace

LaunchPlan PlanLaunch(const std::string& cp437_command_line) {
  const std::string command_line = CommandInLocale(cp437_command_line);
  LaunchPlan plan;
  const char* comspec = std::getenv("COMSPEC");
  plan.interpreter = comspec != nullptr && comspec[0] != '\0' ? comspec : "/bin/sh";
  plan.switch_text = "-c";
  const std::string program_dir = platform::DirectoryOf(platform::OwnExecutablePath());
  const char* old_path = std::getenv("PATH");
  plan.path_env = CurrentDirectory() + ":" + program_dir + ":" +
                  (old_path != nullptr ? old_path : "/usr/bin:/bin");
  size_t b = command_line.find_first_not_of(' ');
  if (b == std::string::npos) {
    plan.command = command_line;
    return plan;
  }
  size_t e = command_line.find(' ', b);
  if (e == std::string::npos) e = command_line.size();
  std::string word = command_line.substr(b, e - b);
  plan.command =
      command_line.substr(0, b) + MapProgramWord(word, plan.path_env) + command_line.substr(e);
  return plan;
}

int RunPlan(const LaunchPlan& plan) {
  platform::Pc* pc = platform::HavePc() ? &platform::ThePc() : nullptr;
  if (plan.terminal == ChildTerminal::kKeptScreen) return RunKeepingScreen(plan, pc);
  if (pc != nullptr) pc->console().Suspend();
  pid_t child = ::fork();
  if (child == 0) StartChild(plan);
  int status = -1;
  if (child > 0) {
    IgnoreInterrupts ignore;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  const int code = ExitCode(child, status);
  if (pc != nullptr) {
    // The interpreter's report of a program it could not start, or what a program that failed
    // wrote, is on the terminal the child had; it stays there until a key is pressed, or the
    // screen would cover it at once. A program that failed without a word, or that put back
    // the terminal as it found it, leaves nothing to read and nothing to wait for.
    if (ChildDidNotStart(code) || (code != 0 && pc->console().ChildLeftOutput())) {
      pc->console().WaitKeyWhileSuspended(kAfterFailedStart);
    }
    pc->console().Resume();
    pc->FlushKeyboard();
  }
  return code;
}

bool ChildDidNotStart(int exit_status) { return exit_status == 126 || exit_status == 127; }

void PlainLaunch(const std::string& command_line, ChildTerminal terminal) {
  std::string dir = CurrentDirectory();
  LaunchPlan plan = PlanLaunch(command_line);
  plan.terminal = terminal;
  RunPlan(plan);
  ChangeBack(dir);
  BreakAfterChild();
}

void SwappingLaunch(const std::string& command_line, ChildTerminal terminal) {
  std::string dir = CurrentDirectory();
  uint8_t attr = toolkit::TextAttr();
  // A copy: a hook may install others while it runs.
  const SwapHooks hooks = Slots().hooks;
  if (hooks.prepare && hooks.run && hooks.prepare()) {
    LaunchPlan plan = PlanLaunch(command_line);
    Slots().terminal = terminal;
    try {
      hooks.run(plan.interpreter, command_line);
    } catch (...) {
      Slots().terminal = ChildTerminal::kHandedOver;
      throw;
    }
    Slots().terminal = ChildTerminal::kHandedOver;
    if (hooks.release) hooks.release();
  } else {
    PlainLaunch(command_line, terminal);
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
