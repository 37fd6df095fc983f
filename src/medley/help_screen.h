#pragma once
// medley's help screen, shown when it is started without arguments. It is written straight to
// the terminal (not through curses and its alternate screen), so it stays there after medley
// has ended, with the cursor at column 1 of row 24.
#include <string>

#include "platform/video_memory.h"

namespace tw::medley {

platform::VideoMemory HelpScreen();

// The help screen as terminal text for a terminal of cols x rows: cleared first, the screen
// from the top left, then the cursor at column 1, row 24.
std::string HelpScreenText(bool monochrome, int cols, int rows);

}  // namespace tw::medley
