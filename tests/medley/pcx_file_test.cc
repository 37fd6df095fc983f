/*
 * Tests the PCX reader and writer against each other and against netpbm and ImageMagick. Generated
 * pictures are encoded, parsed and decoded, then turned into plain red, green, blue bytes and
 * compared with what netpbm makes of the same file. Files made by the outside tools take the same
 * path from the parser on. Headers built or altered by hand cover sizes, runs and refusals. The
 * comparisons run shell commands, so those tools must be installed.
 */
#include "medley/pcx_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace tw::medley {
namespace {

using testing::ReadAll;
using testing::TempDir;

// Both helpers copy through iterators, so zero bytes inside a file survive.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// A picture whose every pixel differs from its neighbours in a way a wrong bit order, plane
// order or line stride shows: index = (x * 7 + y * 3) mod the colour count.
Picture Pattern(int width, int height, int colour_bits) {
  // True colour holds three bytes a pixel and no palette of its own. Every other depth holds one
  // index per byte, even at 1 bit, and leaves the packing to the encoder.
  Picture p;
  p.width = width;
  p.height = height;
  if (colour_bits == 24) {
    p.true_colour = true;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The casts wrap at 256: x = 8, y = 7 gives 256 in the third byte, stored as 0.
        p.pixels.push_back(static_cast<uint8_t>(x * 9));
        p.pixels.push_back(static_cast<uint8_t>(y * 17));
        p.pixels.push_back(
            static_cast<uint8_t>(x * y + 200));  // often >= C0h: a literal needs a count
      }
    }
    return p;
  }
  const int colours = 1 << colour_bits;
  for (int y = 0; y < height; ++y) {
    // The x / 5 term shifts the pattern every five pixels. With two colours x * 7 alone would just
    // alternate; here x = 4 and x = 5 in the top row give 28 and 36, both index 0.
    for (int x = 0; x < width; ++x)
      p.pixels.push_back(static_cast<uint8_t>((x * 7 + y * 3 + x / 5) % colours));
  }
  // Green is different in each of the 256 entries, so a wrong index always shows as a wrong
  // colour.
  for (int i = 0; i < 256; ++i) {
    p.palette[i * 3] = static_cast<uint8_t>(i * 5 + 1);
    p.palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
    p.palette[i * 3 + 2] = static_cast<uint8_t>(i * 37);
  }
  // At 1 bit the palettes are not compared with each other, but the colours still have to match
  // netpbm's through Rgb.
  if (colour_bits == 1) {
    p.palette[0] = p.palette[1] = p.palette[2] = 0;
    p.palette[3] = p.palette[4] = p.palette[5] = 255;
  }
  return p;
}

// The picture as red, green, blue bytes.
std::string Rgb(const Picture& p) {
  std::string out;
  for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i) {
    if (p.true_colour) {
      out.append(reinterpret_cast<const char*>(&p.pixels[i * 3]), 3);
    } else {
      // An index of 5 takes palette bytes 15 to 17.
      out.append(reinterpret_cast<const char*>(&p.palette[p.pixels[i] * 3]), 3);
    }
  }
  return out;
}

// The picture as netpbm's reader sees it, as red, green, blue bytes. (ImageMagick's reader
// takes the bits of a black-and-white PCX the other way round from ZSoft's and netpbm's.)
std::string ReferenceRgb(const TempDir& dir, const std::string& pcx) {
  const std::string rgb = dir / "reference.rgb";
  // The name is used again for each picture, so an old result must not be left for a failed
  // command to pass with.
  std::remove(rgb.c_str());
  // The status of a pipe is that of its last command, so std::system reports on convert and not on
  // pcxtoppm.
  const std::string command =
      "pcxtoppm " + pcx + " 2>/dev/null | /usr/bin/convert ppm:- -depth 8 rgb:" + rgb;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return ReadAll(rgb);
}

struct Layout {
  int bpp, planes;
};

