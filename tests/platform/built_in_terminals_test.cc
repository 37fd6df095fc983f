/*
 * Checks the terminal descriptions the program carries: which one a TERM value is matched to, that
 * their bytes are compiled terminfo entries, that curses can read them from a directory made for
 * the purpose, and when the system's own entry is preferred. The cases are tables run in loops,
 * each traced by its terminal name or setting. Environment variables and curses' current terminal
 * belong to the whole process, so a case that changes them puts them back before the next one
 * runs.
 */
#include "platform/built_in_terminals.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/terminal_console.h"

namespace tw::platform {
namespace {

// Sets (or, with nullptr, removes) an environment variable for a test and puts back what was
// there.
class ScopedEnv {
 public:
  // The old value is copied before the change because setenv and unsetenv may invalidate the
  // pointer getenv returned. A variable that was unset leaves old_ empty, which the destructor
  // tells apart from one set to "".
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Just the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling symbolic link left at the path still counts as
  // existing.
  return ::lstat(path.c_str(), &st) == 0;
}

// A family name must be the whole name or be followed by a separator: "screen.linux" gives
// "screen", while "screenful" gives nothing. An exact match comes before the family, so "xterm"
// stays itself although "xterm-16color" goes to "xterm-256color".
TEST(ClosestBuiltInTerminal, ChoosesByTheFamilyTheTerminalNamesItselfAfter) {
  const struct {
    const char* term;
    const char* closest;  // "" for none
  } kCases[] = {
      // The six carried, as themselves.
      {"xterm", "xterm"},
      {"xterm-256color", "xterm-256color"},
      {"screen", "screen"},
      {"tmux-256color", "tmux-256color"},
      {"linux", "linux"},
      {"vt100", "vt100"},
      // xterm's variants and the terminals whose descriptions are xterm's with additions.
      {"xterm-kitty", "xterm-256color"},
      {"xterm-ghostty", "xterm-256color"},
      {"xterm-direct", "xterm-256color"},
      {"xterm-16color", "xterm-256color"},
      {"foot", "xterm-256color"},
      {"foot-extra", "xterm-256color"},
      {"kitty", "xterm-256color"},
      {"alacritty", "xterm-256color"},
      {"wezterm", "xterm-256color"},
      {"contour", "xterm-256color"},
      {"gnome-256color", "xterm-256color"},
      {"konsole-direct", "xterm-256color"},
      {"vte-256color", "xterm-256color"},
      // GNU screen's and tmux's own names.
      {"screen.xterm-256color", "screen"},
      {"screen.linux", "screen"},
      {"screen-256color", "screen"},
      {"tmux", "tmux-256color"},
      {"tmux-direct", "tmux-256color"},
      // The Linux console's variants.
      {"linux-16color", "linux"},
      {"linux-basic", "linux"},
      // DEC's VT100 and VT200 series.
      {"vt102", "vt100"},
      {"vt220", "vt100"},
      {"vt220-8bit", "vt100"},
      {"vt100-am", "vt100"},
      // Anything else stays unknown: other families, and names that only begin like one.
      {"", ""},
      {"dumb", ""},
      {"ansi", ""},
      {"rxvt-unicode-256color", ""},
      {"st-256color", ""},
      {"putty", ""},
      {"vt52", ""},
      {"vt320", ""},
      {"vt1000", ""},
      {"xtermish", ""},
      {"screenful", ""},
      {"linuxconsole", ""},
      {"tmuxinator", ""},
      {"XTERM", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.term);
    EXPECT_EQ(ClosestBuiltInTerminal(c.term), c.closest);
  }
}

TEST(BuiltInTerminals, AreTheSixCompiledEntries) {
  std::vector<std::string> names;
  for (const BuiltInTerminal& terminal : BuiltInTerminals()) {
    names.emplace_back(terminal.name);
    SCOPED_TRACE(names.back());
    // A compiled entry: its magic number (16-bit numbers, or 32-bit as for 256 colours), then,
    // after the header, the entry's names, its own first.
    ASSERT_GT(terminal.entry.size(), 12u + terminal.name.size());
    // The number is stored low byte first: 1A 01 reads as octal 0432, and 1E 02 as octal 01036.
    const int magic = terminal.entry[0] | terminal.entry[1] << 8;
    EXPECT_TRUE(magic == 0432 || magic == 01036) << magic;
    // One byte more than the name is taken, so the "|" after it is compared too and "xterm" cannot
    // pass on the entry of "xterm-256color". The size check above keeps this read inside the
    // entry.
    const std::string names_field(reinterpret_cast<const char*>(terminal.entry.data()) + 12,
                                  terminal.name.size() + 1);
    EXPECT_EQ(names_field, std::string(terminal.name) + "|");
    // Addresses are compared: the look-up must return the listed element itself, not an equal
    // copy.
    EXPECT_EQ(FindBuiltInTerminal(terminal.name), &terminal);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"xterm", "xterm-256color", "screen", "tmux-256color",
                                             "linux", "vt100"}));
  EXPECT_EQ(FindBuiltInTerminal("xterm-kitty"), nullptr);
}

