/*
 * Sets up the machine for screen tests and reads its screen back as CP437 text, as UTF-8 or as a
 * numbered dump of 25 rows.
 */
#include "support/headless_pc.h"

#include "platform/cp437.h"
#include "platform/signals.h"

namespace tw::testing {

HeadlessPc::HeadlessPc() : console_(clock_), host_(console_, clock_), scope_(host_.pc()) {
  // A break flag raised in an earlier test must not carry over into this one.
  platform::ClearSignalFlags();
}

std::string HeadlessPc::Row(int row, int col1, int col2) const {
  return pc_screen().Text(row, col1, col2);
}

std::string HeadlessPc::RowUtf8(int row, int col1, int col2) const {
  std::string out;
  for (unsigned char ch : Row(row, col1, col2))
    platform::AppendUtf8(out, platform::Cp437ToUnicode(ch));
  return out;
}

std::string HeadlessPc::Dump() const {
  std::string out;
  for (int r = 1; r <= 25; ++r) {
    char num[8];
    std::snprintf(num, sizeof num, "%2d|", r);
    out += num + RowUtf8(r) + "\n";
  }
  return out;
}

}  // namespace tw::testing
