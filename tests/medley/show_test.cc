// The show on a headless Pc (scripted keys, virtual clock) with SDL's dummy video driver: its
// windows have surfaces that can be read back after every redraw.
#include "medley/show.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "medley/pcx_file.h"
#include "platform/files.h"
#include "support/env_scope.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"
#include "voice/voc_bytes.h"

namespace tw::medley {
namespace {

using testing::EnvScope;
using testing::TempDir;

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// A copy of a window's surface, row by row from the top. It owns its pixels, so it can still be
// examined after the show has closed the window.
struct Frame {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The sum of every pixel's components, over the pixel count.
  double Brightness() const {
    // White gives 765 and black 0, so the fade tests can follow one number per frame. An empty
    // frame gives 0 instead of dividing by zero.
    double sum = 0;
    for (const Rgb& p : pixels) sum += p.r + p.g + p.b;
    return pixels.empty() ? 0 : sum / static_cast<double>(pixels.size());
  }
};

Frame Read(SDL_Surface* s) {
  Frame f;
  f.width = s->w;
  f.height = s->h;
  SDL_LockSurface(s);
  const int bpp = s->format->BytesPerPixel;
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) {
      // Rows are pitch bytes apart, which can be more than w * bpp because of padding.
      const uint8_t* at = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * bpp;
      uint32_t value = 0;
      // Copies just the pixel's own bytes into a zeroed value: reading four bytes from a 2- or
      // 3-byte pixel would take in its neighbour.
      std::memcpy(&value, at, static_cast<size_t>(bpp));
      Rgb p;
      uint8_t r, g, b;
      SDL_GetRGB(value, s->format, &r, &g, &b);
      p = {r, g, b};
      f.pixels.push_back(p);
    }
  }
  SDL_UnlockSurface(s);
  return f;
}

// 320 x 200, 256 colours: index 0 (the background, white) around a block of index 1 at
// (10..99, 20..59) and index 2 in the top left pixel.
Picture TestPicture(int width = 320, int height = 200) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<size_t>(width) * height, 0);
  // The bounds are clipped to the picture: 40 x 30 keeps columns 10-39 and rows 20-29 of the
  // block, and 16 x 16 has none of it.
  for (int y = 20; y < std::min(60, height); ++y) {
    for (int x = 10; x < std::min(100, width); ++x)
      p.pixels[static_cast<size_t>(y) * width + x] = 1;
  }
  p.pixels[0] = 2;
  // The palette holds three bytes per index, red first: index 1 starts at byte 3 and index 2 at
  // byte 6.
  p.palette[0] = p.palette[1] = p.palette[2] = 255;
  p.palette[3] = 200, p.palette[4] = 100, p.palette[5] = 48;
  p.palette[6] = 12, p.palette[7] = 240, p.palette[8] = 96;
  return p;
}

std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

// The show reports through hooks_.message, and layer_ calls back after a redraw. Both callbacks
// fill the members below, which add up over all the shows of one test unless the test clears them.
class ShowTest : public ::testing::Test {
 protected:
  ShowTest() {
    hooks_.message = [this](const std::string& text) { messages_.push_back(text); };
    layer_.set_after_redraw([this](SDL_Surface* s) {
      if (keep_frames_) frames_.push_back(Read(s));
      ++redraws_;
    });
  }

  int Show(const std::vector<std::string>& args) {
    return pc_.Run([&] { return RunShow(ParseShowArguments(args), layer_, hooks_); });
  }
  // A program that leaves its name in ran.txt when it runs.
  void SpeakerProgram(const std::string& name) {
    // The script appends "$0", the path it was started by, so the log also shows how it was
    // called: ./SAY.EXE. Runs add up until a test removes ran.txt.
    dir_.Write(name, "#!/bin/sh\necho \"$0\" >> ran.txt\n");
    ::chmod((dir_ / name).c_str(), 0755);
  }
  std::string Ran() { return testing::ReadAll(dir_ / "ran.txt"); }

  // Members are built in this order and destroyed in reverse: the directory and the two SDL
  // variables are in place before pc_ and layer_ exist, and outlast them.
  TempDir dir_{true};
  EnvScope video_{"SDL_VIDEODRIVER", "dummy"};
  EnvScope audio_{"SDL_AUDIODRIVER", "no-such-driver"};  // no sound card
  testing::HeadlessPc pc_;
  GraphicsLayer layer_;
  ShowHooks hooks_;
  std::vector<std::string> messages_;
  bool keep_frames_ = false;
  std::vector<Frame> frames_;
  int redraws_ = 0;
};

