/*
 * Paints the title screens, message boxes and charts and runs the small key loops on top of them.
 * ReadLineField edits one field and hands back the key that ended it, and PromptFileName turns
 * that key into a name, a cancel or the picker. The name checks report through ShowMessage, so a
 * refusal has already been read and dismissed when they return. Waiting goes through the current
 * Pc, so one must exist before these prompts are used.
 */
#include "shell/prompts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "book/names.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/screen_places.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/line_editor.h"
#include "toolkit/windows.h"

namespace tw::shell {

using namespace platform::colours;

namespace keys = platform::keys;
using toolkit::WriteAt;

namespace {
void DrawTitleBox(int fg, int bg, std::string_view title) {
  toolkit::DrawBox(1, 1, 80, kTitleBoxBottom, kWhite, kBlack, 2);
  WriteAt(2, kTitleRow, fg, bg, toolkit::CenterText(title, 78));
}
}  // namespace

void DrawTitleScreen(int fg, int bg, std::string_view title) {
  toolkit::FillBox(1, 1, 80, 25, 178, kLightGray, kBlue);
  DrawTitleBox(fg, bg, title);
}

void DrawPlainTitle(int fg, int bg, std::string_view title) {
  toolkit::ClearScreen();
  DrawTitleBox(fg, bg, title);
}

void DrawTitleCaption(std::string_view caption) {
  if (caption.empty()) return;
  // The cut to 74 plus two blanks makes at most 76 characters, so 80 minus the size cannot wrap
  // below zero. BOOK.TXT becomes 10 characters and starts at column 1 + 35 = 36.
  std::string text = " " + std::string(caption.substr(0, 74)) + " ";
  WriteAt(1 + static_cast<int>((80 - text.size()) / 2), kTitleBoxBottom, kWhite, kBlack, text);
}

void DrawMenuBackdrop(std::string_view title) {
  // Keeps the current foreground (the low four bits) and changes only the background; the new
  // attribute stays set for the caller.
  toolkit::SetTextColors(toolkit::TextAttr() & 0x0F, kBlue);
  toolkit::ClearScreen();
  toolkit::FillBox(1, 1, 80, 25, 178, kBlue, kBlack);
  toolkit::DrawBox(1, 1, 80, kTitleBoxBottom, kWhite, kBlack, 2);
  toolkit::WriteBetween(2, 79, kTitleRow, kWhite, kRed, title);
}

// Both forms put the arrows in column 17 (9 + 8 or 10 + 7). A variant other than 2 gets the column
// 9 form.
void DrawFormFooter(int variant) {
  std::string line;
  if (variant == 2) {
    line = std::string(7, ' ') + "\x18 \x19" +
           ", <ENTER> to move.                 F10  to continue.        ";
    WriteAt(10, kFooterRow, kYellow, kRed, line);
  } else {
    line = std::string(8, ' ') + "\x18 \x19" +
           ", <ENTER> to move.               F10  to continue.         ";
    WriteAt(9, kFooterRow, kYellow, kRed, line);
  }
}

void ShowMessage(std::string_view text) {
  toolkit::HideCursor();
  toolkit::MakeWindow(1, kMessageBoxTop, 80, kMessageBoxBottom, kYellow, kRed, 2);
  // The text stays inside the frame; callers that name a file fit the name so that the
  // whole message is seen (book::MessageWithName).
  toolkit::WriteBetween(1, 80, kMessageRow, kYellow, kRed, text.substr(0, book::kMessageWidth));
  WaitKey();
  toolkit::RemoveWindow();
  toolkit::HideCursor();
}

// No key wait follows to bring the box to the console, so it is presented here. The window stays
// open after the return.
void ShowMessageWithoutWaiting(std::string_view text) {
  toolkit::HideCursor();
  toolkit::MakeWindow(1, kMessageBoxTop, 80, kMessageBoxBottom, kYellow, kRed, 2);
  toolkit::WriteBetween(1, 80, kMessageRow, kYellow, kRed, text.substr(0, book::kMessageWidth));
  platform::ThePc().Present();
}

// Mouse movement arrives as key codes too; it is skipped so that a nudge of the mouse does not
// dismiss a message.
int WaitKey() {
  for (;;) {
    int k = toolkit::GetKey();
    if (!keys::IsMouseMove(k)) return k;
  }
}

void WaitKeyOrTimeout(int ms) {
  platform::Pc& pc = platform::ThePc();
  uint32_t start = pc.clock().Ticks();
  pc.Present();
  for (;;) {
    if (pc.KeyWaiting() || pc.console().MouseButtonDown()) {
      // The key that ended the wait is taken so the next prompt does not see it; taken through
      // the Pc, so that Ctrl-C breaks here as it does at a menu.
      pc.TakeKey();
      break;
    }
    // The clock runs at 18.2 ticks a second. For 1000 ms, 18 ticks make 989 and the wait goes on;
    // 19 make 1044 and end it.
    if (ms > 0 && (pc.clock().Ticks() - start) / 18.2 * 1000 > ms) break;
    // 55 ms is about one tick, so the limit is tested about once a tick; without a limit there is
    // no time to test.
    pc.WaitInput(ms > 0 ? 55 : -1);
  }
  while (pc.console().MouseButtonDown()) pc.WaitInput(55);
  // Flushed only once the button is up, so that input queued while it was held cannot answer the
  // next prompt.
  pc.FlushKeyboard();
}

void FlushKeyboard() { platform::ThePc().FlushKeyboard(); }

LineInputResult ReadLineField(int col, int row, int width, uint8_t attr, std::string_view initial) {
  toolkit::LineEditor line(toolkit::LineStyle::kPrompt, width);
  line.SetText(initial);
  const toolkit::LineView view{col, row};
  auto draw = [&] {
    view.Draw(line, attr);
    view.PlaceCursor(line);
  };
  LineInputResult result;
  draw();
  for (;;) {
    int k = toolkit::GetKey();
    // Cleared before the test for ending keys, so a cancelled field comes back blank with length
    // 0.
    if (k == keys::kEscape || k == keys::kMouseRightButton) line.Clear();
    if (k == keys::kEnter || k == keys::kMouseLeftButton || k == keys::kEscape ||
        k == keys::kMouseRightButton || k == keys::kF10 || k == keys::kUp || k == keys::kDown ||
        k == keys::kPgUp || k == keys::kPgDn) {
      result.last_key = k;
      break;
    }
    // An ignored key leaves overflowed as it was, and an edit resets it: a character typed at the
    // end of a full field sets it, a deletion after that clears it.
    switch (line.Key(k)) {
      case toolkit::LineEdit::kIgnored: break;
      case toolkit::LineEdit::kDropped:
        result.overflowed = true;  // the field is full: the character is dropped
        break;
      default: result.overflowed = false; break;
    }
    draw();
  }
  // The loop is left before its own draw, so a line cleared by Escape is shown blank only by this
  // one.
  draw();
  toolkit::SetCursorLines(6, 7);
  result.text = line.text();
  result.length = line.length();
  return result;
}

std::string PromptFileName(std::string_view kind, std::string_view mask, bool offer_picker) {
  toolkit::MakeWindow(17, 14, 63, 19, kYellow, kBlue, 2);
  toolkit::SetTextColors(kYellow, kBlue);
  WriteAt(25, 15, kYellow, kBlue, "Enter name of " + std::string(kind) + " file. ");
  WriteAt(25, 16, kYellow, kBlack, std::string(28, ' '));
  toolkit::GotoXY(25, 16);
  toolkit::ShowCursor();
  if (offer_picker) WriteAt(27, 18, kYellow, kBlue, "Press Enter for Directory.");
  LineInputResult in = ReadLineField(25, 16, 28, kYellowOnBlack);
  // The field comes back padded to 28 columns; with the blanks left on, an untouched field would
  // not count as empty below.
  std::string answer = toolkit::StripChar(in.text, ' ', false, true);
  toolkit::HideCursor();
  toolkit::RemoveWindow();
  toolkit::HideCursor();
  // Tested before the picker, because a cancelled field is empty as well and would open the
  // directory. With an empty field the other ending keys, F10 or Down as much as Enter, do open
  // it.
  if (in.last_key == keys::kEscape || in.last_key == keys::kMouseRightButton) return "";
  if (offer_picker && answer.empty()) return PickFile(mask);
  return answer;
}

std::string NotFoundText(std::string_view name) {
  return book::MessageWithName("The file ", name, " was not found.");
}

bool FileMustExist(std::string_view name) {
  if (platform::FileExists(platform::ResolveName(name))) return true;
  ShowMessage(NotFoundText(name));
  return false;
}

// True means the name was refused, the reverse of FileMustExist and IsLegalFileName.
bool HasWildCards(std::string_view name) {
  if (name.find_first_of("*?") == std::string_view::npos) return false;
  // The "?" of a character CP437 cannot show, in the name of a file that is there.
  if (platform::FileExists(platform::ResolveName(name))) return false;
  ShowMessage("Wild cards are not supported.");
  return true;
}

bool IsLegalFileName(std::string_view name) {
  std::string problem = book::LegalNameProblem(name);
  if (problem.empty()) return true;
  ShowMessage(problem);
  return false;
}

// Capitalises a drive letter and keeps the separator style of the path: c:\kit\tw.exe gives
// C:\kit\, /tw gives /, and a bare tw gives an empty string.
std::string DirectoryOfProgram(std::string_view path) {
  std::string out;
  std::string_view p = path;
  if (p.size() >= 2 && p[1] == ':') {
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(p[0]))));
    out.push_back(':');
    p.remove_prefix(2);
  }
  size_t slash = p.find_last_of("/\\");
  if (slash == std::string_view::npos) return out;
  std::string_view dir = p.substr(0, slash == 0 ? 1 : slash);
  char sep = p[slash];
  out += dir;
  if (dir.size() > 1) out.push_back(sep);
  return out;
}