TEST(Pcx, OurFilesOfEveryDepthDecodeToThePictureAndNetpbmReadsThemAlike) {
  TempDir dir;
  const Layout layouts[] = {{1, 1}, {2, 1}, {4, 1}, {8, 1}, {1, 2}, {1, 3}, {1, 4}, {8, 3}};
  // 37 pixels: lines that end inside a byte and an odd byte count padded to an even one.
  for (const Layout& l : layouts) {
    SCOPED_TRACE(std::to_string(l.bpp) + " bits x " + std::to_string(l.planes) + " planes");
    const int colour_bits = l.bpp * l.planes == 24 ? 24 : l.bpp * l.planes;
    Picture in = Pattern(37, 9, colour_bits);
    std::vector<uint8_t> file = EncodePcx(in, l.bpp, l.planes);
    PcxHeader h;
    ASSERT_EQ(ParsePcxHeader(file, &h), kPictureOk);
    EXPECT_EQ(h.bits_per_pixel, l.bpp);
    EXPECT_EQ(h.planes, l.planes);
    EXPECT_EQ(h.Width(), 37);
    EXPECT_EQ(h.Height(), 9);
    // At 8 bits 37 pixels need 37 bytes and are padded to 38; at 1 bit they need 5 and are padded
    // to 6.
    EXPECT_EQ(h.bytes_per_line % 2, 0);
    Picture out;
    ASSERT_EQ(DecodePcx(file, 1024, 768, &out), kPictureOk);
    EXPECT_EQ(out.width, 37);
    EXPECT_EQ(out.height, 9);
    EXPECT_EQ(out.true_colour, in.true_colour);
    EXPECT_EQ(out.pixels, in.pixels);
    if (colour_bits == 8) {
      EXPECT_EQ(out.palette, in.palette);
    }
    // 48 bytes are the 16 entries of three bytes that the header has room for.
    if (colour_bits > 1 && colour_bits <= 4) {
      EXPECT_TRUE(std::equal(in.palette.begin(), in.palette.begin() + 48, out.palette.begin()));
    }
    EXPECT_EQ(ReferenceRgb(dir, dir.Write("ours.pcx", Text(file))), Rgb(out));
  }
}

TEST(Pcx, FilesOfOtherProducersDecodeAsNetpbmReadsThem) {
  TempDir dir;
  // The fixed seed asks for the same noise on every run.
  const std::string im = "/usr/bin/convert -size 61x23 xc: -seed 7 +noise Random ";
  struct Producer {
    const char* what;
    std::string command;  // writes pic.pcx
    int bpp, planes;
  } producers[] = {
      {"ImageMagick, 256 colours", im + "-colors 200 -type Palette PCX:pic.pcx", 8, 1},
      {"ImageMagick, true colour", im + "-type TrueColor PCX:pic.pcx", 8, 3},
      {"netpbm, 16 colours in 4 planes", im + "-colors 16 +dither ppm:- | ppmtopcx > pic.pcx", 1,
       4},
      {"netpbm, 16 colours packed", im + "-colors 16 +dither ppm:- | ppmtopcx -packed > pic.pcx", 4,
       1},
      {"netpbm, 4 colours packed", im + "-colors 4 +dither ppm:- | ppmtopcx -packed > pic.pcx", 2,
       1},
      {"netpbm, black and white", im + "-threshold 50% ppm:- | ppmtopcx > pic.pcx", 1, 1},
  };
  for (const Producer& p : producers) {
    SCOPED_TRACE(p.what);
    // Without this a command that wrote nothing could be judged by the file of the producer before
    // it.
    std::remove((dir / "pic.pcx").c_str());
    ASSERT_EQ(std::system(("cd " + dir.path() + " && " + p.command + " 2>/dev/null").c_str()), 0);
    std::vector<uint8_t> file = Bytes(ReadAll(dir / "pic.pcx"));
    PcxHeader h;
    ASSERT_EQ(ParsePcxHeader(file, &h), kPictureOk);
    // The tools pick the layout themselves; these two checks make sure the case covers the one it
    // names.
    ASSERT_EQ(h.bits_per_pixel, p.bpp);
    ASSERT_EQ(h.planes, p.planes);
    Picture out;
    ASSERT_EQ(DecodePcx(file, 1024, 768, &out), kPictureOk);
    ASSERT_EQ(out.width, 61);
    ASSERT_EQ(out.height, 23);
    EXPECT_EQ(ReferenceRgb(dir, dir / "pic.pcx"), Rgb(out));
  }
}

TEST(Pcx, RunsMayGoOnIntoTheNextLineAndThePictureIsCutToTheSizeAsked) {
  // 4 x 3 pixels of 8 bits: one run of 12 bytes covers all three lines.
  std::vector<uint8_t> file(128, 0);
  file[0] = 0x0A, file[1] = 5, file[2] = 1, file[3] = 8;
  // Xmax 3 and Ymax 2 are inclusive, giving 4 x 3; then 1 plane and 4 bytes a line.
  file[8] = 3, file[10] = 2, file[65] = 1, file[66] = 4;
  // The two top bits mark a count and the low six hold it: CCh is a run of 12 of the byte that
  // follows.
  file.push_back(0xCC);
  file.push_back(0x2A);
  Picture out;
  ASSERT_EQ(DecodePcx(file, 1024, 768, &out), kPictureOk);
  EXPECT_EQ(out.pixels, std::vector<uint8_t>(12, 0x2A));
  EXPECT_EQ(out.palette, DefaultPalette()) << "no 256-colour palette at the end: the mode's own";
  ASSERT_EQ(DecodePcx(file, 2, 1, &out), kPictureOk);
  EXPECT_EQ(out.width, 2);
  EXPECT_EQ(out.height, 1);
  EXPECT_EQ(out.pixels, std::vector<uint8_t>(2, 0x2A));
}