// A missing file ends the show with code 1 and one message. The order of the checks is by kind,
// not by place on the command line: NONE.PCX is reported although NO.EXE stands before it and is
// missing too.
TEST_F(ShowTest, TheFirstMissingFileIsReportedAndNothingIsShownOrRun) {
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  dir_.Write("TUNE.MUS", "C\r\n");
  dir_.Write("abcdefghijklmnopqrstuvwxyz1234.MDV", "");  // the 31-character name cut to 30
  SpeakerProgram("VOICE.EXE");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"PIC.PCX", "MISSING.MDV", "VOICE.EXE"}, "MISSING.MDV was not found."},
      {{"TUNE.MUS", "NO.EXE", "NONE.PCX", "NO.MDV"}, "NONE.PCX was not found."},
      {{"TUNE.MUS", "NO.EXE"}, "NO.EXE was not found."},
      {{"NO.MUS", "VOICE.EXE"}, "NO.MUS was not found."},
      {{"abcdefghijklmnopqrstuvwxyz1234.MDV"}, "abcdefghijklmnopqrstuvwxyz1234 was not found."},
  };
  // Makes the name 35 characters long with its extension. Cut to 30 it loses the 5 and the .MDV,
  // and no file has that bare name, though the one with .MDV exists.
  cases[4].args[0].insert(30, "5");
  for (const Case& c : cases) {
    messages_.clear();
    EXPECT_EQ(Show(c.args), 1) << c.message;
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
  }
  EXPECT_EQ(redraws_, 0) << "no window was opened";
  EXPECT_EQ(Ran(), "") << "no speaker program ran";
}