std::string ProgramDirectory() { return DirectoryOfProgram(platform::OwnExecutablePath()); }

void ShowAsciiChart() {
  toolkit::MakeWindow(10, 4, 70, 21, kBlack, kLightGray, 2);
  for (int line = 0; line < 16; ++line) {
    std::string text;
    for (int i = 0; i < 8; ++i) {
      // Sixteen lines of eight cover 127 to 254; the last line starts at 127 + 15 * 8 = 247.
      int code = 127 + line * 8 + i;
      if (code > 254) break;
      char buf[8];
      std::snprintf(buf, sizeof buf, " %03d ", code);
      if (i > 0) text += ' ';
      text += buf;
      text.push_back(static_cast<char>(code));
    }
    WriteAt(12, 5 + line, kBlack, kLightGray, text);
  }
  WaitKey();
  toolkit::RemoveWindow();
}

void ShowColorChart() {
  static constexpr const char* kNames[16] = {"Black",    "Blue",         "Green",      "Cyan",
                                             "Red",      "Magenta",      "Brown",      "Gray",
                                             "DarkGray", "LightBlue",    "LightGreen", "LightCyan",
                                             "LightRed", "LightMagenta", "Yellow",     "White"};
  toolkit::MakeWindow(1, 4, 80, 24, kYellow, kBlack, 2);
  WriteAt(10, 5, kYellow, kBlack, " Background               Text                  Color");
  for (int c = 0; c < 16; ++c) {
    std::string line(48, ' ');
    if (c < 8) line[5] = static_cast<char>('0' + c);
    std::string num = std::to_string(c);
    line.replace(28 - num.size(), num.size(), num);
    line += kNames[c];
    int row = 7 + c;
    WriteAt(10, row, kYellow, kBlack, line);
    // Background samples stop at 7, as an attribute has three bits for the background colour.
    // Colour 0 gets no sample, since it would be black on black.
    if (c >= 1 && c <= 7) WriteAt(21, row, kYellow, c, "   ");
    if (c >= 1) WriteAt(44, row, c, kBlack, "Text");
  }
  WriteAt(30, 24, kYellow, kRed, "  Press any key  ");
  WaitKeyOrTimeout(60000);
  toolkit::RemoveWindow();
}

