#pragma once
// The PC's colour text memory: 80 x 25 cells, each a CP437 character byte followed by an
// attribute byte (foreground in the low nibble, background in bits 4-6, blink in bit 7).
// Coordinates are 1-based columns 1-80 and rows 1-25, as everywhere in the kit.
#include <array>
#include <cstdint>
#include <string>

#include "platform/colours.h"

namespace tw::platform {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kVideoBytes = kColumns * kRows * 2;

class VideoMemory {
 public:
  VideoMemory() { Clear(' ', colours::kLightGrayOnBlack); }

  static bool Inside(int col, int row) {
    return col >= 1 && col <= kColumns && row >= 1 && row <= kRows;
  }
  uint8_t Char(int col, int row) const { return bytes_[Index(col, row)]; }
  uint8_t Attr(int col, int row) const { return bytes_[Index(col, row) + 1]; }
  // Writes outside the screen are dropped, as the hardware wraps nothing useful there.
  void Put(int col, int row, uint8_t ch, uint8_t attr) {
    if (!Inside(col, row)) return;
    bytes_[Index(col, row)] = ch;
    bytes_[Index(col, row) + 1] = attr;
  }
  void PutChar(int col, int row, uint8_t ch) {
    if (Inside(col, row)) bytes_[Index(col, row)] = ch;
  }
  void PutAttr(int col, int row, uint8_t attr) {
    if (Inside(col, row)) bytes_[Index(col, row) + 1] = attr;
  }
  void Clear(uint8_t ch, uint8_t attr) {
    for (int i = 0; i < kVideoBytes; i += 2) {
      bytes_[i] = ch;
      bytes_[i + 1] = attr;
    }
  }
  // The text of one row between two columns, as CP437 bytes.
  std::string Text(int row, int col1 = 1, int col2 = kColumns) const;

  const std::array<uint8_t, kVideoBytes>& Bytes() const { return bytes_; }
  std::array<uint8_t, kVideoBytes>& Bytes() { return bytes_; }
  bool operator==(const VideoMemory&) const = default;

 private:
  static int Index(int col, int row) { return ((row - 1) * kColumns + (col - 1)) * 2; }
  std::array<uint8_t, kVideoBytes> bytes_{};
};

}  // namespace tw::platform
