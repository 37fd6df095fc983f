#include "platform/key_decoder.h"

#include <curses.h>

#include <cctype>
#include <cstring>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace tw::platform {
namespace keys {

int ScanCodeOfLetter(char ch) {
  static constexpr char kRows[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
  // Scan codes: Q..P are 16..25, A..L 30..38, Z..M 44..50.
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lower < 'a' || lower > 'z') return -1;
  for (int i = 0; i < static_cast<int>(sizeof(kRows)); ++i) {
    if (kRows[i] == lower) return 16 + i;
  }
  return -1;
}

int AltOf(char ch) {
  int scan = ScanCodeOfLetter(ch);
  if (scan > 0) return Extended(scan);
  if (ch >= '1' && ch <= '9') return kAlt1 + (ch - '1');
  if (ch == '0') return kAlt1 + 9;
  return kNone;
}

}  // namespace keys

int KeyDecoder::CursesKey(int code, const std::string& name) {
  using namespace keys;
  struct Named {
    const char* name;
    int key;
  };
  // Modified keys get their numbers from terminfo at run time, so they go by name.
  static constexpr Named kNamed[] = {
      {"kLFT5", kCtrlLeft}, {"kRIT5", kCtrlRight}, {"kEND5", kCtrlEnd}, {"kNXT5", kCtrlPgDn},
      {"kHOM5", kCtrlHome}, {"kPRV5", kCtrlPgUp},  {"kUP5", kCtrlUp},   {"kDN5", kCtrlDown},
  };
  for (const auto& n : kNamed) {
    if (name == n.name) return n.key;
  }
  switch (code) {
    case KEY_UP: return kUp;
    case KEY_DOWN: return kDown;
    case KEY_LEFT: return kLeft;
    case KEY_RIGHT: return kRight;
    case KEY_HOME: return kHome;
    case KEY_END: return kEnd;
    case KEY_PPAGE: return kPgUp;
    case KEY_NPAGE: return kPgDn;
    case KEY_IC: return kIns;
    case KEY_DC: return kDel;
    case KEY_BTAB: return kShiftTab;
    case KEY_BACKSPACE: return kBackspace;
    case KEY_ENTER: return kEnter;
    case KEY_A1: return kHome;
    case KEY_A3: return kPgUp;
    case KEY_C1: return kEnd;
    case KEY_C3: return kPgDn;
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return kF1 + (code - KEY_F(1));
  if (code == KEY_F(11)) return kF11;
  if (code == KEY_F(12)) return kF12;
  // xterm numbers shifted function keys F13-F22, control ones F25-F34, alt ones F49-F58.
  if (code >= KEY_F(13) && code <= KEY_F(22)) return kShiftF1 + (code - KEY_F(13));
  if (code >= KEY_F(25) && code <= KEY_F(34)) return kCtrlF1 + (code - KEY_F(25));
  if (code >= KEY_F(49) && code <= KEY_F(58)) return kAltF1 + (code - KEY_F(49));
  return -1;
}

int KeyDecoder::TakeKey() {
  int k = ready_.front();
  ready_.pop_front();
  return k;
}

void KeyDecoder::Tick(uint64_t now_ms) {
  if (escape_pending_ && now_ms >= escape_time_ + kEscapeDelayMs) {
    escape_pending_ = false;
    Emit(keys::kEscape);
  }
}

void KeyDecoder::FeedMouse(const RawInput& in) {
  if (last_col_ >= 0) {
    if (in.mouse_row < last_row_) Emit(keys::kMouseUp);
    if (in.mouse_row > last_row_) Emit(keys::kMouseDown);
    if (in.mouse_col < last_col_) Emit(keys::kMouseLeft);
    if (in.mouse_col > last_col_) Emit(keys::kMouseRight);
  }
  last_col_ = in.mouse_col;
  last_row_ = in.mouse_row;
  if (in.right_pressed) {
    right_down_ = true;
    Emit(keys::kMouseRightButton);
  }
  if (in.left_pressed) {
    left_down_ = true;
    Emit(keys::kMouseLeftButton);
  }
  if (in.right_released) right_down_ = false;
  if (in.left_released) left_down_ = false;
}

void KeyDecoder::Feed(const RawInput& in, uint64_t now_ms) {
  Tick(now_ms);
  if (in.kind == RawInput::Kind::kMouse) {
    FeedMouse(in);
    return;
  }
  int key = -1;
  if (in.kind == RawInput::Kind::kKey) {
    key = CursesKey(in.value, in.name);
    if (key < 0) return;  // a key the kit has no code for
  } else {
    key = in.value;
    if (key == '\n') key = keys::kEnter;
    if (key == 127) key = keys::kBackspace;  // terminals send DEL for the Backspace key
    // A typed character beyond ASCII arrives as Unicode. It becomes 512 + its CP437 byte, out
    // of the way of the mouse and the extended keys that share 128-255 (and of the control
    // keys: the arrow glyph U+2190 is CP437 27, the Escape byte). A character CP437 lacks
    // becomes TypedKey('?'), as UnicodeToCp437 gives '?' for it.
    if (key >= 128) key = keys::TypedKey(UnicodeToCp437(static_cast<char32_t>(key)));
  }
  if (escape_pending_) {
    escape_pending_ = false;
    if (in.kind == RawInput::Kind::kChar && key >= 32 && key < 127) {
      int alt = keys::AltOf(static_cast<char>(key));
      if (alt != keys::kNone) {
        Emit(alt);
        return;
      }
    }
    Emit(keys::kEscape);
  }
  if (key == keys::kEscape && in.kind == RawInput::Kind::kChar) {
    escape_pending_ = true;
    escape_time_ = now_ms;
    return;
  }
  Emit(key);
}

}  // namespace tw::platform