void DrawFramedTitleBox(int x1, int y1, int x2, int y2, std::string_view title) {
  uint8_t attr = toolkit::TextAttr();
  toolkit::VideoMemory& vm = toolkit::Target();
  for (int c = x1 + 1; c < x2; ++c) {
    vm.Put(c, y1, 0xCD, attr);
    vm.Put(c, y2, 0xCD, attr);
  }
  for (int r = y1 + 1; r < y2; ++r) {
    vm.Put(x1, r, 0xBA, attr);
    vm.Put(x2, r, 0xBA, attr);
  }
  vm.Put(x1, y1, 0xC9, attr);
  vm.Put(x2, y1, 0xBB, attr);
  vm.Put(x1, y2, 0xC8, attr);
  vm.Put(x2, y2, 0xBC, attr);
  if (!title.empty()) {
    // The title is not cut here: with its two end pieces it must fit between the corners, so it
    // may be at most the box width less 4.
    std::string t = "\xB5" + std::string(title) + "\xC6";
    int width = x2 - x1 + 1;
    int col = x1 + (width - static_cast<int>(t.size())) / 2;
    toolkit::FastWrite(col, y1, attr, t);
  }
}

// Skips leading blanks, takes one sign and stops at the first non-digit: " -12x" gives -12, and
// text without digits gives 0. The number must fit an int.
int TextToInt(std::string_view text) {
  int value = 0;
  bool neg = false;
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) neg = text[i++] == '-';
  for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
  return neg ? -value : value;
}

}  // namespace tw::shell
