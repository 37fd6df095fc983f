/*
 * Puts voice files together in memory block by block, reads them with ReadVoc and compares either
 * the problem reported or the voice as it would sound. Sounding runs a voice through VocPlayOrder,
 * so the cases cover repeats as well as single blocks. The samples of a segment are views into the
 * string that was read, which therefore has to outlive them unchanged. Further tests compare with
 * what sox writes and reads back, and feed in files cut short or changed at random.
 */
#include "voice/voc_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "support/temp_dir.h"
#include "voc_bytes.h"
#include "voice/voice_file.h"

namespace tw::voice {
namespace {
using namespace testing;
using tw::testing::ReadAll;
using tw::testing::TempDir;

// The voice as it sounds: one "rate/channels/format:frames" or "rest rate:frames" a piece, in
// play order.
std::string Sounding(const VocVoice& voice) {
  // Next() gives nullptr at the end and hands out a repeated segment once per play, so a repeat
  // shows here as often as it is heard. Frames are counted, not bytes: 100 bytes of 8-bit stereo
  // come out as 50.
  std::string out;
  VocPlayOrder order(voice);
  while (const VocSegment* s = order.Next()) {
    if (!out.empty()) out += ' ';
    if (s->IsSilence()) {
      out += "rest " + std::to_string(s->rate) + ":" + std::to_string(s->silent_frames);
    } else {
      out += std::to_string(s->rate) + "/" + std::to_string(s->channels) +
             (s->format == SampleFormat::kSigned16 ? "/s16:" : "/u8:") +
             std::to_string(s->Frames());
    }
  }
  return out;
}

// The samples start at byte 32, after 26 bytes of file header, 4 of block header, the time
// constant and the pack byte. The first of the two zero bytes at the end already ends the voice.
std::string Mdv(const std::string& samples, uint8_t time_constant) {
  auto h = MdvHeader(samples.size(), time_constant);
  return std::string(reinterpret_cast<const char*>(h.data()), h.size()) + samples +
         std::string(2, '\0');
}

// The rate of a plain time constant is 1000000 / (256 - tc), so 131 gives 1000000 / 125 = 8000. An
// extended block has a 16-bit constant that counts the channels in, 256000000 / (channels * (65536
// - tc)): 49536 in stereo gives 256000000 / (2 * 16000) = 8000, and 33536 in mono 256000000 /
// 32000 = 8000.
TEST(ReadVoc, TurnsEachBlockTypeIntoWhatItSounds) {
  const std::string s100 = Ramp(100);
  // tc 131: 8000 Hz; tc 156: 10000 Hz; tc 166: 11111 Hz.
  struct Case {
    const char* what;
    std::string file;
    // Some lengths worked out: 101 bytes of 16-bit mono make 50 frames with one byte over, and 100
    // bytes of 4-bit packed sound make 200 frames of silence. Packed sound keeps its time this
    // way, so what follows it does not start early.
    const char* sounding;
  } cases[] = {
      {"an MDV written by the converter", Mdv(s100, 166), "11111/1/u8:100"},
      {"an MDV of no samples", Mdv("", 166), ""},
      {"header alone, no blocks", VocHeader(), ""},
      {"sound, then more sound in its format",
       VocHeader() + SoundBlock(131, 0, s100) + Block(2, Ramp(50)) + kTerminator,
       "8000/1/u8:100 8000/1/u8:50"},
      {"silence: frames - 1 and a time constant",
       VocHeader() + SilenceBlock(100, 156) + kTerminator, "rest 10000:100"},
      {"markers and texts sound nothing",
       VocHeader() + Block(4, std::string("\x01\x00", 2)) + Block(5, std::string("hello\0", 6)) +
           SoundBlock(131, 0, s100) + kTerminator,
       "8000/1/u8:100"},
      {"a repeat plays count + 1 times",
       VocHeader() + SoundBlock(131, 0, s100) + RepeatBlock(2) + SilenceBlock(10, 156) +
           SoundBlock(156, 0, s100) + Block(7, "") + SoundBlock(166, 0, s100) + kTerminator,
       "8000/1/u8:100 rest 10000:10 10000/1/u8:100 rest 10000:10 10000/1/u8:100 rest 10000:10 "
       "10000/1/u8:100 "
       "11111/1/u8:100"},
      {"an endless repeat plays once",
       VocHeader() + RepeatBlock(0xFFFF) + SoundBlock(131, 0, s100) + Block(7, "") + kTerminator,
       "8000/1/u8:100"},
      {"a repeat the file ends in closes there",
       VocHeader() + RepeatBlock(1) + SoundBlock(131, 0, s100) + kTerminator,
       "8000/1/u8:100 8000/1/u8:100"},
      {"a repeat start inside a repeat closes the one before",
       VocHeader() + RepeatBlock(1) + SoundBlock(131, 0, s100) + RepeatBlock(1) +
           SilenceBlock(5, 156) + Block(7, "") + kTerminator,
       "8000/1/u8:100 8000/1/u8:100 rest 10000:5 rest 10000:5"},
      {"a repeat end without a start is nothing",
       VocHeader() + Block(7, "") + SoundBlock(131, 0, s100) + kTerminator, "8000/1/u8:100"},
      {"extended gives the next sound block its format, stereo 8000 Hz",
       VocHeader() + ExtendedBlock(49536, 0, 1) + SoundBlock(0, 1, s100) +
           SoundBlock(131, 0, s100) + kTerminator,
       "8000/2/u8:50 8000/1/u8:100"},
      {"extended mono 8000 Hz", VocHeader() + ExtendedBlock(33536, 0, 0) + SoundBlock(0, 0, s100),
       "8000/1/u8:100"},
      {"1.20: 16-bit signed mono, an odd byte left out",
       VocHeader(0x0114) + Sound120Block(22050, 16, 1, 4, Ramp(101)) + kTerminator,
       "22050/1/s16:50"},
      {"1.20: 8-bit unsigned stereo", VocHeader(0x0114) + Sound120Block(44100, 8, 2, 0, s100),
       "44100/2/u8:50"},
      {"1.20: more sound after it in its format",
       VocHeader(0x0114) + Sound120Block(16000, 16, 2, 4, Ramp(40)) + Block(2, Ramp(8)),
       "16000/2/s16:10 16000/2/s16:2"},
      {"4-bit ADPCM: as long a silence as its two samples a byte",
       VocHeader() + SoundBlock(131, 1, s100) + kTerminator, "rest 8000:200"},
      {"2-bit ADPCM: four samples a byte", VocHeader() + SoundBlock(156, 3, s100),
       "rest 10000:400"},
      {"a pack of unknown time is left out",
       VocHeader() + SoundBlock(131, 5, s100) + SoundBlock(156, 0, s100), "10000/1/u8:100"},
      {"1.20 a-law: silence as long as its 8 bits a sample",
       VocHeader(0x0114) + Sound120Block(8000, 8, 1, 6, s100), "rest 8000:100"},
      {"more sound before any sound block is skipped",
       VocHeader() + Block(2, s100) + SoundBlock(131, 0, s100), "8000/1/u8:100"},
      {"an unknown block type is skipped by its length",
       VocHeader() + Block(0x42, "xyz") + SoundBlock(131, 0, s100) + kTerminator, "8000/1/u8:100"},
      {"the terminator ends the voice whatever follows",
       VocHeader() + SoundBlock(131, 0, s100) + kTerminator + "garbage", "8000/1/u8:100"},
      {"the first block where the header says",
       VocHeader(0x010A, -1, 30) + "\xFF\xFF\xFF\xFF" + SoundBlock(131, 0, s100), "8000/1/u8:100"},
  };
  for (const Case& c : cases) {
    VocRead read = ReadVoc(c.file);
    EXPECT_EQ(read.problem, VocProblem::kNone) << c.what;
    EXPECT_EQ(Sounding(read.voice), c.sounding) << c.what;
  }
}

TEST(ReadVoc, TheSamplesAreTheFilesBytes) {
  const std::string samples = Ramp(1000);
  const std::string mdv = Mdv(samples, 166);
  VocRead read = ReadVoc(mdv);
  ASSERT_EQ(read.voice.segments.size(), 1u);
  EXPECT_EQ(read.voice.version, 0x010A);
  EXPECT_EQ(read.voice.segments[0].samples, samples);
  EXPECT_EQ(read.voice.segments[0].samples.data(), mdv.data() + 32) << "a view, not a copy";
}

// In the case of a length past the end, the sound block cut to 15 bytes still states 22, with only
// 11 left after its 4-byte header. In the 256 MHz case the constant FFFFh leaves a divisor of 1.
TEST(ReadVoc, RefusesWhatIsNoVoiceFileOrIsDamaged) {
  const std::string s = Ramp(20);
  struct Case {
    const char* what;
    std::string file;
    VocProblem problem;
  } cases[] = {
      {"an empty file", "", VocProblem::kNotVoiceFile},
      {"a header of 25 bytes", VocHeader().substr(0, 25), VocProblem::kNotVoiceFile},
      {"another signature", "Creative Voice Fila" + VocHeader().substr(19),
       VocProblem::kNotVoiceFile},
      {"no 1Ah after the signature", "Creative Voice File " + VocHeader().substr(20),
       VocProblem::kNotVoiceFile},
      {"check word of 1.10 in a 1.20 file", VocHeader(0x0114, 0x1129) + SoundBlock(131, 0, s),
       VocProblem::kBadCheckWord},
      {"check word as two's complement plus 1234h", VocHeader(0x010A, 0x112A),
       VocProblem::kBadCheckWord},
      {"first block inside the header", VocHeader(0x010A, -1, 20) + SoundBlock(131, 0, s),
       VocProblem::kBadFirstBlock},
      {"first block past the end", VocHeader(0x010A, -1, 200) + SoundBlock(131, 0, s),
       VocProblem::kBadFirstBlock},
      {"a block header cut short", VocHeader() + SoundBlock(131, 0, s) + "\x01\x05",
       VocProblem::kDamagedBlock},
      {"a length past the end", VocHeader() + SoundBlock(131, 0, s).substr(0, 15),
       VocProblem::kDamagedBlock},
      {"a length of 16 MB in a small file", VocHeader() + "\x01\xFF\xFF\xFF\x83\x00",
       VocProblem::kDamagedBlock},
      {"sound without its pack byte", VocHeader() + Block(1, "\x83"), VocProblem::kDamagedBlock},
      {"silence without its time constant", VocHeader() + Block(3, "\x10\x00"),
       VocProblem::kDamagedBlock},
      {"repeat without its count", VocHeader() + Block(6, "\x01"), VocProblem::kDamagedBlock},
      {"extended without its mode", VocHeader() + Block(8, "\x00\x83\x00"),
       VocProblem::kDamagedBlock},
      {"1.20 sound cut inside its fields", VocHeader(0x0114) + Block(9, std::string(11, '\x10')),
       VocProblem::kDamagedBlock},
      {"1.20 rate 0", VocHeader(0x0114) + Sound120Block(0, 8, 1, 0, s), VocProblem::kBadRate},
      {"1.20 rate of 4 GHz", VocHeader(0x0114) + Sound120Block(0xFFFFFFFF, 8, 1, 0, s),
       VocProblem::kBadRate},
      {"extended at 256 MHz", VocHeader() + ExtendedBlock(0xFFFF, 0, 0) + SoundBlock(0, 0, s),
       VocProblem::kBadRate},
  };
  for (const Case& c : cases) {
    VocRead read = ReadVoc(c.file);
    EXPECT_EQ(read.problem, c.problem) << c.what;
    // A refused file hands out nothing, not even the good blocks ahead of the damage, as where a
    // whole sound block comes before a cut block header.
    EXPECT_TRUE(read.voice.segments.empty()) << c.what;
  }
}

// sox's lengths: a 16-bit type 9 block counted as 4 plus its sample bytes (8 short of what
// follows it), then the terminator at the end of the file; a sound block whose length was
// never filled in. Eight bytes after the block that are a block of their own stay one.
TEST(ReadVoc, ReadsTheLengthsSoxWritesAsSoxReadsThem) {
  const std::string s = Ramp(40);  // 20 frames of 16-bit mono, 10 of stereo; no byte 00h
  // Builds a proper block, then overwrites its length. For 40 sample bytes the body is 12 + 40 =
  // 52 bytes, but 44 is written. Read by that length the block holds 32 bytes of samples, 16
  // frames in mono or 8 in stereo, and the last 8 bytes are left over.
  auto sox_block = [](uint32_t rate, uint8_t channels, const std::string& samples) {
    std::string b = Sound120Block(rate, 16, channels, 4, samples);
    const size_t sox_length = samples.size() + 4;
    b[1] = static_cast<char>(sox_length & 0xFF);
    b[2] = static_cast<char>(sox_length >> 8);
    return b;
  };
  std::string unfilled = SoundBlock(131, 0, s);
  // With the length at 0 the samples run to the end of the file, so these files get no terminator.
  // All 40 bytes count: 40 frames here, 10 in the 16-bit stereo block below.
  unfilled[1] = unfilled[2] = unfilled[3] = '\0';
  std::string unfilled120 = Sound120Block(8000, 16, 2, 4, s);
  unfilled120[1] = unfilled120[2] = unfilled120[3] = '\0';
  struct Case {
    const char* what;
    std::string file;
    // Block(2, Ramp(4)) is also exactly 8 bytes before the terminator, 4 of header and 4 of
    // samples, yet it has to sound as a block: the count alone does not mark a short length.
    const char* sounding;
  } cases[] = {
      {"16-bit mono, 8 bytes short", VocHeader() + sox_block(11025, 1, s) + kTerminator,
       "11025/1/s16:16"},
      {"16-bit stereo, 8 bytes short", VocHeader() + sox_block(22050, 2, s) + kTerminator,
       "22050/2/s16:8"},
      {"the 8 bytes a block of their own",
       VocHeader() + Sound120Block(8000, 16, 1, 4, s) + Block(2, Ramp(4)) + kTerminator,
       "8000/1/s16:20 8000/1/s16:2"},
      {"a sound block's length never filled in", VocHeader() + unfilled, "8000/1/u8:40"},
      {"a 1.20 block's length never filled in", VocHeader() + unfilled120, "8000/2/s16:10"},
  };
  for (const Case& c : cases) {
    VocRead read = ReadVoc(c.file);
    EXPECT_EQ(read.problem, VocProblem::kNone) << c.what;
    EXPECT_EQ(Sounding(read.voice), c.sounding) << c.what;
  }
  // Short of something else than 8 bytes, or not ending the file, the length is damaged.
  EXPECT_EQ(ReadVoc(VocHeader() + sox_block(11025, 1, s) + "\x01" + kTerminator).problem,
            VocProblem::kDamagedBlock);
  // Here a block of 46 bytes stands between the 8 left over and the terminator.
  EXPECT_EQ(
      ReadVoc(VocHeader() + sox_block(11025, 1, s) + SoundBlock(131, 0, s) + kTerminator).problem,
      VocProblem::kDamagedBlock);
}

// Files sox makes from known samples, 8 and 16 bits, mono and stereo: the samples read are
// those sox reads back from the same file.
TEST(ReadVoc, FilesSoxWritesGiveTheSamplesSoxReadsBack) {
  TempDir dir(true);
  std::string raw;
  // The values run from 11h to D8h, so no byte is 00h. 1000 bytes divide evenly into frames of 1,
  // 2 and 4 bytes, so no format has a remainder.
  for (int i = 0; i < 1000; ++i) raw += static_cast<char>(0x11 + i * 37 % 200);
  dir.Write("in.raw", raw);
  const char* formats[] = {"-b 8 -e unsigned -c 1", "-b 8 -e unsigned -c 2", "-b 16 -e signed -c 1",
                           "-b 16 -e signed -c 2"};
  for (const char* format : formats) {
    SCOPED_TRACE(format);
    const std::string make =
        std::string("sox -r 11025 ") + format + " -t raw in.raw -t voc out.voc 2>&1";
    // The sox program has to be on the path. If it fails, the test stops here rather than go on
    // with an out.voc left by the format before.
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_EQ(std::system("sox -t voc out.voc -t raw -L back.raw 2>&1"), 0);
    const std::string file = ReadAll(dir / "out.voc");
    VocRead read = ReadVoc(file);
    ASSERT_EQ(read.problem, VocProblem::kNone);
    std::string samples;
    for (const VocSegment& seg : read.voice.segments) samples += seg.samples;
    // Compared with == so that a mismatch prints two sizes and not a thousand bytes of binary.
    EXPECT_TRUE(samples == ReadAll(dir / "back.raw"))
        << samples.size() << " bytes read, sox read " << ReadAll(dir / "back.raw").size();
  }
}

// These files are a header alone, so the check word decides. 1233h - 10Ah is 1129h; for the last
// version 1233h - 1300h is -CDh, stored as FF33h.
TEST(ReadVoc, TheCheckWordIs1233hLessTheVersion) {
  EXPECT_EQ(ReadVoc(VocHeader(0x010A, 0x1129)).problem, VocProblem::kNone);
  EXPECT_EQ(ReadVoc(VocHeader(0x0114, 0x111F)).problem, VocProblem::kNone);
  EXPECT_EQ(ReadVoc(VocHeader(0x0100, 0x1133)).problem, VocProblem::kNone);
  EXPECT_EQ(ReadVoc(VocHeader(0x1300, 0xFF33)).problem, VocProblem::kNone)
      << "the difference wraps at 16 bits";
}

// FFFEh is the highest count that ends, FFFFh being the endless one. Count + 1 plays make 65535
// pieces from a single stored segment, so memory does not grow with the count.
TEST(ReadVoc, ARepeatIsPlayedOutNotCopied) {
  const std::string file =
      VocHeader() + RepeatBlock(0xFFFE) + SoundBlock(131, 0, Ramp(10)) + Block(7, "");
  VocRead read = ReadVoc(file);
  ASSERT_EQ(read.problem, VocProblem::kNone);
  EXPECT_EQ(read.voice.segments.size(), 1u);
  VocPlayOrder order(read.voice);
  uint64_t pieces = 0;
  while (order.Next() != nullptr) ++pieces;
  EXPECT_EQ(pieces, 0xFFFFu);
}

// Cut short anywhere, or with bytes changed at random, a file is read or refused, and what is
// read lies within it.
TEST(ReadVoc, DamagedFilesAreReadOrRefusedNeverOverrun) {
  // Holds both sound block types, a silence and a repeat with an extended block inside, so damage
  // can hit lengths, counts, rates and pack bytes alike.
  const std::string good =
      VocHeader(0x0114) + SoundBlock(131, 0, Ramp(30)) + SilenceBlock(9, 156) + RepeatBlock(3) +
      ExtendedBlock(49536, 0, 1) + SoundBlock(0, 0, Ramp(16)) + Block(7, "") +
      Sound120Block(22050, 16, 2, 4, Ramp(24)) + Block(2, Ramp(8)) + kTerminator;
  // An ASSERT in the lambda leaves only the lambda, so the loops below go on with the next file
  // after a failure.
  auto check = [](const std::string& file) {
    VocRead read = ReadVoc(file);
    for (const VocSegment& s : read.voice.segments) {
      if (s.IsSilence()) continue;
      ASSERT_GE(s.samples.data(), file.data());
      ASSERT_LE(s.samples.data() + s.samples.size(), file.data() + file.size());
      ASSERT_EQ(s.samples.size() % s.FrameBytes(), 0u);
    }
    // Every piece plays at most 65536 times.
    VocPlayOrder order(read.voice);
    // The bound also keeps a play order that never ends from hanging the test. With no segments it
    // is 0, so the first Next() has to give nullptr.
    for (uint64_t n = 0; order.Next() != nullptr; ++n)
      ASSERT_LT(n, read.voice.segments.size() * 65536);
  };
  for (size_t n = 0; n <= good.size(); ++n) check(good.substr(0, n));
  // The five bytes taken off are the terminator and 4 of the last block's 8 sample bytes, so its
  // stated length reaches past the end.
  EXPECT_EQ(ReadVoc(good.substr(0, good.size() - 5)).problem, VocProblem::kDamagedBlock);
  // The fixed seed makes the same files on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 5000; ++i) {
    std::string file = good;
    // Changes start at byte 26, so the header stays valid and the damage reaches the blocks
    // instead of being refused at the check word.
    for (int k = 0; k < 3; ++k)
      file[26 + random() % (file.size() - 26)] = static_cast<char>(random());
    check(file);
  }
}

}  // namespace
}  // namespace tw::voice
