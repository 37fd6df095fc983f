#pragma once
// PCX pictures (the ZSoft format): the 128-byte header, the run-length coded scan lines and
// the palettes, read and written by our own code. Taken: 1, 2, 4 and 8 bits per pixel in one
// plane, 1 bit per pixel in 2 to 4 planes (colour index bits, plane 0 the lowest), and 8 bits
// in 3 or 4 planes (red, green, blue; a fourth plane is ignored).
//
// Header: 0 manufacturer 0Ah, 1 version, 2 encoding (1 = run-length), 3 bits per pixel in a
// plane, 4 Xmin, 6 Ymin, 8 Xmax, 10 Ymax (16-bit little-endian), 16 a 16-colour palette (48
// bytes), 65 the number of planes, 66 bytes per line of one plane (even). The picture is
// (Xmax - Xmin + 1) x (Ymax - Ymin + 1). A 256-colour picture ends with 0Ch and 768 palette
// bytes. In the data, a byte whose two top bits are set is a count (its low six bits) for the
// byte after it; any other byte stands for itself.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tw::medley {

// The numbers the picture code reports failures with (the "Error: N." of the messages).
enum PictureError : int {
  kPictureOk = 0,
  kPictureUnreadable = 2,   // the file cannot be opened or read
  kPictureNotPcx = 3,       // too short for a header, or not a ZSoft PCX header
  kPictureUnsupported = 4,  // an encoding or pixel layout that is not taken
  kPictureDamaged = 5,      // the picture data or its size fields do not hold together
  kLayerCannotStart = 10,   // the window system does not start
  kLayerNoWindow = 11,      // a window of the mode cannot be made
  kLayerNoSurface = 12,     // the window has no surface to draw on
  kLayerModeNotSet = 13,    // the desktop cannot take the mode's window
};

// 256 colours of red, green and blue, 0-255 each.
using Palette = std::array<uint8_t, 768>;

struct PcxHeader {
  int version = 0, encoding = 0, bits_per_pixel = 0;
  int xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  int planes = 0, bytes_per_line = 0;
  std::array<uint8_t, 48> header_palette{};
  int Width() const { return xmax - xmin + 1; }
  int Height() const { return ymax - ymin + 1; }
  int ColourBits() const { return bits_per_pixel * planes; }
};

// The header of a file's first 128 bytes; kPictureNotPcx when there are fewer or the first
// byte is not 0Ah.
PictureError ParsePcxHeader(const std::vector<uint8_t>& file, PcxHeader* header);

struct Picture {
  int width = 0, height = 0;  // as decoded: the file's size cut to the size asked for
  bool true_colour = false;
  std::vector<uint8_t> pixels;  // width x height colour indexes, or x 3 (red, green, blue)
  Palette palette{};            // for indexed pictures
};

// Decodes a whole PCX file, keeping no more than max_width x max_height from the top left (a
// damaged header cannot make it take more memory than the display shows). The palette: the
// 256 colours after the 0Ch at the end of an 8-bit picture, the header's 16 for 2 to 4 colour
// bits (the standard 16 colours when the header's are all black), black and white for 1 bit.
// An 8-bit picture without its palette gets the mode's own (DefaultPalette).
PictureError DecodePcx(const std::vector<uint8_t>& file, int max_width, int max_height,
                       Picture* picture);

// The palette a display mode starts with: the 16 standard colours, then a grey ramp.
Palette DefaultPalette();

// Writes a picture as PCX (version 5, run-length coded, runs kept within a plane's line):
// indexed pictures with bits_per_pixel x planes of 1x1, 2x1, 4x1, 8x1, 1x2, 1x3 or 1x4; true
// colour as 8x3. Indexes must fit the colour bits.
std::vector<uint8_t> EncodePcx(const Picture& picture, int bits_per_pixel, int planes);

}  // namespace tw::medley
