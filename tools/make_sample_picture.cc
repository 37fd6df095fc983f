// Draws the sample book's picture, a lighthouse at night with its beam over the sea, as a
// 320 x 200 PCX of 256 colours (examples/lighthouse.pcx was written by it):
//   make_sample_picture OUT.PCX
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "medley/pcx_file.h"
#include "platform/files.h"

namespace {

using tw::medley::Picture;

// Palette: 0-63 the sky from deep blue up to dusk, 64-95 the sea, 96-127 the beam's yellow,
// 128 the tower's white, 129 its red, 130 the gallery's black, 131 the lamp, 132 the rocks.
void SetColour(Picture& p, int index, int r, int g, int b) {
  p.palette[index * 3] = static_cast<uint8_t>(r);
  p.palette[index * 3 + 1] = static_cast<uint8_t>(g);
  p.palette[index * 3 + 2] = static_cast<uint8_t>(b);
}

void Fill(Picture& p, int x1, int y1, int x2, int y2, uint8_t index) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (x >= 0 && x < p.width && y >= 0 && y < p.height)
        p.pixels[static_cast<size_t>(y) * p.width + x] = index;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_picture OUT.PCX\n");
    return 2;
  }
  Picture p;
  p.width = 320;
  p.height = 200;
  p.pixels.assign(320 * 200, 0);
  for (int i = 0; i < 64; ++i) SetColour(p, i, 8 + i, 12 + i, 48 + i * 2);
  for (int i = 0; i < 32; ++i) SetColour(p, 64 + i, 0, 20 + i * 2, 60 + i * 3);
  for (int i = 0; i < 32; ++i) SetColour(p, 96 + i, 120 + i * 4, 100 + i * 4, 20 + i * 2);
  SetColour(p, 128, 240, 240, 232);
  SetColour(p, 129, 200, 24, 24);
  SetColour(p, 130, 16, 16, 16);
  SetColour(p, 131, 255, 248, 160);
  SetColour(p, 132, 60, 52, 44);

  const int horizon = 140;
  for (int y = 0; y < horizon; ++y) Fill(p, 0, y, 319, y, static_cast<uint8_t>(y * 64 / horizon));
  for (int y = horizon; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Waves: bands that lighten towards the shore.
      const int band = (y - horizon) * 24 / 60 + ((x / 12 + y) % 5 == 0 ? 6 : 0);
      p.pixels[static_cast<size_t>(y) * 320 + x] = static_cast<uint8_t>(64 + std::min(31, band));
    }
  }
  // The beam: a wedge from the lamp to the left edge, brighter near the lamp.
  const int lamp_x = 232, lamp_y = 52;
  for (int x = 0; x < lamp_x; ++x) {
    const int spread = (lamp_x - x) / 5;
    const uint8_t shade = static_cast<uint8_t>(96 + 31 - std::min(31, (lamp_x - x) / 8));
    Fill(p, x, lamp_y - spread / 2, x, lamp_y + spread / 3, shade);
  }
  // Rocks, the tower in red and white bands, the gallery, the lamp room.
  Fill(p, 196, 150, 270, 170, 132);
  Fill(p, 186, 160, 282, 176, 132);
  for (int y = 70; y < 152; ++y) {
    const int half = 10 + (y - 70) / 8;
    Fill(p, lamp_x - half, y, lamp_x + half, y, ((y - 70) / 16) % 2 == 0 ? 128 : 129);
  }
  Fill(p, lamp_x - 16, 64, lamp_x + 16, 69, 130);
  Fill(p, lamp_x - 9, 44, lamp_x + 9, 63, 131);
  Fill(p, lamp_x - 11, 38, lamp_x + 11, 43, 129);
  Fill(p, lamp_x - 2, 33, lamp_x + 2, 37, 130);

  std::vector<uint8_t> file = tw::medley::EncodePcx(p, 8, 1);
  try {
    tw::platform::File out(argv[1], tw::platform::File::Mode::kCreate);
    out.Write(file.data(), file.size());
    out.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_picture: %s\n", e.what());
    return 1;
  }
  return 0;
}
