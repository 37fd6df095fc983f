#pragma once
// The hypertext utility, run from the utilities menu: adds, views, modifies and deletes the
// entries of one compiled hypertext file in the current directory. Adding and modifying go
// through the file's source, which is written beside it, appended to and compiled again; the
// source goes when the author chooses "Return".
#include <string>
#include <string_view>

namespace tw::hypertext {

void HypertextUtility();

// The compiled file an answer to the file-name prompt stands for: its name part, without
// drive, directory or extension, followed by ".HYP" — always a file of the current directory.
// Empty when the answer has no name part.
std::string UtilityFileName(std::string_view answer);

}  // namespace tw::hypertext
