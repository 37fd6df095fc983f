#pragma once
// Video memory written straight to a terminal as text with colour sequences, for programs
// that leave their screen on the terminal when they end (curses would take its alternate
// screen away again).
#include <string>

#include "platform/video_memory.h"

namespace tw::platform {

// The ANSI colour number of a PC colour (0-7): the PC has blue at 1 and red at 4.
int AnsiColour(int pc_colour);

// How a monochrome display shows a colour pair. It has two backgrounds, so the PC's eight
// fall in two halves by their red bit: black, blue, green and cyan are the colours screens
// are laid on (chapter text, menus, forms), red, magenta, brown and light grey the ones that
// mark something on them (the highlight, the find hit, messages, the information bar, the
// buttons, and the PC's own inverse video, black on light grey). The marking half is drawn in
// reverse. Bright text (8-15, the PC's intensity bit) is bold.
inline bool MonochromeReverse(uint8_t attr) { return (attr & 0x40) != 0; }
inline bool MonochromeBold(uint8_t attr) { return (attr & 0x0F) >= 8; }
// The PC's monochrome adapter underlines a foreground of 1 (or 9, bright) on black; a display
// without colours does the same where the terminal can underline (ansi_screen's own output,
// reverse and bold only, leaves it out).
inline bool MonochromeUnderline(uint8_t attr) { return (attr & 0x77) == 0x01; }

// The screen from the terminal's top left, ending with the colours reset and the cursor at
// column 1 of the last row drawn (row 25 on a terminal of 25 rows or more). A terminal
// smaller than the screen, cols x rows, gets as much as fits: the rows below it and the
// columns right of it are left out, never wrapped onto the rows it shows. Monochrome uses
// only reverse and bold.
std::string AnsiScreen(const VideoMemory& vm, bool monochrome, int cols = kColumns,
                       int rows = kRows);

}  // namespace tw::platform
