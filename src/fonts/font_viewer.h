#pragma once
// The font viewer of the utilities menu: what font files are for, and what one looks like.
// A font file is a DOS program that cannot run here, so viewing one installs its 256 patterns
// the way the program would have: on the Linux console's font. A terminal emulator cannot
// change its font, so there the viewer also draws the font itself, magnified from its own
// patterns in block characters.
#include "fonts/font_file.h"

namespace tw::fonts {

// What shows a font on the display and puts the display's own font back: the console's font
// in the program, a recorder in tests.
class FontDisplay {
 public:
  virtual ~FontDisplay() = default;
  // False when the display cannot take the font (a terminal emulator).
  virtual bool Load(const FontPatterns& font) = 0;
  virtual void Restore() = 0;
};

// The viewer's menu, until the user leaves it; on the Linux console's font.
void FontViewer();
void FontViewer(FontDisplay& display);

// The screen that shows a font, drawn in the terminal's characters: the 256 codes sixteen to a
// row, character 16 r + c at column 41 + c, row 5 + r, beside the framed sample text.
void DrawFontChart();

// The sample text's lines as the chart screen shows them (each 25 characters), and the rows
// they stand on.
struct SampleLine {
  int row;
  const char* text;
};
inline constexpr SampleLine kSampleLines[] = {
    {7, "This is a test message to"},  {8, "demonstrate what the font"},
    {9, "will look like in your   "},  {10, "Programs.                "},
    {12, "HERE'S THE UPPER CASE AND"}, {13, "now the lower case.      "},
    {15, "Numbers look like this:  "}, {16, "  1 2 3 4 5 6 7 8 9 0    "},
};

}  // namespace tw::fonts
