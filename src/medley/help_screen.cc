/*
 * Builds the help page as an 80-column screen image and turns it into terminal text. HelpScreen
 * fills the window, draws the frame over its edge and writes the table's lines last, so the order
 * of those steps matters. HelpScreenText builds the image afresh on each call and hands it to
 * AnsiScreen between two sets of escape sequences. No state is kept between calls.
 */
#include "medley/help_screen.h"

#include <string_view>

#include "platform/ansi_screen.h"
#include "platform/colours.h"

namespace tw::medley {
namespace {

struct HelpLine {
  int row;
  std::string_view text;
};

// Rows 3 to 23 lie inside the frame. Text starts at column 3 and the frame stands at column 80, so
// a line has room for 77 characters; nothing here wraps or cuts a longer one.
constexpr HelpLine kHelpLines[] = {
    {3, "MEDLEY can show a graphic (.PCX) file, play a Voice file in .MDV or .EXE"},
    {4, "format and play a Music File through the PC speaker."},
    {5, "The program accepts up to four file names. A filename.PCX for the graphics"},
    {6, "file, a filename.MDV for a sound card voice file, a filename.EXE, .COM or"},
    {7, ".BAT as an alternative to the filename.MDV, and a filename.MUS Music file."},
    {8, "If the filename.MDV is missing, or cannot be used because there is no sound"},
    {9, "card then the .EXE .COM or .BAT will be used."},
    {11, "  Example:  MEDLEY monkey.pcx mkmydy.mdv myvoice.exe starsp.mus /F /D5"},
    {13, "This will display the graphic 'monkey.pcx' then, if a sound card is detected,"},
    {14, "it will play the voice file 'mkmydy.mdv'. If no sound card is detected it "},
    {15, "will play the voice file 'myvoice.exe' through the PC speaker. Finally the"},
    {16, "'starsp.mus' file will play through the PC speaker."},
    {17, "/F fades the .PCX in and out, and /Dn holds the screen for n seconds."},
    {18, "The 'myvoice.exe' can be changed to any .EXE, .COM or .BAT file that plays"},
    {19, "through the PC speaker. So if you have a preferred PC speaker driver, it"},
    {20, "it  can be substituted here."},
    {22, "Use WAV2MDV.EXE to convert .WAV files to .MDV format."},
    {23, "Use MUSIC.EXE to create .MUS files."},
};

}  // namespace

platform::VideoMemory HelpScreen() {
  platform::VideoMemory vm;
  const uint8_t attr = platform::colours::kBlackOnLightGray;
  // A window from (1,2) to (80,24) with a double frame.
  for (int row = 2; row <= 24; ++row) {
    for (int col = 1; col <= 80; ++col) vm.Put(col, row, ' ', attr);
  }
  for (int col = 2; col <= 79; ++col) {
    vm.Put(col, 2, 205, attr);
    vm.Put(col, 24, 205, attr);
  }
  for (int row = 3; row <= 23; ++row) {
    vm.Put(1, row, 186, attr);
    vm.Put(80, row, 186, attr);
  }
  vm.Put(1, 2, 201, attr);
  vm.Put(80, 2, 187, attr);
  vm.Put(1, 24, 200, attr);
  vm.Put(80, 24, 188, attr);
  for (const HelpLine& line : kHelpLines) {
    for (size_t i = 0; i < line.text.size(); ++i) {
      vm.PutChar(3 + static_cast<int>(i), line.row, static_cast<uint8_t>(line.text[i]));
    }
  }
  return vm;
}

// The colour reset comes before the clear because many terminals erase with the current background
// colour. The last sequence puts the cursor on row 24 whatever cols and rows are.
std::string HelpScreenText(bool monochrome, int cols, int rows) {
  return "\x1b[0m\x1b[H\x1b[2J" + platform::AnsiScreen(HelpScreen(), monochrome, cols, rows) +
         "\x1b[24;1H";
}

}  // namespace tw::medley
