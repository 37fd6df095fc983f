#include "platform/key_decoder.h"

#include <curses.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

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

int KeyOfCharacter(char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  // The C1 control codes type nothing; nor do the surrogates, which are no characters.
  if (cp < 0xA0 || cp > kLastCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) return kNone;
  // Only ASCII maps to "?" itself, so above it "?" means CP437 has no form for cp.
  const unsigned char byte = UnicodeToCp437(cp);
  return byte != '?' ? TypedKey(byte) : UnicodeKey(cp);
}

int TypedByte(int key) {
  if (key >= 32 && key <= 126) return key;
  if (IsUnicodeKey(key)) {
    const auto cp = static_cast<char32_t>(key - kUnicodeBase);
    if (KeyOfCharacter(cp) != key) return -1;  // only the keys typed characters arrive as
    const char look_alike = Cp437LookAlike(cp);
    return look_alike != 0 ? look_alike : '?';
  }
  if (key < kTypedBase + 32 || key > kTypedLast || key == kTypedBase + 127) return -1;
  return key - kTypedBase;
}

char32_t TypedCodePoint(int key) {
  if (IsUnicodeKey(key)) {
    const auto cp = static_cast<char32_t>(key - kUnicodeBase);
    return KeyOfCharacter(cp) == key ? cp : 0;  // only the keys typed characters arrive as
  }
  // A glyph of a control code typed as a character (a musical note, an arrow) is that
  // character: a UTF-8 text holds it as it holds any other.
  if (key > kTypedBase && key < kTypedBase + 32)
    return Cp437ToUnicode(static_cast<unsigned char>(key - kTypedBase));
  if (key == kTypedBase + 127) return Cp437ToUnicode(127);
  const int byte = TypedByte(key);
  return byte < 0 ? 0 : Cp437ToUnicode(static_cast<unsigned char>(byte));
}

}  // namespace keys

namespace {
using namespace keys;

// Modifier bits, as xterm numbers them in its modifier parameter (the parameter less one).
constexpr int kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kMetaBit = 8;

// A key of the PC's cursor and function pads with modifiers held. The PC's own precedence
// holds: Alt before Ctrl before Shift; Shift with a cursor key is the key itself. -1 for a
// combination the kit has no code for.
int Modified(int key, int mods) {
  const bool alt = (mods & (kAltBit | kMetaBit)) != 0, ctrl = (mods & kCtrlBit) != 0,
             shift = (mods & kShiftBit) != 0;
  if (key >= kF1 && key <= kF10) {
    const int n = key - kF1;
    return alt ? kAltF1 + n : ctrl ? kCtrlF1 + n : shift ? kShiftF1 + n : key;
  }
  if (key == kShiftTab) return alt || ctrl ? -1 : key;
  if (key == kF11 || key == kF12) return alt || ctrl || shift ? -1 : key;
  if (alt) return -1;
  if (!ctrl) return key;
  switch (key) {
    case kLeft: return kCtrlLeft;
    case kRight: return kCtrlRight;
    case kUp: return kCtrlUp;
    case kDown: return kCtrlDown;
    case kHome: return kCtrlHome;
    case kEnd: return kCtrlEnd;
    case kPgUp: return kCtrlPgUp;
    case kPgDn: return kCtrlPgDn;
    default: return -1;
  }
}

// The key of a "CSI n ~" sequence, with the Shift its number may imply; -1 for none.
int TildeKey(int n, int* mods) {
  switch (n) {
    case 1:
    case 7: return kHome;  // vt220, tmux, screen, the Linux console; rxvt
    case 2: return kIns;
    case 3: return kDel;
    case 4:
    case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return kF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return kF6 + (n - 17);
    case 23: return kF11;
    case 24: return kF12;
    default: break;
  }
  // F13 to F20 of the vt220 numbering, which the Linux console sends for Shift-F1 to Shift-F8.
  static constexpr int kShifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 8; ++i) {
    if (kShifted[i] == n) {
      *mods |= kShiftBit;
      return kF1 + i;
    }
  }
  return -1;
}

// The key a letter names after "ESC [" or "ESC O" in both: the cursor keys and F1 to F4.
int LetterKey(char final_byte) {
  switch (final_byte) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    default: return -1;
  }
}