// Of two pictures the last one counts, and the first is dropped without a message. /D1 gives a
// timed hold, so no key has to be typed.
TEST_F(ShowTest, ALaterPictureReplacesAMissingEarlierOneUnreported) {
  dir_.Write("B.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  EXPECT_EQ(Show({"A.PCX", "B.PCX", "/D1"}), 0);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_GT(redraws_, 0);
}

TEST_F(ShowTest, APictureShowsScaledFromTheTopLeftInItsModesWindow) {
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  keep_frames_ = true;
  pc_.Type("<Enter>");
  EXPECT_EQ(Show({"PIC.PCX"}), 0);
  ASSERT_FALSE(frames_.empty());
  const Frame& f = frames_.back();
  // The dummy driver's desktop is 1024 x 768: a 320 x 200 mode is drawn twice its size.
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 400);
  // Picture pixel (x, y) fills columns 2x to 2x+1 and rows 2y to 2y+1. The block at columns 10-99,
  // rows 20-59 therefore covers 20-199 and 40-119: (199, 119) is its last pixel and (200, 119) is
  // background again.
  EXPECT_EQ(f.At(0, 0), (Rgb{12, 240, 96}));
  EXPECT_EQ(f.At(1, 1), (Rgb{12, 240, 96}));
  EXPECT_EQ(f.At(2, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(f.At(20, 40), (Rgb{200, 100, 48}));
  EXPECT_EQ(f.At(199, 119), (Rgb{200, 100, 48}));
  EXPECT_EQ(f.At(200, 119), (Rgb{255, 255, 255}));
  EXPECT_EQ(f.At(639, 399), (Rgb{255, 255, 255}));
  EXPECT_EQ(layer_.mode_open(), false) << "the window is gone at the end";
}

// Reduces the frames to their brightness and finds the phases in that curve: black at the start,
// black again at index dark, full colours at peak, black at the end.
TEST_F(ShowTest, WithFadesThePictureComesUpFromBlackAndGoesDownToIt) {
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  keep_frames_ = true;
  pc_.Type("<Enter>");
  ASSERT_EQ(Show({"PIC.PCX", "/F"}), 0);
  std::vector<double> b;
  for (const Frame& f : frames_) b.push_back(f.Brightness());
  EXPECT_EQ(b.front(), 0) << "the window opens dark";
  // Then the background's white fades out in 16-level steps, and the picture, drawn in black,
  // fades in one level a pass up to its full colours.
  size_t dark = 1;
  while (dark < b.size() && b[dark] > 0) ++dark;
  // Without this check a missing black frame would let the code below read past the end.
  ASSERT_LT(dark, b.size());
  // The bounds suit colours of 64 levels: going down from 63 takes 4 passes in steps of 16 and 63
  // in steps of 1. With 256 levels the first would take 16 passes and fail here.
  EXPECT_LE(dark, 6u) << "the fade out with step 16 takes a few passes";
  // max_element gives the first of equal values, so peak is the frame where the fade in is
  // complete, and redraws during the hold come after it.
  const size_t peak = static_cast<size_t>(
      std::max_element(b.begin() + static_cast<long>(dark), b.end()) - b.begin());
  for (size_t i = dark; i < peak; ++i) ASSERT_LE(b[i], b[i + 1]) << "fading in, pass " << i;
  EXPECT_GE(peak - dark, 60u) << "the fade in with step 1 takes many passes";
  EXPECT_EQ(frames_[peak].At(20, 40), (Rgb{200, 100, 48}));
  EXPECT_EQ(frames_[peak].At(0, 0), (Rgb{12, 240, 96}));
  EXPECT_EQ(frames_[peak].At(2, 0), (Rgb{255, 255, 255}));
  // After the hold: one level a pass down to black.
  for (size_t i = peak; i + 1 < b.size(); ++i)
    ASSERT_GE(b[i], b[i + 1]) << "fading out, pass " << i;
  EXPECT_EQ(b.back(), 0);
  EXPECT_GE(b.size() - peak, 60u);
}

TEST_F(ShowTest, WithoutFadesThePictureShowsAtOnce) {
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  keep_frames_ = true;
  pc_.Type("<Enter>");
  ASSERT_EQ(Show({"PIC.PCX"}), 0);
  // The fades tested above take at least 60 frames each way, so four redraws leave no room for
  // one.
  EXPECT_LE(frames_.size(), 4u);
  EXPECT_EQ(frames_.back().At(20, 40), (Rgb{200, 100, 48}));
}

TEST_F(ShowTest, TrueColourShowsWithoutFades) {
  Picture p;
  p.width = 320, p.height = 200, p.true_colour = true;
  // Red is the column, green the row and blue fixed, so a pixel tells where it came from. Red
  // wraps at column 256, so the check below uses column 250, which twice the size puts at 500.
  for (int i = 0; i < 320 * 200; ++i) {
    p.pixels.push_back(static_cast<uint8_t>(i % 320));
    p.pixels.push_back(static_cast<uint8_t>(i / 320));
    p.pixels.push_back(77);
  }
  dir_.Write("TRUE.PCX", Text(EncodePcx(p, 8, 3)));
  keep_frames_ = true;
  pc_.Type("<Enter>");
  ASSERT_EQ(Show({"TRUE.PCX", "/F"}), 0);
  EXPECT_LE(frames_.size(), 3u) << "no fade passes";
  EXPECT_EQ(frames_.back().At(2 * 250, 2 * 150), (Rgb{250, 150, 77}));
}

// The number of keys left tells which one ended the hold. In the first case A, B, 1, F1 and Up are
// passed over and the small a ends it; capital Z and C end it too, but capital A does not.
TEST_F(ShowTest, TheHoldEndsOnlyOnItsKeys) {
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  struct Case {
    const char* keys;
    size_t left;  // keys still waiting after the show
  } cases[] = {
      {"AB1<F1><Up>a", 0},
      {"aZ", 1},
      {"Z", 0},
      {"C", 0},
      {"<Space>x", 1},
      {"<Esc>x", 1},
      {"<LeftButton>x", 1},
      {"<RightButton>x", 1},
      {"A<Enter>", 0},
  };
  for (const Case& c : cases) {
    pc_.Type(c.keys);
    EXPECT_EQ(Show({"PIC.PCX"}), 0) << c.keys;
    EXPECT_EQ(pc_.console().Pending(), c.left) << c.keys;
    while (pc_.console().Pending() > 0) pc_.pc().TakeKey();
  }
}

// No key is typed, so the hold can end only by time. The clock is virtual: the 200 ms of slack are
// for the rest of the show, not for a slow machine.
TEST_F(ShowTest, ATimedHoldEndsByItselfAfterTheSounds) {
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  for (auto [arg, ms] : {std::pair{"/D2.5", 2500}, {"/D.5", 500}}) {
    const uint64_t start = pc_.clock().Millis();
    EXPECT_EQ(Show({"PIC.PCX", arg}), 0);
    const uint64_t took = pc_.clock().Millis() - start;
    EXPECT_GE(took, static_cast<uint64_t>(ms)) << arg;
    EXPECT_LT(took, static_cast<uint64_t>(ms) + 200) << arg;
  }
}

TEST_F(ShowTest, PictureFailuresAreReportedAndTheShowGoesOnWithoutTheHold) {
  std::vector<uint8_t> damaged = EncodePcx(TestPicture(), 8, 1);
  // Keeps the 128-byte header and 272 bytes of data, so the header is whole but the rows run out.
  damaged.resize(400);
  dir_.Write("damaged.pcx", Text(damaged));
  dir_.Write("text.pcx",
             "not a picture at all, but long enough to hold a header of 128 bytes......"
             "..........................................................................");
  dir_.Write("empty.pcx", "");
  std::vector<uint8_t> odd = EncodePcx(TestPicture(16, 16), 8, 1);
  odd[65] = 2;  // 8 bits in 2 planes: 64K colours that the decoder does not take
  dir_.Write("odd.pcx", Text(odd));
  SpeakerProgram("SAY.EXE");
  // A file that exists but has no usable header is reported as one that cannot be found, error 3;
  // a header that can be read with contents that cannot be shown gives 4 or 5.
  struct Case {
    const char* picture;
    const char* message;
  } cases[] = {
      {"damaged.pcx", "Error: 5. Unable to display the file damaged.pcx"},
      {"text.pcx", "Error 3. Unable to find file text.pcx"},
      {"empty.pcx", "Error 3. Unable to find file empty.pcx"},
      {"odd.pcx", "Error: 4. Unable to display the file odd.pcx"},
  };
  for (const Case& c : cases) {
    messages_.clear();
    // The script appends to ran.txt, so a line left from the case before would spoil the
    // comparison.
    std::remove((dir_ / "ran.txt").c_str());
    // No key is typed: a hold would run out of keys and fail the test.
    EXPECT_EQ(Show({c.picture, "SAY.EXE"}), 0) << c.picture;
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    EXPECT_EQ(Ran(), "./SAY.EXE\n") << "the speaker program still runs after " << c.picture;
    EXPECT_FALSE(layer_.mode_open());
  }
}

// Layers with one part that fails, as a display or its driver can.
class LayerThatCannotStart : public GraphicsLayer {
 public:
  int Start() override { return kLayerCannotStart; }
};
// Says every mode can be set, as a layer whose list of modes is wrong would: the selection then
// meets the real desktop (the dummy driver's 1024 x 768).
class LayerThatClaimsEveryMode : public GraphicsLayer {
 public:
  bool CanSet(const DisplayMode&) const override { return true; }
};
// Start and the choice of mode are inherited, so the failure comes only when the window is asked
// for.
class LayerWithoutWindows : public GraphicsLayer {
 public:
  int SwitchToGraphics(const std::string&) override { return kLayerNoWindow; }
};

// A layer that cannot start ends the show with code 1 before the voice, even when no picture is
// named. A mode or window that fails costs only the picture: the show goes on to the speaker
// program and returns 0.
TEST_F(ShowTest, GraphicsFailuresAreReported) {
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  dir_.Write("HUGE.PCX", Text(EncodePcx(TestPicture(1280, 1024), 8, 1)));
  SpeakerProgram("SAY.EXE");
  LayerThatCannotStart cannot_start;
  LayerThatClaimsEveryMode claims_every_mode;
  LayerWithoutWindows without_windows;
  struct Case {
    const char* what;
    GraphicsLayer* layer;
    std::vector<std::string> args;
    const char* message;
    int code;
    bool spoken;  // the show went on to the voice
  } cases[] = {
      {"the layer does not start",
       &cannot_start,
       {"PIC.PCX", "SAY.EXE"},
       "Error 10. Unable to initialize Graphics Mode.",
       1,
       false},
      {"the layer does not start, no picture named",
       &cannot_start,
       {"SAY.EXE"},
       "Error 10. Unable to initialize Graphics Mode.",
       1,
       false},
      {"a mode the desktop cannot take",
       &claims_every_mode,
       {"HUGE.PCX", "SAY.EXE"},
       "Error: 13. Unable to set Graphics display.",
       0,
       true},
      {"no window can be made",
       &without_windows,
       {"PIC.PCX", "SAY.EXE"},
       "Error: 11. Unable to set Graphics mode.",
       0,
       true},
  };
  for (const Case& c : cases) {
    messages_.clear();
    std::remove((dir_ / "ran.txt").c_str());
    // No key is typed: a hold would run out of keys and fail the test.
    EXPECT_EQ(pc_.Run([&] { return RunShow(ParseShowArguments(c.args), *c.layer, hooks_); }),
              c.code)
        << c.what;
    EXPECT_EQ(messages_, std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(Ran(), c.spoken ? "./SAY.EXE\n" : "") << c.what;
    EXPECT_FALSE(c.layer->mode_open()) << c.what;
  }
}

// The side with the tighter fit sets the scale. For 1280 x 1024 in 1024 x 768, full width would
// need 819 rows, so the height rules: 1280 * 768 / 1024 = 960. For 5000 x 1 the height would be
// 0.064 and is raised to 1.
TEST(FitPicture, LargerPicturesShrinkWithTheirShapeKept) {
  struct Case {
    int pw, ph, mw, mh, w, h;
  } cases[] = {
      {320, 200, 640, 480, 320, 200},     // fits: its own size
      {640, 480, 640, 480, 640, 480},     // exactly
      {1024, 768, 800, 600, 800, 600},    // the same shape
      {1280, 1024, 1024, 768, 960, 768},  // taller than the mode's shape
      {1000, 100, 640, 480, 640, 64},     // wider
      {5000, 1, 320, 200, 320, 1},        // never below one pixel
  };
  for (const Case& c : cases) {
    FitSize fit = FitPicture(c.pw, c.ph, c.mw, c.mh);
    EXPECT_EQ(fit.width, c.w) << c.pw << "x" << c.ph << " in " << c.mw << "x" << c.mh;
    EXPECT_EQ(fit.height, c.h) << c.pw << "x" << c.ph << " in " << c.mw << "x" << c.mh;
  }
}

TEST_F(ShowTest, APictureLargerThanTheDesktopGetsTheLargestModeItHolds) {
  // The dummy driver's desktop is 1024 x 768: the 1280 x 1024 mode cannot be set, the best
  // 256-colour mode that can is 1024 x 768, at scale 1, and the picture is drawn in it whole,
  // scaled down to 960 x 768 with its shape kept.
  dir_.Write("HUGE.PCX", Text(EncodePcx(TestPicture(1280, 1024), 8, 1)));
  keep_frames_ = true;
  pc_.Type("<Enter>");
  EXPECT_EQ(Show({"HUGE.PCX"}), 0);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  ASSERT_FALSE(frames_.empty());
  EXPECT_EQ(frames_.back().width, 1024);
  EXPECT_EQ(frames_.back().height, 768);
  EXPECT_EQ(frames_.back().At(0, 0), (Rgb{12, 240, 96}));
  EXPECT_EQ(frames_.back().At(10, 20), (Rgb{200, 100, 48}));
  // The block at columns 10-99, rows 20-59 of the picture is three quarters as large.
  EXPECT_EQ(frames_.back().At(72, 43), (Rgb{200, 100, 48}));
  // Scaled, the block ends before column 75 and row 45. This point and the next lie inside the
  // block of the unscaled picture, so white here proves that the picture was not just cut off.
  EXPECT_EQ(frames_.back().At(80, 20), (Rgb{255, 255, 255})) << "not cut: scaled";
  EXPECT_EQ(frames_.back().At(10, 46), (Rgb{255, 255, 255})) << "not cut: scaled";
}

TEST_F(ShowTest, TwoBitPicturesEndTheProgramSilently) {
  Picture p = TestPicture(40, 30);
  for (uint8_t& i : p.pixels) i &= 3;
  dir_.Write("cga.pcx", Text(EncodePcx(p, 2, 1)));
  SpeakerProgram("SAY.EXE");
  // Unlike odd.pcx above, which is reported and followed by the speaker program, this depth stops
  // the show with code 0 and no message.
  EXPECT_EQ(Show({"cga.pcx", "SAY.EXE"}), 0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(redraws_, 0);
  EXPECT_EQ(Ran(), "") << "the program ended before the voice";
}

TEST_F(ShowTest, WithoutADisplayThePictureCannotBeShownAndNothingSounds) {
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  SpeakerProgram("SAY.EXE");
  // Dropping the dummy driver alone is not enough: SDL could still find an X11 or Wayland display
  // through the other two variables.
  EnvScope no_driver("SDL_VIDEODRIVER", nullptr);
  EnvScope no_x("DISPLAY", nullptr);
  EnvScope no_wayland("WAYLAND_DISPLAY", nullptr);
  EXPECT_EQ(Show({"PIC.PCX", "SAY.EXE"}), 0);
  EXPECT_EQ(messages_, std::vector<std::string>{"Unable to display the graphic image."});
  EXPECT_EQ(Ran(), "");
  // Without a picture the show needs no display.
  messages_.clear();
  EXPECT_EQ(Show({"SAY.EXE"}), 0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Ran(), "./SAY.EXE\n");
}

TEST_F(ShowTest, WithoutASoundCardTheSpeakerProgramSpeaks) {
  // The file must exist to get past the search for missing files, but with no card its unfinished
  // contents bring no message.
  dir_.Write("HELLO.MDV", "Creative Voice File\x1A");
  SpeakerProgram("SAY.EXE");
  SpeakerProgram("it's here.bat");
  EXPECT_EQ(Show({"HELLO.MDV", "SAY.EXE"}), 0);
  EXPECT_EQ(Ran(), "./SAY.EXE\n");
  EXPECT_EQ(pc_.console().suspends(), 1) << "the terminal was handed to it";
  std::remove((dir_ / "ran.txt").c_str());
  EXPECT_EQ(Show({"it's here.bat"}), 0);
  EXPECT_EQ(Ran(), "./it's here.bat\n") << "a name is run as it stands, whatever it holds";
  EXPECT_TRUE(messages_.empty());
}

TEST_F(ShowTest, AVoicePlayedOnTheCardLeavesTheSpeakerProgramOut) {
  EnvScope card("SDL_AUDIODRIVER", "dummy");
  const std::string voice = voice::testing::VocHeader() +
                            voice::testing::SoundBlock(156, 0, std::string(200, '\x80')) + '\0';
  dir_.Write("HELLO.MDV", voice);
  SpeakerProgram("SAY.EXE");
  EXPECT_EQ(Show({"HELLO.MDV", "SAY.EXE"}), 0);
  EXPECT_TRUE(messages_.empty()) << messages_[0];
  EXPECT_EQ(Ran(), "");
}

TEST_F(ShowTest, AVoiceThatFailsTakesThePictureDownFirstAndSkipsTheHold) {
  EnvScope card("SDL_AUDIODRIVER", "dummy");
  dir_.Write("PIC.PCX", Text(EncodePcx(TestPicture(), 8, 1)));
  dir_.Write("BAD.MDV", voice::testing::VocHeader(0x010A, 0x1234) + '\0');
  dir_.Write("EMPTY.MDV", "");
  SpeakerProgram("SAY.EXE");
  std::vector<bool> picture_up;
  // Replaces the fixture's hook to note, at the moment of a message, whether the window is still
  // open. It holds picture_up by reference, so no show may run after the test body ends.
  hooks_.message = [&](const std::string& text) {
    messages_.push_back(text);
    picture_up.push_back(layer_.mode_open());
  };
  struct Case {
    const char* voice;
    const char* message;
  } cases[] = {
      {"BAD.MDV", "Error: 2. Unable to load VOC File BAD.MDV"},
      {"EMPTY.MDV", "Cannot load Voice file EMPTY.MDV"},
  };
  for (const Case& c : cases) {
    messages_.clear();
    picture_up.clear();
    // No key is typed: a hold would run out of keys and fail the test.
    EXPECT_EQ(Show({"PIC.PCX", c.voice, "SAY.EXE", "/F"}), 0);
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    EXPECT_EQ(picture_up, std::vector<bool>{false}) << "the message shows on the text screen";
    EXPECT_EQ(Ran(), "") << "a card that fails does not fall back to the speaker program";
  }
}

TEST_F(ShowTest, OnlyTheFadeShowsNothing) {
  EXPECT_EQ(Show({"/F"}), 0);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(redraws_, 0);
}

// A bare name gets ./ in front so that the shell runs the file here and does not search PATH. A
// quote inside the single quotes is written as close, escaped quote, reopen: a'b becomes a'\''b.
TEST(SpeakerCommand, TheFileItselfQuoted) {
  EXPECT_EQ(SpeakerCommand("SAY.EXE"), "'./SAY.EXE'");
  EXPECT_EQ(SpeakerCommand("/opt/v/say.exe"), "'/opt/v/say.exe'");
  EXPECT_EQ(SpeakerCommand("a'b;c.bat"), "'./a'\\''b;c.bat'");
}

}  // namespace
}  // namespace tw::medley
