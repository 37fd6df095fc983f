#pragma once
// The PC's text colours and its attribute byte: foreground 0-15 in the low nibble, background
// 0-7 in bits 4-6 (bit 7 blinks). The names are the CGA palette's; the pairs are the attributes
// the kit's screens draw with, named as the screens' texts name them ("yellow on red").
#include <cstdint>

namespace tw::platform {

constexpr uint8_t MakeAttr(int fg, int bg) {
  return static_cast<uint8_t>((fg & 0x0F) | ((bg & 0x07) << 4));
}
constexpr int AttrFg(uint8_t attr) { return attr & 0x0F; }
constexpr int AttrBg(uint8_t attr) { return (attr >> 4) & 0x07; }

namespace colours {

// The eight colours a background can take.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGray = 7;
// The bright eight, foregrounds only.
inline constexpr int kDarkGray = 8;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightRed = 12;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;

// Attribute bytes of the pairs the screens use.
inline constexpr uint8_t kLightGrayOnBlack = MakeAttr(kLightGray, kBlack);  // a cleared screen
inline constexpr uint8_t kDarkGrayOnBlack = MakeAttr(kDarkGray, kBlack);    // a window's shadow
inline constexpr uint8_t kWhiteOnBlue = MakeAttr(kWhite, kBlue);
inline constexpr uint8_t kYellowOnRed = MakeAttr(kYellow, kRed);
inline constexpr uint8_t kYellowOnBlue = MakeAttr(kYellow, kBlue);
inline constexpr uint8_t kYellowOnBlack = MakeAttr(kYellow, kBlack);
inline constexpr uint8_t kBlackOnLightGray = MakeAttr(kBlack, kLightGray);
inline constexpr uint8_t kBlackOnCyan = MakeAttr(kBlack, kCyan);
inline constexpr uint8_t kLightGrayOnBlue = MakeAttr(kLightGray, kBlue);
inline constexpr uint8_t kBlueOnLightGray = MakeAttr(kBlue, kLightGray);

}  // namespace colours
}  // namespace tw::platform