// The numeric parameters of a sequence ("1;5" gives 1, 5); an empty one counts as 0. False for
// anything else (a private marker, an intermediate byte).
bool Parameters(const std::string& text, std::vector<int>* out) {
  out->assign(1, 0);
  for (char c : text) {
    if (c == ';') {
      out->push_back(0);
    } else if (c >= '0' && c <= '9') {
      out->back() = std::min(out->back() * 10 + (c - '0'), 9999);
    } else {
      return false;
    }
  }
  return true;
}

// The modifier bits of xterm's parameter (2 Shift, 3 Alt, 5 Ctrl, ...); none for 0 or 1.
int ModifierBits(int parameter) { return parameter > 1 ? (parameter - 1) & 15 : 0; }

}  // namespace

int KeyDecoder::CursesKey(int code, const std::string& name) {
  // Modified keys get their numbers from terminfo at run time, so they go by name: the key's
  // name and xterm's modifier parameter ("kLFT5" Ctrl-Left, "kHOM2" Shift-Home).
  struct Named {
    const char* name;
    int key;
  };
  static constexpr Named kNamed[] = {
      {"kUP", kUp},   {"kDN", kDown},  {"kLFT", kLeft}, {"kRIT", kRight}, {"kHOM", kHome},
      {"kEND", kEnd}, {"kPRV", kPgUp}, {"kNXT", kPgDn}, {"kIC", kIns},    {"kDC", kDel},
  };
  if (name.size() >= 3 && name[0] == 'k' && name.back() >= '2' && name.back() <= '8') {
    const std::string base = name.substr(0, name.size() - 1);
    for (const auto& n : kNamed) {
      if (base == n.name) return Modified(n.key, ModifierBits(name.back() - '0'));
    }
  }
  switch (code) {
    case KEY_UP:
    case KEY_SR: return kUp;  // KEY_SR and KEY_SF: xterm's Shift-Up and Shift-Down
    case KEY_DOWN:
    case KEY_SF: return kDown;
    case KEY_LEFT:
    case KEY_SLEFT: return kLeft;
    case KEY_RIGHT:
    case KEY_SRIGHT: return kRight;
    case KEY_HOME:
    case KEY_SHOME: return kHome;
    case KEY_END:
    case KEY_SEND: return kEnd;
    case KEY_PPAGE:
    case KEY_SPREVIOUS: return kPgUp;
    case KEY_NPAGE:
    case KEY_SNEXT: return kPgDn;
    case KEY_IC:
    case KEY_SIC: return kIns;
    case KEY_DC:
    case KEY_SDC: return kDel;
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
  // xterm numbers the modified function keys on from F13 in rows of twelve: Shift, Ctrl,
  // Ctrl-Shift, Alt, Alt-Shift.
  if (code >= KEY_F(13) && code <= KEY_F(63)) {
    static constexpr int kRowMods[] = {kShiftBit, kCtrlBit, kCtrlBit | kShiftBit, kAltBit,
                                       kAltBit | kShiftBit};
    const int n = code - KEY_F(13);
    const int f = n % 12;
    return Modified(f < 10 ? kF1 + f : f == 10 ? kF11 : kF12, kRowMods[n / 12]);
  }
  return -1;
}

int KeyDecoder::TakeKey() {
  int k = ready_.front();
  ready_.pop_front();
  return k;
}

void KeyDecoder::Tick(uint64_t now_ms) {
  if (state_ != State::kNone && now_ms >= held_time_ + kEscapeDelayMs) LetGo();
}

void KeyDecoder::LetGo() {
  const State state = state_;
  state_ = State::kNone;
  if (state == State::kEscape) Emit(kEscape);
  // "ESC O" alone is Alt-O; any other sequence cut short names no key.
  if (state == State::kSs3 && held_.empty()) Emit(AltOf('O'));
  held_.clear();
}

void KeyDecoder::FeedMouse(const RawInput& in) {
  if (in.wheel != 0) {
    // A notch says where the pointer is, but it is no movement of the pointer's own.
    last_col_ = in.mouse_col;
    last_row_ = in.mouse_row;
    Emit(in.wheel < 0 ? keys::kWheelUp : keys::kWheelDown);
    return;
  }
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

void KeyDecoder::DecodeSgrMouse(char final_byte) {
  // ESC [ < button ; column ; row, then M for a press or a move, m for a release.
  std::vector<int> p;
  if (!Parameters(held_.substr(1), &p) || p.size() != 3 || (final_byte != 'M' && final_byte != 'm'))
    return;
  const int button = p[0];
  RawInput in;
  in.kind = RawInput::Kind::kMouse;
  in.mouse_col = p[1];
  in.mouse_row = p[2];
  if ((button & 64) != 0) {
    // Buttons 4 and 5, the wheel; 6 and 7 (a wheel turned sideways) name no key.
    if ((button & 3) >= 2 || final_byte != 'M') return;
    in.wheel = (button & 1) != 0 ? 1 : -1;
  } else if ((button & 32) == 0) {
    const bool press = final_byte == 'M';
    if ((button & 3) == 0) (press ? in.left_pressed : in.left_released) = true;
    if ((button & 3) == 2) (press ? in.right_pressed : in.right_released) = true;
  }
  FeedMouse(in);
}

void KeyDecoder::DecodeMouseReport() {
  // ESC [ M and three characters: 32 + the button, 32 + the column, 32 + the row.
  const int button = static_cast<unsigned char>(held_[0]) - 32;
  RawInput in;
  in.kind = RawInput::Kind::kMouse;
  in.mouse_col = static_cast<unsigned char>(held_[1]) - 32;
  in.mouse_row = static_cast<unsigned char>(held_[2]) - 32;
  if (button < 0) return;
  if ((button & 64) != 0) {
    if ((button & 3) >= 2) return;  // buttons 6 and 7: a wheel turned sideways
    in.wheel = (button & 1) != 0 ? 1 : -1;
  } else if ((button & 32) == 0) {
    if ((button & 3) == 0) in.left_pressed = true;
    if ((button & 3) == 2) in.right_pressed = true;
    if ((button & 3) == 3) in.left_released = in.right_released = true;  // some button went up
  }
  FeedMouse(in);
}

void KeyDecoder::DecodeCsi(char final_byte) {
  if (!held_.empty() && held_[0] == '<') {
    DecodeSgrMouse(final_byte);
    return;
  }
  std::vector<int> p;
  if (!Parameters(held_, &p)) return;  // private and intermediate forms name no key
  int mods = p.size() > 1 ? ModifierBits(p[1]) : 0;
  int key = -1;
  switch (final_byte) {
    case '~': key = TildeKey(p[0], &mods); break;
    // rxvt: Ctrl, Shift and Ctrl-Shift with the numbered keys.
    case '^': key = TildeKey(p[0], &mods), mods |= kCtrlBit; break;
    case '$': key = TildeKey(p[0], &mods), mods |= kShiftBit; break;
    case '@': key = TildeKey(p[0], &mods), mods |= kCtrlBit | kShiftBit; break;
    // rxvt: the shifted cursor keys.
    case 'a': key = kUp, mods |= kShiftBit; break;
    case 'b': key = kDown, mods |= kShiftBit; break;
    case 'c': key = kRight, mods |= kShiftBit; break;
    case 'd': key = kLeft, mods |= kShiftBit; break;
    case 'Z': key = kShiftTab; break;
    default:
      key = LetterKey(final_byte);
      // "ESC [ 1 ; 5 D"; older terminals give the modifier alone: "ESC [ 5 D".
      if (p.size() == 1) mods = ModifierBits(p[0]);
      break;
  }
  if (key >= 0) Emit(Modified(key, mods));
}

void KeyDecoder::DecodeSs3(char final_byte) {
  std::vector<int> p;
  if (!Parameters(held_, &p)) return;
  // Some terminals put the modifier here too: "ESC O 5 P", "ESC O 1 ; 5 P".
  const int mods = ModifierBits(p.back());
  int key = LetterKey(final_byte);
  if (key < 0) {
    switch (final_byte) {
      // rxvt: the cursor keys with Ctrl.
      case 'a': key = kCtrlUp; break;
      case 'b': key = kCtrlDown; break;
      case 'c': key = kCtrlRight; break;
      case 'd': key = kCtrlLeft; break;
      // The numeric keypad in application mode: its signs, and the others as the PC's keypad
      // gives them with Num Lock off (as the terminal descriptions name the corner keys).
      case 'M': key = kEnter; break;
      case 'j': key = '*'; break;
      case 'k': key = '+'; break;
      case 'l': key = ','; break;
      case 'm': key = '-'; break;
      case 'o': key = '/'; break;
      case 'X': key = '='; break;
      case 'n': key = kDel; break;
      case 'p': key = kIns; break;
      case 'q': key = kEnd; break;
      case 'r': key = kDown; break;
      case 's': key = kPgDn; break;
      case 't': key = kLeft; break;
      case 'v': key = kRight; break;
      case 'w': key = kHome; break;
      case 'x': key = kUp; break;
      case 'y': key = kPgUp; break;
      default: return;  // keypad 5 ("ESC O u", "ESC O E") and anything else: no key
    }
    Emit(key);
    return;
  }
  Emit(Modified(key, mods));
}

bool KeyDecoder::FeedHeld(int ch, uint64_t now_ms) {
  held_time_ = now_ms;
  // The parameter and intermediate bytes of a sequence, and its final byte.
  const bool middle = ch >= 0x20 && ch <= 0x3F;
  const bool final_byte = ch >= 0x40 && ch <= 0x7E;
  // A sequence never runs on for ever: past this its bytes still go, unkept.
  constexpr size_t kLongest = 32;
  switch (state_) {
    case State::kNone: return false;
    case State::kEscape:
      if (ch == '[' || ch == 'O') {
        state_ = ch == '[' ? State::kCsi : State::kSs3;
        held_.clear();
        return true;
      }
      state_ = State::kNone;
      if (ch >= 32 && ch < 127) {
        if (int alt = AltOf(static_cast<char>(ch)); alt != kNone) {
          Emit(alt);
          return true;
        }
      }
      Emit(kEscape);
      return false;
    case State::kCsi:
      // rxvt ends its shifted keys with "$", an intermediate byte elsewhere ("ESC [ 7 $").
      if (ch == '$' && !held_.empty() && held_[0] >= '0' && held_[0] <= '9') {
        state_ = State::kNone;
        if (held_.size() < kLongest) DecodeCsi('$');
        held_.clear();
        return true;
      }
      if (middle) {
        if (held_.size() < kLongest) held_.push_back(static_cast<char>(ch));
        return true;
      }
      if (final_byte && held_.empty() && ch == '[') {
        state_ = State::kLinuxFunction;
        return true;
      }
      if (final_byte && held_.empty() && ch == 'M') {
        state_ = State::kMouseReport;
        return true;
      }
      if (final_byte) {
        state_ = State::kNone;
        if (held_.size() < kLongest) DecodeCsi(static_cast<char>(ch));
        held_.clear();
        return true;
      }
      break;
    case State::kSs3:
      if (ch >= '0' && ch <= ';') {
        if (held_.size() < kLongest) held_.push_back(static_cast<char>(ch));
        return true;
      }
      if (final_byte) {
        state_ = State::kNone;
        DecodeSs3(static_cast<char>(ch));
        held_.clear();
        return true;
      }
      break;
    case State::kLinuxFunction:
      if (middle || final_byte) {
        state_ = State::kNone;
        if (ch >= 'A' && ch <= 'E') Emit(kF1 + (ch - 'A'));
        return true;
      }
      break;
    case State::kMouseReport:
      // Its bytes are any values; a column past 95 comes as a character beyond ASCII.
      held_.push_back(static_cast<char>(std::min(ch, 255)));
      if (held_.size() == 3) {
        state_ = State::kNone;
        DecodeMouseReport();
        held_.clear();
      }
      return true;
  }
  // A control character or a character beyond ASCII cuts the sequence short.
  LetGo();
  return false;
}

void KeyDecoder::FeedCharacter(int ch, uint64_t now_ms) {
  if (FeedHeld(ch, now_ms)) return;
  int key = ch;
  if (key == '\n') key = kEnter;
  if (key == 127) key = kBackspace;  // terminals send DEL for the Backspace key
  if (key == kEscape) {
    state_ = State::kEscape;
    held_time_ = now_ms;
    return;
  }
  // A typed character beyond ASCII arrives as Unicode. It becomes 512 + its CP437 byte, out
  // of the way of the mouse and the extended keys that share 128-255 (and of the control
  // keys: the arrow glyph U+2190 is CP437 27, the Escape byte), or, when CP437 lacks it, its
  // code point above that.
  if (key >= 128) key = KeyOfCharacter(static_cast<char32_t>(key));
  Emit(key);
}

void KeyDecoder::Feed(const RawInput& in, uint64_t now_ms) {
  Tick(now_ms);
  if (in.kind == RawInput::Kind::kChar) {
    FeedCharacter(in.value, now_ms);
    return;
  }
  // Curses' own keys and mouse reports end whatever was held.
  LetGo();
  if (in.kind == RawInput::Kind::kMouse) {
    FeedMouse(in);
  } else {
    Emit(CursesKey(in.value, in.name));  // nothing for a key the kit has no code for
  }
}

}  // namespace tw::platform
