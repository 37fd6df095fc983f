#pragma once
// viewsnap: puts a saved 80 x 25 text screen (4000 bytes: character and attribute per cell,
// row by row) back on the terminal and waits for a key. The screen stays after it ends. On a
// terminal smaller than the screen it draws as much as fits, from the top left.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/video_memory.h"

namespace tw::viewsnap {

struct TerminalSize {
  int cols = platform::kColumns, rows = platform::kRows;
};

// The size of the terminal on standard output; 80 x 25 when it is not a terminal (the screen
// is then written whole, as to a file).
TerminalSize OutputTerminalSize();

// Runs with the program's arguments (without the program name); writes messages and the
// screen, as much of it as a terminal of the given size shows, to out and calls wait_key once
// the screen is shown. Returns the exit code: 0 for the usage text and for a screen shown, 1
// when the file is missing or is not 4000 bytes long (a calling script can tell that nothing
// was shown); an unreadable file raises RunError.
int ViewSnap(const std::vector<std::string>& args, std::ostream& out, bool monochrome,
             const std::function<void()>& wait_key, TerminalSize size = {});

// Waits for one key on the terminal, in raw mode, and puts the terminal back.
void WaitForTerminalKey();

}  // namespace tw::viewsnap
