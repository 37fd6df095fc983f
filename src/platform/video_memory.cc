/*
 * Reads a stretch of one screen row back as a string.
 */
#include "platform/video_memory.h"

namespace tw::platform {

std::string VideoMemory::Text(int row, int col1, int col2) const {
  std::string out;
  if (row < 1 || row > kRows) return out;
  // Char checks no bounds, so the columns are clamped first: 0 to 99 reads 1 to 80.
  for (int c = col1 < 1 ? 1 : col1; c <= col2 && c <= kColumns; ++c) {
    out.push_back(static_cast<char>(Char(c, row)));
  }
  return out;
}

}  // namespace tw::platform
