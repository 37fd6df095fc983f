/*
 * Keeps a stack of saved screen areas for the current Pc: opening a window stores the cells and
 * the cursor before drawing over them, and removing one puts the newest back. Removal writes to
 * whatever target is current then, so it must be the one used at opening. The question functions
 * open a window, wait for a key and remove the window before they return.
 */
#include "toolkit/windows.h"

#include <vector>

#include "platform/keys.h"
#include "platform/pc.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"

namespace tw::toolkit {
namespace {
struct SavedWindow {
  int x1, y1, x2, y2;
  std::vector<uint8_t> cells;  // character and attribute pairs, row by row
  platform::CursorState cursor;
};
// The open windows of the current Pc, oldest first.
std::vector<SavedWindow>& Windows() { return platform::ThePc().Local<std::vector<SavedWindow>>(); }

void Save(SavedWindow& w) {
  VideoMemory& vm = Target();
  for (int r = w.y1; r <= w.y2; ++r)
    for (int c = w.x1; c <= w.x2; ++c) {
      // Cells off the screen are stored as zeros so that Restore, which steps two bytes a cell,
      // stays aligned.
      w.cells.push_back(VideoMemory::Inside(c, r) ? vm.Char(c, r) : 0);
      w.cells.push_back(VideoMemory::Inside(c, r) ? vm.Attr(c, r) : 0);
    }
}

void Restore(const SavedWindow& w) {
  VideoMemory& vm = Target();
  size_t i = 0;
  for (int r = w.y1; r <= w.y2; ++r)
    for (int c = w.x1; c <= w.x2; ++c, i += 2) vm.Put(c, r, w.cells[i], w.cells[i + 1]);
}
}  // namespace

bool MakeWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  std::vector<SavedWindow>& windows = Windows();
  if (static_cast<int>(windows.size()) >= kMaxWindows) return false;
  bool shadow = style >= 5;
  // The saved area must cover the shadow too: a box from (10, 5) to (30, 9) in style 6 saves (9,
  // 5) to (30, 10) and gets frame style 1.
  SavedWindow w{shadow ? x1 - 1 : x1, y1, x2, shadow ? y2 + 1 : y2, {}, CurrentCursor()};
  Save(w);
  windows.push_back(std::move(w));
  ClearBox(x1, y1, x2, y2, fg, bg);
  DrawBox(x1, y1, x2, y2, fg, bg, shadow ? style - 5 : style);
  if (shadow) {
    // The shadow darkens what lies under it; the characters stay readable in dark grey.
    uint8_t dark = kDarkGrayOnBlack;
    PaintAttr(x1 - 1, y1 + 1, x1 - 1, y2 + 1, dark);
    PaintAttr(x1 - 1, y2 + 1, x2 - 1, y2 + 1, dark);
  }
  return true;
}

void RemoveWindow() {
  std::vector<SavedWindow>& windows = Windows();
  if (windows.empty()) return;
  Restore(windows.back());
  RestoreCursor(windows.back().cursor);
  windows.pop_back();
}

int WindowCount() { return static_cast<int>(Windows().size()); }

namespace {
int Ask(int x, int y, int fg, int bg, std::string_view text, QuestionBox box,
        bool skip_mouse_moves) {
  // The margin includes the frame's own column: 10 characters with margin 2 make a box 14 wide,
  // with one blank on each side of the text.
  int width = static_cast<int>(text.size()) + 2 * box.margin;
  MakeWindow(x, y, x + width - 1, y + 2, fg, bg, box.style);
  WriteAt(x + box.margin, y + 1, fg, bg, text);
  // AskYesNo drops mouse movements, which IsYes would otherwise take as no; PromptKey hands them
  // back.
  int key = GetKey();
  while (skip_mouse_moves && platform::keys::IsMouseMove(key)) key = GetKey();
  RemoveWindow();
  return key;
}
}  // namespace

int PromptKey(int x, int y, int fg, int bg, std::string_view text, QuestionBox box) {
  return Ask(x, y, fg, bg, text, box, false);
}

bool AskYesNo(int x, int y, int fg, int bg, std::string_view question, QuestionBox box) {
  return IsYes(Ask(x, y, fg, bg, question, box, true));
}

}  // namespace tw::toolkit
