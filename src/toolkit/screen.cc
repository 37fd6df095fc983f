/*
 * Draws text, fills and frames as character and attribute pairs into one current target, and
 * offers a few string helpers that touch no screen. The target and the text attribute belong to
 * the current Pc and stay in force until they are set again. Callers therefore choose the target
 * first, and what they draw next goes there.
 */
#include "toolkit/screen.h"

#include <string>

#include "platform/pc.h"

namespace tw::toolkit {
namespace {
// Where writes go and the colours plain writes and clearing use, kept by the current Pc.
struct WriteState {
  VideoMemory* target = nullptr;  // nullptr: the visible screen
  uint8_t text_attr = kLightGrayOnBlack;
};
WriteState& State() { return platform::ThePc().Local<WriteState>(); }

struct BoxChars {
  uint8_t tl, tr, bl, br, horiz, vert;
};
// Indexed by style number; the blank entry 0 only keeps the styles in step, as DrawBox returns
// before using it.
constexpr BoxChars kBoxes[5] = {
    {' ', ' ', ' ', ' ', ' ', ' '},       {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3},  // single
    {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA},                                        // double
    {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA},  // single top and bottom, double sides
    {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3},  // double top and bottom, single sides
};
}  // namespace

VideoMemory& Target() {
  platform::Pc& pc = platform::ThePc();
  VideoMemory* target = pc.Local<WriteState>().target;
  return target != nullptr ? *target : pc.Screen();
}
// Only the pointer is kept, so the memory must outlive its time as target.
void SetTarget(VideoMemory* vm) { State().target = vm; }

void SetTextColors(int fg, int bg) { State().text_attr = MakeAttr(fg, bg); }
uint8_t TextAttr() { return State().text_attr; }
void SetTextAttr(uint8_t attr) { State().text_attr = attr; }

void FastWrite(int col, int row, uint8_t attr, std::string_view text) {
  VideoMemory& vm = Target();
  for (size_t i = 0; i < text.size(); ++i) {
    vm.Put(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attr);
  }
}

void WriteBetween(int col1, int col2, int row, int fg, int bg, std::string_view text) {
  int width = col2 - col1 + 1;
  int len = static_cast<int>(text.size());
  // An odd spare column falls on the right: 5 characters between columns 1 and 80 start at 1 + 75
  // / 2 = 38. Text as wide as the range or wider starts at col1 and is not cut, so it can run past
  // col2.
  int col = len >= width ? col1 : col1 + (width - len) / 2;
  WriteAt(col, row, fg, bg, text);
}

void PaintAttr(int x1, int y1, int x2, int y2, uint8_t attr) {
  VideoMemory& vm = Target();
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) vm.PutAttr(c, r, attr);
}

void FillBox(int x1, int y1, int x2, int y2, uint8_t ch, int fg, int bg) {
  VideoMemory& vm = Target();
  uint8_t attr = MakeAttr(fg, bg);
  for (int r = y1; r <= y2; ++r)
    for (int c = x1; c <= x2; ++c) vm.Put(c, r, ch, attr);
}

void ClearBox(int x1, int y1, int x2, int y2, int fg, int bg) {
  FillBox(x1, y1, x2, y2, ' ', fg, bg);
}

void ClearScreen() { Target().Clear(' ', TextAttr()); }

void DrawBox(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  // Keeps the table index in range; for style 0 nothing is drawn.
  if (style < 1 || style > 4) return;
  const BoxChars& b = kBoxes[style];
  VideoMemory& vm = Target();
  uint8_t attr = MakeAttr(fg, bg);
  for (int c = x1 + 1; c < x2; ++c) {
    vm.Put(c, y1, b.horiz, attr);
    vm.Put(c, y2, b.horiz, attr);
  }
  for (int r = y1 + 1; r < y2; ++r) {
    vm.Put(x1, r, b.vert, attr);
    vm.Put(x2, r, b.vert, attr);
  }
  vm.Put(x1, y1, b.tl, attr);
  vm.Put(x2, y1, b.tr, attr);
  vm.Put(x1, y2, b.bl, attr);
  vm.Put(x2, y2, b.br, attr);
}

std::string PadRight(std::string_view s, size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string CenterText(std::string_view s, size_t width) {
  // Unlike WriteBetween, this cuts text that is too long.
  if (s.size() >= width) return std::string(s.substr(0, width));
  size_t left = (width - s.size()) / 2;
  std::string out(left, ' ');
  out += s;
  out.resize(width, ' ');
  return out;
}

std::string StripChar(std::string_view s, char ch, bool left, bool right) {
  size_t b = 0, e = s.size();
  if (left)
    while (b < e && s[b] == ch) ++b;
  // Stopping at b gives an empty string, not a negative length, when every character is ch and
  // both sides are stripped.
  if (right)
    while (e > b && s[e - 1] == ch) --e;
  return std::string(s.substr(b, e - b));
}

size_t FirstCapital(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] >= 'A' && s[i] <= 'Z') return i;
  return std::string_view::npos;
}

}  // namespace tw::toolkit
