#pragma once
// Key codes: an ordinary character as itself, an extended key as 128 + its PC scan code,
// the mouse as 128-133. Keys whose 128 + scan code passes 255 simply have larger codes.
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

inline bool IsMouseMove(int key) { return key >= kMouseUp && key <= kMouseRight; }

}  // namespace tw::platform::keys
