#pragma once
// How the hypertext utility presents a compiled file's entries: the colours form that every
// compile asks for, and an entry shown the way a book's reader shows it — a text box sized to
// the text, or its command lines run one after another.
#include <cstdint>
#include <string>
#include <string_view>

#include "hypertext/hypertext_file.h"

namespace tw::hypertext {

struct BoxColours {
  uint8_t text = 0;        // 0 to 15
  uint8_t background = 3;  // 0 to 7
};

// "* * *  HYPERTEXT  PRESENTATION  COLORS  * * *": two number fields that start at the colours
// given (black on cyan unless told), the file's name, when given, in the title box; F1 shows
// the colour chart. F10 and Escape both end it, and the values as the form leaves them are the
// result. The form's screen stays in place.
BoxColours HypertextColoursForm(BoxColours start = {}, std::string_view file_name = {});

// Shows entry k (from 1) of a compiled file whose index has been read: a text entry as a
// double-framed box in the file's colours, centred, until a key; a command entry by running
// each of its "#" lines from the top. The screen is left as it was found.
void ShowHypertextEntry(const std::string& compiled_name, const HypertextIndex& index, int k);
// The same after reading the file's index; a file that is not a compiled hypertext file is
// reported and nothing is shown.
void ShowHypertextEntry(const std::string& compiled_name, int k);

// Runs one command line, "#" and its letter first: "#Zprog.exe,params" launches swapping and
// "#U" plainly (the first comma becomes a space), "#Pname" plays a music file, "#Dseconds"
// waits that long or until a key (0: for a key only). Any other letter does nothing.
void RunEntryCommand(std::string_view line);

// The seconds of a "#D" command as whole milliseconds: a decimal number with or without a
// fraction after spaces; what follows the number is ignored, and a text without one is 0.
int DelayMillis(std::string_view seconds);

}  // namespace tw::hypertext
