#pragma once
// viewsnap: puts a saved 80 x 25 text screen (4000 bytes: character and attribute per cell,
// row by row) back on the terminal and waits for a key. The screen stays after it ends.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tw::viewsnap {

// Runs with the program's arguments (without the program name); writes messages and the
// screen to out and calls wait_key once the screen is shown. Returns the exit code (always 0;
// an unreadable file raises RunError).
int ViewSnap(const std::vector<std::string>& args, std::ostream& out, bool monochrome,
             const std::function<void()>& wait_key);

// Waits for one key on the terminal, in raw mode, and puts the terminal back.
void WaitForTerminalKey();

}  // namespace tw::viewsnap
