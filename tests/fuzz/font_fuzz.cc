// Font files from anywhere: only a file of exactly 8291 bytes is one; its patterns are the
// 4096 bytes at 99, read from the file as from its bytes; and every magnified glyph shows each
// pair of pixel rows as the half blocks they make.
#include <string>

#include "fonts/font_file.h"
#include "fuzz_check.h"
#include "platform/files.h"

using namespace tw::fonts;

// Puts the input in a scratch file and asks the size question twice, of the bare size and of the
// opened file. Input of the right size goes on: its patterns are taken both from memory and
// through the file and must agree. All 256 glyphs are then magnified and held against PixelSet,
// and PixelSet in turn against the raw pattern bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(IsFontFileSize(size) == (size == tw::book::kFontFileSize));
  const std::string path = tw::fuzz::ScratchPath("VGA.FNT");
  tw::fuzz::WriteFile(path, bytes);
  tw::platform::File file(path, tw::platform::File::Mode::kRead);
  FUZZ_CHECK(IsFontFile(file) == (size == tw::book::kFontFileSize));
  // From here on the input has the full file length, so the compare and the three-byte text below
  // stay inside it.
  if (size != tw::book::kFontFileSize) return 0;
  const FontPatterns font = FontPatternsFromBytes(bytes);
  FUZZ_CHECK(bytes.compare(tw::book::kFontFileFontAt, font.size(),
                           reinterpret_cast<const char*>(font.data()), font.size()) == 0,
             "the patterns are not the bytes at 99");
  FUZZ_CHECK(ReadFontPatterns(file) == font, "the file reads otherwise than its bytes");
  for (int code = 0; code < 256; ++code) {
    const MagnifiedRows rows = MagnifyGlyph(font, static_cast<uint8_t>(code));
    for (int r = 0; r < kMagnifiedHeight; ++r) {
      FUZZ_CHECK(rows[static_cast<size_t>(r)].size() == static_cast<size_t>(kMagnifiedWidth));
      for (int x = 0; x < kGlyphWidth; ++x) {
        // Cell row r stands for pixel rows 2r and 2r + 1, so row 3 joins pixel rows 6 and 7.
        const bool upper = PixelSet(font, static_cast<uint8_t>(code), x, 2 * r);
        const bool lower = PixelSet(font, static_cast<uint8_t>(code), x, 2 * r + 1);
        const uint8_t expected = upper && lower ? kCellFull
                                 : upper        ? kCellUpper
                                 : lower        ? kCellLower
                                                : kCellEmpty;
        FUZZ_CHECK(
            static_cast<uint8_t>(rows[static_cast<size_t>(r)][static_cast<size_t>(x)]) == expected,
            "glyph %d, cell %d,%d", code, x, r);
        // A glyph takes 16 bytes, one per pixel row, with the leftmost pixel in bit 7: code 65 at
        // r = 3 reads byte 1046. Without this the expected cells would rest on PixelSet's word
        // alone.
        const uint8_t row_bits = font[static_cast<size_t>(code) * 16 + static_cast<size_t>(2 * r)];
        FUZZ_CHECK(upper == (((row_bits >> (7 - x)) & 1) != 0), "glyph %d, pixel %d,%d", code, x,
                   2 * r);
      }
    }
  }
  const MagnifiedRows text = MagnifyText(font, bytes.substr(0, 3));
  for (const std::string& row : text) FUZZ_CHECK(row.size() == 8 * 3u);
  return 0;
}
