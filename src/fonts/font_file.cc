/*
 * Takes the glyph patterns out of a font file, open or in memory, and enlarges them into text
 * cells built pixel by pixel. Callers test the size first, since extraction copies from a fixed
 * offset.
 */
#include "fonts/font_file.h"

#include <cassert>
#include <cstring>

namespace tw::fonts {

bool IsFontFileSize(uint64_t size) { return size == book::kFontFileSize; }

bool IsFontFile(platform::File& file) { return IsFontFileSize(file.Size()); }

FontPatterns ReadFontPatterns(platform::File& file) {
  FontPatterns font{};
  file.Seek(book::kFontFileFontAt);
  file.Read(font.data(), font.size());
  return font;
}

FontPatterns FontPatternsFromBytes(std::string_view file_bytes) {
  // The assert is gone in NDEBUG builds, so callers must pass a whole file or the copy runs past
  // its end.
  assert(IsFontFileSize(file_bytes.size()));
  FontPatterns font{};
  std::memcpy(font.data(), file_bytes.data() + book::kFontFileFontAt, font.size());
  return font;
}

bool PixelSet(const FontPatterns& font, uint8_t code, int x, int y) {
  // Code 65, y 3 is byte 65 * 16 + 3 = 1043; y 16 would land in the next glyph.
  uint8_t row = font[static_cast<size_t>(code) * kGlyphHeight + static_cast<size_t>(y)];
  return (row & (0x80 >> x)) != 0;
}

MagnifiedRows MagnifyGlyph(const FontPatterns& font, uint8_t code) {
  MagnifiedRows rows;
  for (int r = 0; r < kMagnifiedHeight; ++r) {
    std::string& cells = rows[static_cast<size_t>(r)];
    cells.reserve(kMagnifiedWidth);
    for (int x = 0; x < kGlyphWidth; ++x) {
      // Cell row 3 pairs pixel rows 6 and 7.
      bool upper = PixelSet(font, code, x, 2 * r);
      bool lower = PixelSet(font, code, x, 2 * r + 1);
      uint8_t cell = upper ? (lower ? kCellFull : kCellUpper) : (lower ? kCellLower : kCellEmpty);
      cells.push_back(static_cast<char>(cell));
    }
  }
  return rows;
}

MagnifiedRows MagnifyText(const FontPatterns& font, std::string_view codes) {
  MagnifiedRows rows;
  for (char ch : codes) {
    MagnifiedRows glyph = MagnifyGlyph(font, static_cast<uint8_t>(ch));
    // Appending keeps glyphs side by side; empty codes leave eight empty rows.
    for (size_t r = 0; r < rows.size(); ++r) rows[r] += glyph[r];
  }
  return rows;
}

}  // namespace tw::fonts
