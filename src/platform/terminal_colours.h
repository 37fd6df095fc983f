#pragma once
// How the PC's text attributes are drawn with what a terminal has: its number of colours and
// of colour pairs, as its terminfo description gives them. Plain code over that record, so that
// every attribute can be checked without a terminal.
//
//   16 colours or more, 128 pairs:  every foreground in its own colour (8-15 as the bright
//                                   terminal colours), every background in its colour.
//   8 colours, 64 pairs (xterm, the Linux console, screen, ansi): the low three bits of the
//                                   foreground in colour, bright foregrounds bold; 8 x 8 pairs.
//   anything less, or NO_COLOR:     monochrome (reverse, bold and underline, see ansi_screen.h).
#include <cstdint>
#include <vector>

namespace tw::platform {

struct ColourCapability {
  int colours = 0;  // terminfo's colors; 0 for a terminal without colour or under NO_COLOR
  int pairs = 0;    // terminfo's pairs
};

enum class ColourMode { kMonochrome, kEightColours, kSixteenColours };

// A colour pair in the terminal's own colour numbers (ANSI order: 1 red, 4 blue).
struct PairColours {
  short fg = 7, bg = 0;
  bool operator==(const PairColours&) const = default;
};

// How one cell is drawn: a colour pair and the video attributes on top of it.
struct CellStyle {
  short pair = 0;
  bool bold = false, reverse = false, blink = false;
  bool underline = false;  // monochrome only (MonochromeUnderline)
};

class ColourPlan {
 public:
  explicit ColourPlan(ColourCapability capability);

  ColourMode mode() const { return mode_; }
  // The colour pairs the plan draws with, by pair number. Pair 0 is white on black (light grey
  // on black, the PC's plain text), as curses' own pair 0 is where pairs are curses' numbers.
  // Empty in monochrome.
  const std::vector<PairColours>& pairs() const { return pairs_; }
  CellStyle Style(uint8_t attr) const { return styles_[attr]; }

 private:
  ColourMode mode_ = ColourMode::kMonochrome;
  std::vector<PairColours> pairs_;
  CellStyle styles_[256];
};

}  // namespace tw::platform
