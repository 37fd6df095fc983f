#include "platform/ansi_screen.h"

#include "platform/cp437.h"

namespace tw::platform {

int AnsiColour(int pc_colour) {
  static constexpr int kTable[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kTable[pc_colour & 7];
}

std::string AnsiScreen(const VideoMemory& vm, bool monochrome) {
  std::string out;
  out.reserve(kColumns * kRows * 8);
  int last = -1;
  for (int row = 1; row <= kRows; ++row) {
    out += "\x1b[" + std::to_string(row) + ";1H";
    for (int col = 1; col <= kColumns; ++col) {
      uint8_t attr = vm.Attr(col, row);
      if (attr != last) {
        int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
        out += "\x1b[0";
        if (monochrome) {
          if (MonochromeReverse(attr)) out += ";7";
          if (MonochromeBold(attr)) out += ";1";
        } else {
          out += fg >= 8 ? ";9" + std::to_string(AnsiColour(fg)) : ";3" + std::to_string(AnsiColour(fg));
          out += ";4" + std::to_string(AnsiColour(bg));
        }
        if (attr & 0x80) out += ";5";
        out += "m";
        last = attr;
      }
      AppendUtf8(out, Cp437ToUnicode(vm.Char(col, row)));
    }
  }
  out += "\x1b[0m\x1b[25;1H";
  return out;
}

}  // namespace tw::platform
