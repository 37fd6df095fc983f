/*
 * Renders video memory as one string of escape sequences and UTF-8 text, row by row, writing
 * colours only where the attribute changes.
 */
#include "platform/ansi_screen.h"

#include <algorithm>

#include "platform/cp437.h"

namespace tw::platform {

int AnsiColour(int pc_colour) {
  // Red and blue swap bits: cyan 3 becomes 6. The mask folds bright colours onto their base, so 12
  // gives 1.
  static constexpr int kTable[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kTable[pc_colour & 7];
}

std::string AnsiScreen(const VideoMemory& vm, bool monochrome, int cols, int rows) {
  const int last_col = std::clamp(cols, 1, kColumns);
  const int last_row = std::clamp(rows, 1, kRows);
  std::string out;
  out.reserve(static_cast<size_t>(last_col * last_row * 8));
  // No attribute byte equals -1, so the first cell always sets its colours.
  int last = -1;
  for (int row = 1; row <= last_row; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    for (int col = 1; col <= last_col; ++col) {
      uint8_t attr = vm.Attr(col, row);
      if (attr != last) {
        int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
        // The leading 0 resets everything, so blink, bold or reverse from the previous cell cannot
        // linger.
        out += "\x1b[0";
        if (monochrome) {
          if (MonochromeReverse(attr)) out += ";7";
          if (MonochromeBold(attr)) out += ";1";
        } else {
          out += fg >= 8 ? ";9" + std::to_string(AnsiColour(fg))
                         : ";3" + std::to_string(AnsiColour(fg));
          out += ";4" + std::to_string(AnsiColour(bg));
        }
        if (attr & 0x80) out += ";5";
        out += "m";
        last = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(vm.Char(col, row)));
    }
  }
  out += "\x1b[0m\x1b[" + std::to_string(last_row) + ";1H";
  return out;
}

}  // namespace tw::platform
