#pragma once
// Writes, fills and boxes into the current write target: the visible screen or an off-screen
// page (see pages.h). Colours are fg 0-15 on bg 0-7; coordinates are columns 1-80, rows 1-25.
#include <cstdint>
#include <string_view>

#include "platform/video_memory.h"

namespace tw::toolkit {

using platform::MakeAttr;
using platform::VideoMemory;
using namespace platform::colours;

// Where writes go now.
VideoMemory& Target();
void SetTarget(VideoMemory* vm);  // nullptr: the visible screen

// The current text colours, used by clearing and plain writes.
void SetTextColors(int fg, int bg);
uint8_t TextAttr();
void SetTextAttr(uint8_t attr);

void FastWrite(int col, int row, uint8_t attr, std::string_view text);
inline void WriteAt(int col, int row, int fg, int bg, std::string_view text) {
  FastWrite(col, row, MakeAttr(fg, bg), text);
}
// Writes text centred between col1 and col2 (inclusive) of row.
void WriteBetween(int col1, int col2, int row, int fg, int bg, std::string_view text);
// Changes the attribute of cells without touching their characters.
void PaintAttr(int x1, int y1, int x2, int y2, uint8_t attr);
void FillBox(int x1, int y1, int x2, int y2, uint8_t ch, int fg, int bg);
void ClearBox(int x1, int y1, int x2, int y2, int fg, int bg);
// Clears the whole target in the current text colours.
void ClearScreen();
// Box styles: 0 none, 1 single, 2 double, 3 single top and bottom with double sides, 4 the
// reverse (double top and bottom, single sides).
void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style);

// Text helpers of the toolkit.
std::string PadRight(std::string_view s, size_t width);
std::string CenterText(std::string_view s, size_t width);
std::string StripChar(std::string_view s, char ch, bool left, bool right);
// The position (0-based) of the first capital letter A-Z, or npos.
size_t FirstCapital(std::string_view s);

}  // namespace tw::toolkit
