#pragma once
// VGA font files and their patterns as plain data. A font file is a small DOS program of
// exactly 8291 bytes: 99 bytes of code that installs the font, then the 256 character patterns
// of 16 bytes each (codes 0 to 255 in order, one byte a pixel row from the top, bit 7 the
// leftmost of the 8 pixels), then the rest of the program. Nothing here draws: the magnified
// glyphs are CP437 cells for the viewer to put on the screen.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "book/book_format.h"
#include "platform/files.h"

namespace tw::fonts {

using FontPatterns = std::array<uint8_t, book::kFontSize>;

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// The one test a font file has to pass: its size. Its installing code cannot be checked here.
bool IsFontFileSize(uint64_t size);
bool IsFontFile(platform::File& file);

// The 256 patterns of an open font file (the caller has checked its size).
FontPatterns ReadFontPatterns(platform::File& file);
// The patterns out of a font file's bytes; the bytes must be a whole font file.
FontPatterns FontPatternsFromBytes(std::string_view file_bytes);

// Whether pixel (x, y) of a glyph is set: x 0-7 from the left, y 0-15 from the top.
bool PixelSet(const FontPatterns& font, uint8_t code, int x, int y);

// A glyph magnified into 8 columns by 8 rows of cells: the cell in column x, row r shows pixels
// (x, 2r) in its upper half and (x, 2r + 1) in its lower half, as one of the CP437 characters
// below. The result is rows of 8 characters, top row first.
inline constexpr uint8_t kCellEmpty = ' ';
inline constexpr uint8_t kCellUpper = 223;  // upper half block
inline constexpr uint8_t kCellLower = 220;  // lower half block
inline constexpr uint8_t kCellFull = 219;   // full block
inline constexpr int kMagnifiedWidth = kGlyphWidth;
inline constexpr int kMagnifiedHeight = kGlyphHeight / 2;
using MagnifiedRows = std::array<std::string, kMagnifiedHeight>;

MagnifiedRows MagnifyGlyph(const FontPatterns& font, uint8_t code);
// Characters side by side with no gap, as they stand in a line of text: each row is 8 *
// codes.size() cells wide.
MagnifiedRows MagnifyText(const FontPatterns& font, std::string_view codes);

}  // namespace tw::fonts
