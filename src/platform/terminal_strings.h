#pragma once
// The painter's control strings (screen_painter.h) from a terminal's description. Plain code over
// the capabilities its terminfo entry gives, so that what any terminal is sent can be checked
// without that terminal; the terminal console reads the description from terminfo and hands it
// here.
#include <string>
#include <string_view>

#include "platform/screen_painter.h"
#include "platform/terminal_colours.h"

namespace tw::platform {

// The capabilities the painter draws with, by their terminfo names: strings as the entry holds
// them, padding and parameters included, empty where the terminal has none; numbers 0 or less
// where it has none; flags.
struct TerminalDescription {
  std::string cup;                     // the cursor to a row and column
  std::string sgr0, bold, rev, blink;  // plain, bright, reverse, blinking
  std::string setaf, setab;            // a foreground, a background, in ANSI's colour order
  std::string setf, setb;              // the same in the older order (blue and red swapped)
  int colors = 0, pairs = 0;
  std::string clear, civis, cnorm, cvvis;  // clear the screen; hide, show, show well the cursor
  bool am = false, xenl = false;           // automatic margins; the newline glitch
  std::string ich1, ich, smir, rmir;       // insert one, insert n; insert mode on and off
  std::string csr, ind, ri;                // scroll region; scroll up, down in it
  std::string dl1, dl, il1, il;            // delete, insert one line or n lines
  bool bce = false;                        // erasing takes the pen's background
  std::string rep;                         // a character repeated
};

// A capability as the painter writes it: without its padding ("$<5>"), which only slow
// terminals of old needed.
std::string WithoutPadding(std::string_view cap);

// A capability (without padding) with its parameters filled in; empty for an empty one.
std::string WithParameters(const std::string& cap, int a, int b = 0);

// The colours a terminal of this description is drawn with: none under NO_COLOR (no_color),
// nor without a foreground and a background sequence of one order, nor without a number of
// colours and of pairs.
ColourCapability ColourCapabilityOf(const TerminalDescription& description, bool no_color);

// The control strings for a terminal of this description, cols x rows in size, drawing with the
// colour plan of capability. The controls keep what they need; the description may go.
TerminalControls TerminalControlsOf(const TerminalDescription& description, ColourCapability capability,
                                    int cols, int rows);

}  // namespace tw::platform
