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
// them, padding and parameters included, empty where the terminal has none (views of the
// entry, which must outlive the description); numbers 0 or less where it has none; flags.
struct TerminalDescription {
  std::string_view cup;                     // the cursor to a row and column
  std::string_view sgr0, bold, rev, blink;  // plain, bright, reverse, blinking
  std::string_view smul;                    // underlined
  std::string_view setaf, setab;            // a foreground, a background, in ANSI's colour order
  std::string_view setf, setb;              // the same in the older order (blue and red swapped)
  int colors = 0, pairs = 0;
  std::string_view clear, civis, cnorm,
      cvvis;                               // clear the screen; hide, show, show well the cursor
  bool am = false, xenl = false;           // automatic margins; the newline glitch
  std::string_view ich1, ich, smir, rmir;  // insert one, insert n; insert mode on and off
  std::string_view csr, ind, ri;           // scroll region; scroll up, down in it
  std::string_view dl1, dl, il1, il;       // delete, insert one line or n lines
  bool bce = false;                        // erasing takes the pen's background
  std::string_view rep;                    // a character repeated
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

// The control strings for a terminal of this description, cols x rows in size, drawing with
// plan (made for ColourCapabilityOf the description), which must outlive them; the description
// need not.
TerminalControls TerminalControlsOf(const TerminalDescription& description, const ColourPlan& plan,
                                    int cols, int rows);

}  // namespace tw::platform
