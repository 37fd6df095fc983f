#pragma once
// The screens and prompts every program of the kit shares: title screens, the message box,
// waiting for keys, the file-name prompt with its line input, file-name checks, the ASCII and
// colour charts, and a few name and string routines.
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "toolkit/screen.h"

namespace tw::shell {

using toolkit::SetTextColors;

void DrawTitleScreen(int fg, int bg, std::string_view title);
void DrawPlainTitle(int fg, int bg, std::string_view title);
void DrawMenuBackdrop(std::string_view title);
// A caption (the name of the file a screen works on) centred in the bottom line of the title
// box, white on black; an empty caption draws nothing.
void DrawTitleCaption(std::string_view caption);
// variant 1 at column 9, variant 2 at column 10.
void DrawFormFooter(int variant = 1);

void ShowMessage(std::string_view text);
// The message box of ShowMessage, shown at once and left up: nothing waits for a key.
void ShowMessageWithoutWaiting(std::string_view text);
int WaitKey();
// Waits up to ms (0: no limit) for a key or mouse button; the key that ends it is discarded.
void WaitKeyOrTimeout(int ms);
void FlushKeyboard();

// The one-line input of the file-name prompt: a fixed-width field at (col, row) in attr, edited
// as the toolkit's line editor edits a prompt line (toolkit/line_editor.h). Input stops at the
// field's width: once the last column is typed the cursor stays on it, and further characters
// are dropped.
struct LineInputResult {
  std::string text;  // the whole field, trailing spaces included
  int last_key = 0;
  // How far the line reaches: to the last column typed into, blanks typed at its end included;
  // deleting shortens it (an initial text counts as typed; Escape leaves 0).
  size_t length = 0;
  // A character was typed with the field full, and dropped, and nothing was edited after it.
  bool overflowed = false;
  // The line as typed, without the padding to the field's width.
  std::string Typed() const { return text.substr(0, length); }
};
LineInputResult ReadLineField(int col, int row, int width, uint8_t attr,
                              std::string_view initial = {});

std::string PromptFileName(std::string_view kind, std::string_view mask, bool offer_picker);
std::string PickFile(std::string_view mask);
// A file chosen in the directory picker for a name field that holds width characters: the path
// (made relative to the current directory when that is what fits), empty when the picker was
// left with Escape. A path that still does not fit is reported, and false leaves *chosen as it
// was.
bool PickFileForField(std::string_view mask, size_t width, std::string* chosen);
bool FileMustExist(std::string_view name);
bool HasWildCards(std::string_view name);
bool IsLegalFileName(std::string_view name);
std::string ProgramDirectory();
// The directory of a program path, as ProgramDirectory gives it for the running one.
std::string DirectoryOfProgram(std::string_view path);

void ShowAsciiChart();
void ShowColorChart();
void DrawFramedTitleBox(int x1, int y1, int x2, int y2, std::string_view title);
int TextToInt(std::string_view text);
using platform::IsDigit;

// "The file " + name + " was not found."
std::string NotFoundText(std::string_view name);

}  // namespace tw::shell
