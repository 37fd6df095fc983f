#pragma once
// A headless machine for screen tests: a program host on the headless console with a virtual
// clock (with alarms) and scripted keys. Its Pc is current while it lives, and every
// HeadlessPc starts with a clean toolkit (no windows, no pages, light grey on black) and a
// fresh exit chain. Its console keeps the screens at the snapshot marks of a key script
// (support/snapping_console.h) and fails the test when keys typed into it are left unread
// (support/scripted_console.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/pc.h"
#include "shell/program_host.h"
#include "support/alarm_clock.h"
#include "support/snapping_console.h"

namespace tw::testing {

class HeadlessPc {
 public:
  HeadlessPc();

  platform::Pc& pc() { return host_.pc(); }
  SnappingConsole& console() { return console_; }
  platform::VirtualClock& clock() { return clock_; }
  platform::VideoMemory& screen() { return host_.pc().Screen(); }

  // Runs a program body the way a program's main does: services installed, every way out
  // turned into the exit code.
  int Run(const std::function<int()>& body) { return host_.Run(body); }

  void Type(const std::string& script) { console_.Type(script); }
  // Runs action when a wait of the program carries the virtual clock to at_ms: a key typed
  // (Type) or a signal raised (platform::RaiseBreakFlag) while the program waits.
  void At(uint64_t at_ms, std::function<void()> action) { clock_.At(at_ms, std::move(action)); }
  // The text of a row (CP437 bytes) between two columns.
  std::string Row(int row, int col1 = 1, int col2 = 80) const;
  // Row text as UTF-8, for readable failure messages with box characters.
  std::string RowUtf8(int row, int col1 = 1, int col2 = 80) const;
  uint8_t Char(int col, int row) const { return pc_screen().Char(col, row); }
  uint8_t Attr(int col, int row) const { return pc_screen().Attr(col, row); }
  int Fg(int col, int row) const { return Attr(col, row) & 0x0F; }
  int Bg(int col, int row) const { return (Attr(col, row) >> 4) & 0x07; }
  // All 25 rows, for printing on failure.
  std::string Dump() const;

 private:
  const platform::VideoMemory& pc_screen() const {
    return const_cast<shell::ProgramHost&>(host_).pc().Screen();
  }
  AlarmClock clock_;
  SnappingConsole console_;
  shell::ProgramHost host_;
  platform::PcScope scope_;
};

}  // namespace tw::testing