TEST(Pcx, TheRealSizeCountsFromXminAndYmin) {
  std::vector<uint8_t> file = EncodePcx(Pattern(10, 4, 8), 8, 1);
  // The file was written with Xmax 9 and Ymax 3, so the width is 9 - 2 + 1 = 8 and, with Ymin 1,
  // the height is 3 - 1 + 1 = 3.
  file[4] = 2;  // Xmin 2: 8 wide
  file[6] = 1;  // Ymin 1: 3 high
  PcxHeader h;
  ASSERT_EQ(ParsePcxHeader(file, &h), kPictureOk);
  EXPECT_EQ(h.Width(), 8);
  EXPECT_EQ(h.Height(), 3);
}

TEST(Pcx, DamagedAndForeignFilesAreRefusedWithTheirNumbers) {
  const std::vector<uint8_t> good = EncodePcx(Pattern(40, 30, 8), 8, 1);
  // Each call alters a fresh copy, so every case has just one thing wrong with it.
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[at] = value;
    return f;
  };
  std::vector<uint8_t> cut = good;
  // The header and 100 bytes of data. Neighbouring pixels differ, so no run shortens a line of 40
  // and the data ends within the third of 30 lines.
  cut.resize(128 + 100);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    PictureError error;
  } cases[] = {
      {"empty", {}, kPictureNotPcx},
      {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 127),
       kPictureNotPcx},
      {"not ZSoft's first byte", with(0, 0x89), kPictureNotPcx},
      {"an unknown encoding", with(2, 7), kPictureUnsupported},
      {"3 bits per pixel", with(3, 3), kPictureUnsupported},
      {"no planes", with(65, 0), kPictureUnsupported},
      {"8 bits in 2 planes", with(65, 2), kPictureUnsupported},
      {"Xmax below Xmin", with(4, 200), kPictureDamaged},
      {"no bytes per line",
       [&] {
         auto f = with(66, 0);
         // The line length is a 16-bit number with its low byte at 66, so both bytes have to be 0.
         f[67] = 0;
         return f;
       }(),
       kPictureDamaged},
      {"lines too short for the width", with(66, 10), kPictureDamaged},
      {"the data cut short", cut, kPictureDamaged},
      {"a header alone", std::vector<uint8_t>(good.begin(), good.begin() + 128), kPictureDamaged},
  };
  for (const Case& c : cases) {
    Picture out;
    EXPECT_EQ(DecodePcx(c.file, 1024, 768, &out), c.error) << c.what;
  }
}

TEST(Pcx, AHugeSizeInTheHeaderTakesNoMoreThanTheSizeAsked) {
  std::vector<uint8_t> file = EncodePcx(Pattern(4, 2, 8), 8, 1);
  file[8] = file[9] = 0xFF;          // 65536 wide
  file[10] = file[11] = 0xFF;        // 65536 high
  file[66] = 0x00, file[67] = 0x80;  // 32768 bytes a line
  Picture out;
  EXPECT_EQ(DecodePcx(file, 320, 200, &out), kPictureDamaged) << "the data ends long before";
  // A refused picture hands back no pixels, not even a blank area of the size asked.
  EXPECT_TRUE(out.pixels.empty());
}

}  // namespace
}  // namespace tw::medley

namespace tw::medley {
namespace {

TEST(Pcx, TheSampleBooksPictureIs320x200In256Colours) {
  std::vector<uint8_t> file =
      Bytes(ReadAll(std::string(TW_SOURCE_DIR) + "/examples/lighthouse.pcx"));
  PcxHeader h;
  ASSERT_EQ(ParsePcxHeader(file, &h), kPictureOk);
  EXPECT_EQ(h.ColourBits(), 8);
  Picture p;
  ASSERT_EQ(DecodePcx(file, 320, 200, &p), kPictureOk);
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 200);
  // A file without a palette at its end would get the default one, so a difference shows that the
  // file's was read.
  EXPECT_NE(p.palette, DefaultPalette()) << "it carries its own palette";
}

}  // namespace
}  // namespace tw::medley
