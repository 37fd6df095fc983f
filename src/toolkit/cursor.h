#pragma once
// The text cursor: position and BIOS shape (scan lines 6-7 underline, 0-7 full block).
#include "platform/console.h"

namespace tw::toolkit {

void GotoXY(int col, int row);
int WhereX();
int WhereY();
void HideCursor();
void ShowCursor();  // visible, underline
void FatCursor();   // visible, full block
void SetCursorLines(int start, int end);
platform::CursorState CurrentCursor();
void RestoreCursor(const platform::CursorState& c);

}  // namespace tw::toolkit