// Each entry as curses reads it, from a directory it alone is in, under a name no system's
// terminfo has: what is read is the carried entry and nothing else.
TEST(BuiltInTerminals, CursesReadsEachFromItsDirectory) {
  const struct {
    const char* name;
    // -1 is what tigetnum returns when the entry has no such number, as for the colourless vt100.
    int colours;
    bool mouse;
  } kCases[] = {{"xterm", 8, true},  {"xterm-256color", 256, true},
                {"screen", 8, true}, {"tmux-256color", 256, true},
                {"linux", 8, true},  {"vt100", -1, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const BuiltInTerminal* terminal = FindBuiltInTerminal(c.name);
    ASSERT_NE(terminal, nullptr);
    const std::string probe_name = std::string("zz-tomewise-probe-") + c.name;
    BuiltInTerminfoDirectory dir({probe_name, terminal->entry});
    // Declared after dir, so TERMINFO is restored before the directory it names is removed.
    ScopedEnv terminfo("TERMINFO", dir.path().c_str());
    const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int lookup = 0;
    // With a place for the error code, setupterm returns its failure; given a null pointer it
    // would print a message and exit the whole test program.
    ASSERT_EQ(setupterm(probe_name.c_str(), fd, &lookup), OK) << lookup;
    auto has = [](const char* cap) {
      const char* s = tigetstr(cap);
      // tigetstr returns null for an absent capability and -1 for a name that is no string
      // capability; both count as not having it.
      return s != nullptr && s != reinterpret_cast<const char*>(-1);
    };
    EXPECT_TRUE(has("cup"));
    EXPECT_TRUE(has("kcud1"));  // keys as curses decodes them
    EXPECT_TRUE(has("kf10"));
    EXPECT_EQ(has("kmous"), c.mouse);
    EXPECT_EQ(tigetnum("colors"), c.colours);
    // set_curterm returns the terminal it replaces, which del_curterm then frees, leaving none
    // current for later cases and tests.
    del_curterm(set_curterm(nullptr));
    ::close(fd);
  }
}

TEST(BuiltInTerminfoDirectory, IsPrivateHasTerminfosLayoutAndGoesWithTheObject) {
  const BuiltInTerminal* terminal = FindBuiltInTerminal("xterm-256color");
  ASSERT_NE(terminal, nullptr);
  // A writable array, since mkdtemp puts the final name over the X's.
  char runtime_template[] = "/tmp/built-in-terminals-test-XXXXXX";
  ASSERT_NE(::mkdtemp(runtime_template), nullptr);
  const std::string runtime = runtime_template;
  const struct {
    const char* xdg_runtime_dir;  // nullptr: unset
    const char* under;
  } kCases[] = {{runtime.c_str(), runtime.c_str()},
                {nullptr, "/tmp"},
                {"", "/tmp"},
                {"relative/dir", "/tmp"},
                {"/nonexistent/run", "/tmp"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xdg_runtime_dir != nullptr ? c.xdg_runtime_dir : "(unset)");
    ScopedEnv xdg("XDG_RUNTIME_DIR", c.xdg_runtime_dir);
    // Kept outside the inner block so that the path can still be checked once dir has been
    // destroyed.
    std::string path;
    {
      BuiltInTerminfoDirectory dir(*terminal);
      path = dir.path();
      EXPECT_EQ(DirectoryOf(path), c.under);
      struct stat st {};
      ASSERT_EQ(::stat(path.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      // Terminfo files an entry under the first letter of its name, hence the "x" folder.
      const std::string entry = ReadWholeFile(path + "/x/xterm-256color");
      EXPECT_EQ(entry, std::string(reinterpret_cast<const char*>(terminal->entry.data()),
                                   terminal->entry.size()));
    }
    EXPECT_FALSE(Exists(path)) << path;
  }
  // rmdir removes only an empty directory, so this both cleans up and proves that nothing stayed
  // behind.
  EXPECT_EQ(::rmdir(runtime.c_str()), 0) << "something was left in " << runtime;
}

// The system's entry wins even for "vt100", which is also carried. The made-up
// "vt220-tomewise-test" has no system entry and falls to its family's "vt100"; "no-such-terminal"
// has neither.
TEST(TerminalTypeFor, SystemEntryElseTheClosestBuiltInElseUnknown) {
  using Source = TerminalType::Source;
  const struct {
    const char* term;
    Source source;
    const char* name;
  } kCases[] = {
      // Entries of ncurses-base, which the build machine has.
      {"vt100", Source::kSystem, "vt100"},
      {"dumb", Source::kSystem, "dumb"},
      {"xterm-tomewise-test", Source::kBuiltIn, "xterm-256color"},
      {"vt220-tomewise-test", Source::kBuiltIn, "vt100"},
      {"no-such-terminal", Source::kUnknown, ""},
      {"", Source::kUnknown, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.term);
    const TerminalType type = TerminalTypeFor(c.term);
    EXPECT_EQ(type.source, c.source);
    EXPECT_EQ(type.name, c.name);
    EXPECT_EQ(cur_term, nullptr) << "the look-up left a terminal set up";
  }
  EXPECT_EQ(TerminalTypeFor(nullptr).source, Source::kUnknown);
}

}  // namespace
}  // namespace tw::platform
