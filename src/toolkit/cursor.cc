/*
 * Works on the single cursor state held by the platform's PC object. To change the cursor for a
 * while, keep the copy from CurrentCursor and hand it to RestoreCursor afterwards.
 */
#include "toolkit/cursor.h"

#include "platform/pc.h"

namespace tw::toolkit {
namespace {
platform::CursorState& Cur() { return platform::ThePc().Cursor(); }
}  // namespace

void GotoXY(int col, int row) {
  Cur().col = col;
  Cur().row = row;
}
int WhereX() { return Cur().col; }
int WhereY() { return Cur().row; }
void HideCursor() { Cur().visible = false; }
void ShowCursor() { SetCursorLines(6, 7); }
void FatCursor() { SetCursorLines(0, 7); }
// Setting a shape also makes a hidden cursor visible.
void SetCursorLines(int start, int end) {
  Cur().visible = true;
  Cur().start_line = start;
  Cur().end_line = end;
}
platform::CursorState CurrentCursor() { return Cur(); }
void RestoreCursor(const platform::CursorState& c) { Cur() = c; }

}  // namespace tw::toolkit
