#pragma once
// "format a Text File ": a text file re-margined (and justified on request) into a ".FMT"
// file, its parameters asked for in one form.

namespace tw::formatter {

// The utilities-menu action. Every run starts from empty names, margins 1 and 0 and no
// justifying; nothing stays for the next one.
void FormatTextFile();

}  // namespace tw::formatter
