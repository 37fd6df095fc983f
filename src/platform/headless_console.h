#pragma once
// The display for tests: remembers the last presented screen and plays scripted keys.
// Keys are written as text: "abc<Enter>", "<F10>", "<Esc>", "<Alt-P>", "<Down>", "<LeftButton>";
// UTF-8 text ("caf\xC3\xA9") types the codes the terminal gives for it, "<Code642>" any code.
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"

namespace tw::platform {

// Parses a key script into key codes; throws std::invalid_argument on an unknown <name> and on
// bytes that are not UTF-8.
std::vector<int> ParseKeyScript(const std::string& script);
// Writes key codes back as a key script that ParseKeyScript reads as the same codes, naming
// keys as scripts name them ("<Enter>", "<Alt-P>", "<Ctrl-K>"), for messages about keys.
std::string KeyScriptText(const std::vector<int>& keys);

// Raised when the program waits for a key with no time limit and the script has run out,
// so a test that forgot a key fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(Clock& clock) : clock_(clock) {}

  void Type(const std::string& script);
  size_t Pending() const { return queue_.size(); }
  // The keys typed and not yet read, as a key script.
  std::string PendingScript() const { return KeyScriptText({queue_.begin(), queue_.end()}); }

  void Present(const VideoMemory& vm, const CursorState& cursor) override {
    presented_ = vm;
    cursor_ = cursor;
    ++presents_;
  }
  int PollKey(bool remove) override;
  bool WaitInput(int timeout_ms) override;
  // Scripted keys stand for keys pressed when the program next waits, so there is no
  // type-ahead to throw away.
  void FlushInput() override {}
  void Beep() override { ++beeps_; }
  uint8_t LockFlags() override { return lock_flags_; }
  bool TellsLockFlags() override { return true; }
  // The lock keys as a test presses them (Console::kCapsLock, ...).
  void set_lock_flags(uint8_t flags) { lock_flags_ = flags; }
  void Suspend() override { ++suspends_; }
  void Resume() override { ++resumes_; }
  void StopForShell() override { ++stops_; }
  bool Monochrome() override { return monochrome_; }
  void set_monochrome(bool on) { monochrome_ = on; }
  // Takes the next scripted key, as the terminal takes one from the keyboard.
  void WaitKeyWhileSuspended(std::string_view prompt) override;

  const VideoMemory& Presented() const { return presented_; }
  const CursorState& PresentedCursor() const { return cursor_; }
  int presents() const { return presents_; }
  int beeps() const { return beeps_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  int stops() const { return stops_; }
  // The prompts of the waits made while suspended, in order.
  const std::vector<std::string>& suspended_waits() const { return suspended_waits_; }

 private:
  Clock& clock_;
  std::deque<int> queue_;
  VideoMemory presented_;
  CursorState cursor_;
  uint8_t lock_flags_ = 0;
  bool monochrome_ = false;
  int presents_ = 0, beeps_ = 0, suspends_ = 0, resumes_ = 0, stops_ = 0;
  std::vector<std::string> suspended_waits_;
};

}  // namespace tw::platform
