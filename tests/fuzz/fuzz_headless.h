#pragma once
// A headless machine for fuzz targets that drive a program with keys: a program host on the
// headless console and a virtual clock, a new one for every input so nothing carries over. Once
// the keys run out it types Escapes for a while, then takes the terminal as lost, so every run
// ends. Other programs are never started: the launch hooks only count the commands.
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "shell/launcher.h"
#include "shell/program_host.h"

namespace tw::fuzz {

class FuzzConsole : public platform::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  void Push(int key) { keys_.push_back(key); }
  int PollKey(bool remove) override {
    Refill();
    return HeadlessConsole::PollKey(remove);
  }
  bool WaitInput(int timeout_ms) override {
    Refill();
    return HeadlessConsole::WaitInput(timeout_ms);
  }
  void WaitKeyWhileSuspended(std::string_view prompt) override {
    Refill();
    HeadlessConsole::WaitKeyWhileSuspended(prompt);
  }

 private:
  static constexpr int kEscapesAtEnd = 40;
  // Hands the console its keys one at a time, then the Escapes.
  void Refill() {
    if (Pending() != 0) return;
    if (next_ < keys_.size()) {
      Type("<Code" + std::to_string(keys_[next_++]) + ">");
    } else if (escapes_ < kEscapesAtEnd) {
      ++escapes_;
      Type("<Esc>");
    } else {
      throw platform::TerminalLost();
    }
  }
  std::vector<int> keys_;
  size_t next_ = 0;
  int escapes_ = 0;
};

class FuzzMachine {
 public:
  FuzzMachine() : console_(clock_), host_(console_, clock_) { platform::ClearSignalFlags(); }
  FuzzConsole& console() { return console_; }
  platform::Pc& pc() { return host_.pc(); }
  int commands() const { return commands_; }

  // Runs a program body as a program's main does, the launch hooks replaced so that a command
  // is counted and not run.
  int Run(const std::function<int()>& body) {
    return host_.Run([&] {
      shell::InstallSwapHooks(shell::SwapHooks{[] { return true; },
                                               [this](const std::string&, const std::string&) {
                                                 ++commands_;
                                                 return 0;
                                               },
                                               [] {}});
      return body();
    });
  }

 private:
  platform::VirtualClock clock_;
  FuzzConsole console_;
  shell::ProgramHost host_;
  int commands_ = 0;
};

}  // namespace tw::fuzz
