// PCX pictures from anywhere: the header and the decoder keep within the size asked for, and a
// decoded picture encoded and decoded again is the same picture (decode, encode, decode is
// stable), its encoding the same bytes the second time.
//
// Input: two bytes giving the most width and height to keep, then the file.
#include <vector>

#include "fuzz_check.h"
#include "medley/pcx_file.h"

using namespace tw::medley;

namespace {
bool Encodable(int bits, int planes) {
  return (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) ||
         (bits == 1 && planes >= 2 && planes <= 4);
}

void CheckPicture(const Picture& p, int max_width, int max_height) {
  FUZZ_CHECK(p.width >= 0 && p.height >= 0 && p.width <= max_width && p.height <= max_height,
             "%d x %d", p.width, p.height);
  FUZZ_CHECK(p.pixels.size() == static_cast<size_t>(p.width) * p.height * (p.true_colour ? 3 : 1),
             "%zu pixel bytes for %d x %d", p.pixels.size(), p.width, p.height);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int max_width = 1 + data[0] * 4, max_height = 1 + data[1] * 2;
  const std::vector<uint8_t> file(data + 2, data + size);
  PcxHeader header;
  const PictureError header_error = ParsePcxHeader(file, &header);
  Picture picture;
  const PictureError error = DecodePcx(file, max_width, max_height, &picture);
  if (header_error != kPictureOk)
    FUZZ_CHECK(error == header_error, "the header refused, the picture taken");
  if (error != kPictureOk) {
    FUZZ_CHECK(error == kPictureNotPcx || error == kPictureUnsupported || error == kPictureDamaged,
               "error %d", error);
    return 0;
  }
  CheckPicture(picture, max_width, max_height);
  if (picture.width == 0 || picture.height == 0) return 0;
  int bits = 8, planes = 3;
  if (!picture.true_colour) {
    bits = header.bits_per_pixel;
    planes = header.planes;
    if (!Encodable(bits, planes)) bits = 8, planes = 1;
    const int colours = 1 << (bits * planes);
    for (uint8_t index : picture.pixels)
      FUZZ_CHECK(index < colours, "index %u of %d colours", index, colours);
  }

  const std::vector<uint8_t> encoded = EncodePcx(picture, bits, planes);
  Picture again;
  FUZZ_CHECK(DecodePcx(encoded, picture.width, picture.height, &again) == kPictureOk,
             "an encoded picture is refused");
  FUZZ_CHECK(again.width == picture.width && again.height == picture.height,
             "%d x %d became %d x %d", picture.width, picture.height, again.width, again.height);
  FUZZ_CHECK(again.true_colour == picture.true_colour);
  FUZZ_CHECK(again.pixels == picture.pixels, "the pixels changed");
  if (!picture.true_colour) {
    const size_t used = 3 * (size_t{1} << (bits * planes));
    FUZZ_CHECK(std::equal(again.palette.begin(), again.palette.begin() + static_cast<long>(used),
                          picture.palette.begin()),
               "the palette changed");
  }
  FUZZ_CHECK(EncodePcx(again, bits, planes) == encoded, "the second encoding differs");
  return 0;
}
