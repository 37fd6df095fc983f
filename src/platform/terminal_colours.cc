#include "platform/terminal_colours.h"

#include "platform/ansi_screen.h"

namespace tw::platform {

ColourPlan::ColourPlan(ColourCapability capability) {
  if (capability.colours >= 16 && capability.pairs >= 128) {
    mode_ = ColourMode::kSixteenColours;
  } else if (capability.colours >= 8 && capability.pairs >= 64) {
    mode_ = ColourMode::kEightColours;
  }
  if (mode_ == ColourMode::kMonochrome) {
    for (int attr = 0; attr < 256; ++attr) {
      auto a = static_cast<uint8_t>(attr);
      styles_[attr] = {0, MonochromeBold(a), MonochromeReverse(a), (a & 0x80) != 0,
                       MonochromeUnderline(a)};
    }
    return;
  }
  // One pair for every foreground the mode colours and every background: 8 x 8 fills the 64
  // pairs of an 8-colour terminal exactly, because light grey on black is curses' pair 0.
  const int foregrounds = mode_ == ColourMode::kSixteenColours ? 16 : 8;
  short number[16][8] = {};
  pairs_.push_back(PairColours{7, 0});
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      PairColours colours{static_cast<short>(AnsiColour(fg) + (fg >= 8 ? 8 : 0)),
                          static_cast<short>(AnsiColour(bg))};
      if (colours == pairs_[0]) continue;
      number[fg][bg] = static_cast<short>(pairs_.size());
      pairs_.push_back(colours);
    }
  }
  for (int attr = 0; attr < 256; ++attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    CellStyle& style = styles_[attr];
    style.blink = (attr & 0x80) != 0;
    if (mode_ == ColourMode::kSixteenColours) {
      style.pair = number[fg][bg];
    } else {
      // Eight colours: the terminal shows bold text in the bright form of its colour (the Linux
      // console and xterm both do), which is what the PC's intensity bit asks for.
      style.pair = number[fg & 7][bg];
      style.bold = fg >= 8;
    }
  }
}

}  // namespace tw::platform
