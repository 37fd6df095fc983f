#pragma once
// Key codes are ints, in these ranges:
//   1-127      an ASCII character or control key as itself (Enter 13, Escape 27, Ctrl-S 19)
//   128-133    the mouse: movement 128-131, the right button 132, the left button 133
//   128-273    an extended key as 128 + its PC scan code (F1 187, Alt-P 153); keys whose
//              128 + scan code passes 255 (Ctrl-PgUp, Ctrl-Up, F11, ...) simply go on above it
//   496-497    the mouse wheel turned up (away from the user) or down, one notch
//   512-767    a character typed outside ASCII, as 512 + its CP437 byte (e acute, 130, is 642)
//   0x1000000 + its code point: a typed character CP437 lacks (curly quotes, dashes, the euro)
// Typed characters sit above every extended key, so an e acute is never taken for the mouse,
// an Alt key or a function key; no extended key reaches 512.
#include <cstdint>

namespace tw::platform::keys {

inline constexpr int kNone = -1;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;

inline constexpr int kMouseUp = 128;
inline constexpr int kMouseDown = 129;
inline constexpr int kMouseLeft = 130;
inline constexpr int kMouseRight = 131;
inline constexpr int kMouseRightButton = 132;
inline constexpr int kMouseLeftButton = 133;

constexpr int Extended(int scan) { return 128 + scan; }
inline constexpr int kShiftTab = Extended(15);
inline constexpr int kF1 = Extended(59);
inline constexpr int kF2 = Extended(60);
inline constexpr int kF3 = Extended(61);
inline constexpr int kF4 = Extended(62);
inline constexpr int kF5 = Extended(63);
inline constexpr int kF6 = Extended(64);
inline constexpr int kF7 = Extended(65);
inline constexpr int kF8 = Extended(66);
inline constexpr int kF9 = Extended(67);
inline constexpr int kF10 = Extended(68);
inline constexpr int kHome = Extended(71);
inline constexpr int kUp = Extended(72);
inline constexpr int kPgUp = Extended(73);
inline constexpr int kLeft = Extended(75);
inline constexpr int kRight = Extended(77);
inline constexpr int kEnd = Extended(79);
inline constexpr int kDown = Extended(80);
inline constexpr int kPgDn = Extended(81);
inline constexpr int kIns = Extended(82);
inline constexpr int kDel = Extended(83);
inline constexpr int kShiftF1 = Extended(84);  // .. Shift-F10 = Extended(93)
inline constexpr int kCtrlF1 = Extended(94);   // .. Ctrl-F10 = Extended(103)
inline constexpr int kAltF1 = Extended(104);   // .. Alt-F10 = Extended(113)
inline constexpr int kCtrlLeft = Extended(115);
inline constexpr int kCtrlRight = Extended(116);
inline constexpr int kCtrlEnd = Extended(117);
inline constexpr int kCtrlPgDn = Extended(118);
inline constexpr int kCtrlHome = Extended(119);
inline constexpr int kAlt1 = Extended(120);  // .. Alt-0 = Extended(129)
inline constexpr int kF11 = Extended(133);
inline constexpr int kF12 = Extended(134);
inline constexpr int kCtrlPgUp = Extended(132);
inline constexpr int kCtrlUp = Extended(141);
inline constexpr int kCtrlDown = Extended(145);

// Alt with a letter: 128 + the letter's scan code (Alt-P 153, Alt-D 160, Alt-E 146);
// kNone for a character that is not a letter or digit.
int AltOf(char ch);
int ScanCodeOfLetter(char ch);

inline constexpr int kAltD = Extended(32);
inline constexpr int kAltE = Extended(18);
inline constexpr int kAltP = Extended(25);

// The PC's mouse had no wheel; a notch of a terminal's wheel is a code of its own, above the
// extended keys.
inline constexpr int kWheelUp = 496;
inline constexpr int kWheelDown = 497;
inline bool IsMouseWheel(int key) { return key == kWheelUp || key == kWheelDown; }

// Mouse input that is neither a key nor a button: the pointer moved, or the wheel turned. A
// wait for "a key or a button" lets it pass.
inline bool IsMouseMove(int key) {
  return (key >= kMouseUp && key <= kMouseRight) || IsMouseWheel(key);
}

inline constexpr int kTypedBase = 512;
inline constexpr int kTypedLast = kTypedBase + 255;
// The key a character typed outside ASCII arrives as.
constexpr int TypedKey(uint8_t cp437) { return kTypedBase + cp437; }

// A typed character CP437 has no form for arrives as its code point above every other key, so
// that a text kept in UTF-8 can take it as it is.
inline constexpr int kUnicodeBase = 0x1000000;
inline constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr int UnicodeKey(char32_t cp) { return kUnicodeBase + static_cast<int>(cp); }
constexpr bool IsUnicodeKey(int key) {
  return key >= kUnicodeBase && key <= kUnicodeBase + static_cast<int>(kLastCodePoint);
}

// The key a typed character (a code point) arrives as: ASCII as itself, a character CP437 has
// as TypedKey of its byte, any other as UnicodeKey. kNone for the C1 control codes, which no
// key types.
int KeyOfCharacter(char32_t cp);

// The CP437 byte a key types into a text field, or -1 for a key that types nothing (control
// keys, extended keys, the mouse). Printable ASCII types itself and a typed key its byte; a
// character CP437 lacks types its plain look-alike (a curly quote a straight one, a dash "-")
// or, without one, a "?", just as such a character in a text file becomes. The glyph bytes
// below 32 and 127 are refused: text files give them line-end, tab and other control meanings,
// so a field never takes them in.
int TypedByte(int key);
// The character a key types into a text kept in UTF-8, or 0 for a key that types nothing: a
// character CP437 lacks is kept as it was typed, and so is a glyph of a control code (a text
// in UTF-8 holds it as a character, never as the control byte).
char32_t TypedCodePoint(int key);

static_assert(kCtrlDown < kWheelUp && kWheelDown < kTypedBase,
              "the wheel's codes lie between the extended keys and the typed characters");
static_assert(kCtrlDown < kTypedBase, "the largest extended key stays below the typed characters");

}  // namespace tw::platform::keys
