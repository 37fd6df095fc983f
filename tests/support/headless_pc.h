#pragma once
// A headless machine for screen tests: virtual clock, scripted keys, fresh toolkit state.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/pc.h"

namespace tw::testing {

class HeadlessPc {
 public:
  HeadlessPc();
  ~HeadlessPc();

  platform::Pc& pc() { return pc_; }
  platform::HeadlessConsole& console() { return console_; }
  platform::VirtualClock& clock() { return clock_; }
  platform::VideoMemory& screen() { return pc_.Screen(); }

  void Type(const std::string& script) { console_.Type(script); }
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
  const platform::VideoMemory& pc_screen() const { return const_cast<platform::Pc&>(pc_).Screen(); }
  platform::VirtualClock clock_;
  platform::HeadlessConsole console_;
  platform::Pc pc_;
  platform::PcScope scope_;
};

}  // namespace tw::testing
