/*
 * Turns the bytes of a PCX file into a Picture and a Picture back into such bytes. Decoding reads
 * the header, checks the layout and sizes, then pulls one line of all planes at a time through
 * RunLengthReader, gathers each pixel from its planes and picks a palette last. The caller's
 * picture is written only when all of that has succeeded. Encoding runs the other way, one plane's
 * line at a time through EncodeLine, and both directions must agree on bit order and plane order.
 */
#include "medley/pcx_file.h"

#include <algorithm>

namespace tw::medley {
namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kVgaPaletteBytes = 769;  // 0Ch and 256 x 3

// Low byte first: 80h 02h gives 640. Both bytes must exist, which the length check in
// ParsePcxHeader ensures for the header fields.
int Word(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
void PutWord(std::vector<uint8_t>& b, size_t at, int value) {
  b[at] = static_cast<uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The 16 colours of the EGA and VGA text and 16-colour modes.
constexpr uint8_t kStandard16[48] = {0,   0,  0,  0,   0,  170, 0,   170, 0,  0,   170, 170,
                                     170, 0,  0,  170, 0,  170, 170, 85,  0,  170, 170, 170,
                                     85,  85, 85, 85,  85, 255, 85,  255, 85, 85,  255, 255,
                                     255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255};

// The layouts taken here come to 8 index bits at most, so an index fits the one byte a pixel has.
bool IndexedLayout(int bpp, int planes) {
  if (planes == 1) return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8;
  return bpp == 1 && planes >= 2 && planes <= 4;
}
bool TrueColourLayout(int bpp, int planes) { return bpp == 8 && (planes == 3 || planes == 4); }

// The picture data as a stream of decoded bytes; runs may go on from one line to the next.
class RunLengthReader {
 public:
  // The reader keeps a reference to the file's bytes, so they must outlive it.
  RunLengthReader(const std::vector<uint8_t>& file, size_t start, bool coded)
      : file_(file), pos_(start), coded_(coded) {}
  // False when the data ends first.
  bool Next(uint8_t* out) {
    // Copies still owed from the last count go out before more input is read. They are kept in the
    // object, so a run can cross from one line into the next.
    if (run_ > 0) {
      --run_;
      *out = value_;
      return true;
    }
    if (pos_ >= file_.size()) return false;
    uint8_t b = file_[pos_++];
    if (!coded_ || b < 0xC0) {
      *out = b;
      return true;
    }
    if (pos_ >= file_.size()) return false;
    value_ = file_[pos_++];
    run_ = b & 0x3F;
    if (run_ == 0) return Next(out);  // a count of 0 stands for nothing
    // This call hands out the first copy itself: C3h 07h leaves run_ at 2, and the next two calls
    // give the other sevens.
    --run_;
    *out = value_;
    return true;
  }

 private:
  const std::vector<uint8_t>& file_;
  size_t pos_;
  bool coded_;
  int run_ = 0;
  uint8_t value_ = 0;
};

// Packs one line into counts and values. A count has six bits, so a run stops at 63: seventy
// sevens become FFh 07h C7h 07h. A lone byte of C0h or more still needs a count of 1 before it, or
// the reader would take it for a count.
void EncodeLine(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < line.size()) {
    size_t n = 1;
    while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
    if (n > 1 || line[i] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
    out.push_back(line[i]);
    i += n;
  }
}

}  // namespace

Palette DefaultPalette() {
  Palette p{};
  std::copy(std::begin(kStandard16), std::end(kStandard16), p.begin());
  // The ramp runs from 0 at entry 16 to 255 at entry 255; entry 136 gives 120 * 255 / 239 = 128.
  for (int i = 16; i < 256; ++i) {
    uint8_t grey = static_cast<uint8_t>((i - 16) * 255 / 239);
    p[i * 3] = p[i * 3 + 1] = p[i * 3 + 2] = grey;
  }
  return p;
}

// Fills *header only on success. The size and layout fields are passed on unchecked; DecodePcx
// tests them before it uses them.
PictureError ParsePcxHeader(const std::vector<uint8_t>& file, PcxHeader* header) {
  if (file.size() < kHeaderBytes || file[0] != 0x0A) return kPictureNotPcx;
  PcxHeader h;
  h.version = file[1];
  h.encoding = file[2];
  h.bits_per_pixel = file[3];
  h.xmin = Word(file, 4);
  h.ymin = Word(file, 6);
  h.xmax = Word(file, 8);
  h.ymax = Word(file, 10);
  std::copy(file.begin() + 16, file.begin() + 64, h.header_palette.begin());
  h.planes = file[65];
  h.bytes_per_line = Word(file, 66);
  *header = h;
  return kPictureOk;
}

PictureError DecodePcx(const std::vector<uint8_t>& file, int max_width, int max_height,
                       Picture* picture) {
  PcxHeader h;
  if (PictureError e = ParsePcxHeader(file, &h); e != kPictureOk) return e;
  const int bpp = h.bits_per_pixel, planes = h.planes;
  const bool true_colour = TrueColourLayout(bpp, planes);
  if (h.encoding > 1 || (!true_colour && !IndexedLayout(bpp, planes))) return kPictureUnsupported;
  if (h.xmax < h.xmin || h.ymax < h.ymin) return kPictureDamaged;
  const int width = h.Width(), height = h.Height();
  // A plane's line must hold the full width, since the pixel loops index into it without further
  // checks: 640 pixels at 1 bit need 80 bytes.
  if (h.bytes_per_line <= 0 ||
      static_cast<long>(h.bytes_per_line) * 8 < static_cast<long>(width) * bpp) {
    return kPictureDamaged;
  }
  Picture pic;
  pic.width = std::max(0, std::min(width, max_width));
  pic.height = std::max(0, std::min(height, max_height));
  pic.true_colour = true_colour;
  pic.pixels.assign(static_cast<size_t>(pic.width) * pic.height * (true_colour ? 3 : 1), 0);

  // A line is decoded at its full length even when the picture is cut narrower, because the reader
  // has to pass the unwanted columns to reach the next line. Rows below the cut are never read, so
  // data missing there goes unnoticed.
  const size_t line_bytes = static_cast<size_t>(planes) * h.bytes_per_line;
  std::vector<uint8_t> line(line_bytes);
  RunLengthReader reader(file, kHeaderBytes, h.encoding == 1);
  for (int y = 0; y < pic.height; ++y) {
    for (uint8_t& b : line) {
      if (!reader.Next(&b)) return kPictureDamaged;
    }
    for (int x = 0; x < pic.width; ++x) {
      if (true_colour) {
        uint8_t* out = &pic.pixels[(static_cast<size_t>(y) * pic.width + x) * 3];
        for (int c = 0; c < 3; ++c) out[c] = line[static_cast<size_t>(c) * h.bytes_per_line + x];
        continue;
      }
      int index = 0;
      // The leftmost pixel sits in the highest bits. With 2 bits per pixel, x = 5 starts at bit
      // 10, so it is byte 1 shifted right by 4. With four 1-bit planes, bits set in planes 0 and 2
      // give index 5.
      for (int p = 0; p < planes; ++p) {
        const uint8_t* plane = &line[static_cast<size_t>(p) * h.bytes_per_line];
        const long bit = static_cast<long>(x) * bpp;
        const int shift = 8 - bpp - static_cast<int>(bit % 8);
        const int value = (plane[bit / 8] >> shift) & ((1 << bpp) - 1);
        index |= value << (p * bpp);
      }
      pic.pixels[static_cast<size_t>(y) * pic.width + x] = static_cast<uint8_t>(index);
    }
  }

  if (!true_colour) {
    const int colour_bits = bpp * planes;
    // Entries that the file's own palette does not cover keep these colours, such as 16 to 255
    // when only the header's 16 are copied.
    pic.palette = DefaultPalette();
    if (colour_bits == 8) {
      if (file.size() >= kHeaderBytes + kVgaPaletteBytes &&
          file[file.size() - kVgaPaletteBytes] == 0x0C) {
        std::copy(file.end() - 768, file.end(), pic.palette.begin());
      }
    } else if (colour_bits == 1) {
      pic.palette[0] = pic.palette[1] = pic.palette[2] = 0;
      pic.palette[3] = pic.palette[4] = pic.palette[5] = 255;
    } else if (std::any_of(h.header_palette.begin(), h.header_palette.end(),
                           [](uint8_t b) { return b != 0; })) {
      std::copy(h.header_palette.begin(), h.header_palette.end(), pic.palette.begin());
    }
  }
  *picture = std::move(pic);
  return kPictureOk;
}

// For a true-colour picture both layout arguments are ignored and 8 bits in 3 planes are used.
std::vector<uint8_t> EncodePcx(const Picture& picture, int bits_per_pixel, int planes) {
  const int bpp = picture.true_colour ? 8 : bits_per_pixel;
  const int plane_count = picture.true_colour ? 3 : planes;
  int bytes_per_line = (picture.width * bpp + 7) / 8;
  // Rounded up to an even count: 17 pixels at 1 bit need 3 bytes and get 4.
  bytes_per_line += bytes_per_line % 2;
  std::vector<uint8_t> out(kHeaderBytes, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = static_cast<uint8_t>(bpp);
  PutWord(out, 8, picture.width - 1);
  PutWord(out, 10, picture.height - 1);
  PutWord(out, 12, 72);
  PutWord(out, 14, 72);
  // A 1-bit picture has its colours written here too, but DecodePcx gives such a picture black and
  // white regardless.
  if (!picture.true_colour && bpp * plane_count <= 4) {
    std::copy(picture.palette.begin(), picture.palette.begin() + 48, out.begin() + 16);
  }
  out[65] = static_cast<uint8_t>(plane_count);
  PutWord(out, 66, bytes_per_line);
  PutWord(out, 68, 1);
  std::vector<uint8_t> line(static_cast<size_t>(bytes_per_line));
  for (int y = 0; y < picture.height; ++y) {
    for (int p = 0; p < plane_count; ++p) {
      // Index bits are ORed into the line, so what the previous plane left must go first; this
      // also keeps the padding at 0.
      std::fill(line.begin(), line.end(), 0);
      for (int x = 0; x < picture.width; ++x) {
        const size_t at = static_cast<size_t>(y) * picture.width + x;
        if (picture.true_colour) {
          line[static_cast<size_t>(x)] = picture.pixels[at * 3 + static_cast<size_t>(p)];
          continue;
        }
        const int value = (picture.pixels[at] >> (p * bpp)) & ((1 << bpp) - 1);
        const long bit = static_cast<long>(x) * bpp;
        line[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(value << (8 - bpp - bit % 8));
      }
      EncodeLine(line, out);
    }
  }
  if (!picture.true_colour && bpp * plane_count == 8) {
    out.push_back(0x0C);
    out.insert(out.end(), picture.palette.begin(), picture.palette.end());
  }
  return out;
}

}  // namespace tw::medley
