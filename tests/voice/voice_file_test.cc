/*
 * Checks the conversion of WAV files to MDV files byte by byte. The first tests pin the time
 * constant and the 32-byte header; the later ones write a WAV into a temporary directory, call
 * ConvertWavToMdv with bare file names and compare the result with header, samples and two zero
 * bytes. Those names resolve because TempDir is the current directory while a test runs, so it has
 * to exist before the conversion. The last test hands the result to sox and reads its output back
 * with a small chunk reader kept here.
 */
#include "voice/voice_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "book/little_endian.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "wav_bytes.h"

namespace tw::voice {
namespace {
using tw::testing::Hex;
using tw::testing::ReadAll;
using tw::testing::TempDir;

using testing::Wav;

// 37 is odd, so i * 37 runs through all 256 byte values before it repeats, and i / 251 shifts the
// pattern along: byte 0 is 0 but byte 256 is 1. This helps a comparison notice a piece that was
// dropped, repeated or swapped.
std::string Samples(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + i / 251) & 0xFF);
  return s;
}

std::string MdvHeaderText(uint64_t samples, uint8_t time_constant) {
  auto h = MdvHeader(samples, time_constant);
  return std::string(reinterpret_cast<const char*>(h.data()), h.size());
}

// The value is 256 - 1000000 / rate, rounded. 11050 Hz gives 165.502, so 166; 11025 Hz gives
// 165.297, so 165. At the edges, 3907 gives 0.049 and fits as 0, 3906 falls just below zero, and
// 2000000 gives 255.5, which would round up to 256. A rate without a byte yields -1.
TEST(TimeConstant, RoundsToTheNearestWholeNumberAndRefusesRatesWithoutAByte) {
  struct Case {
    uint32_t rate;
    int want;
  } cases[] = {{11050, 166}, {11025, 165}, {22050, 211},   {8000, 131},
               {44100, 233}, {3907, 0},    {1999999, 255}, {3906, -1},
               {1, -1},      {0, -1},      {2000000, -1},  {0xFFFFFFFF, -1}};
  for (const auto& c : cases) EXPECT_EQ(TimeConstant(c.rate), c.want) << c.rate << " Hz";
}

TEST(MdvHeader, HoldsTheSignatureVersionCheckWordAndA24BitBlockLength) {
  // Numbers are little endian. 1A 00 is 26, the offset of the first block, 0A 01 is version
  // 0x010A, and 29 11 is the check word, ~0x010A + 0x1234 = 0x1129 in 16 bits. The block of type 1
  // has length EA 03 00, 1002: the 1000 samples plus the two bytes between the length and the
  // samples.
  EXPECT_EQ(MdvHeaderText(1000, 0xA6),
            "Creative Voice File" + Hex("1A 1A 00 0A 01 29 11 01 EA 03 00 A6 00"));
  EXPECT_EQ(MdvHeaderText(0, 0x83).substr(26), Hex("01 02 00 00 83 00"));
  // 16777213 samples plus those two bytes make 16777215, the largest number 24 bits hold.
  EXPECT_EQ(MdvHeaderText(kMostSampleBytes, 0).substr(27, 3), Hex("FF FF FF"));
}

TEST(ConvertWavToMdv, AThousandSamplesAt11050HzMakeA1034ByteFile) {
  TempDir dir(true);
  std::string samples = Samples(1000);
  dir.Write("HELLO.WAV", Wav(1, 11050, 8, samples));
  ASSERT_EQ(ConvertWavToMdv("HELLO.WAV", "HELLO.MDV"), WavProblem::kNone);
  std::string mdv = ReadAll(dir / "HELLO.MDV");
  // 32 header bytes, 1000 samples and 2 closing zeros.
  ASSERT_EQ(mdv.size(), 1034u);
  EXPECT_EQ(mdv.substr(0, 32),
            "Creative Voice File" + Hex("1A 1A 00 0A 01 29 11 01 EA 03 00 A6 00"));
  EXPECT_EQ(mdv.substr(32, 1000), samples);
  EXPECT_EQ(mdv.substr(1032), Hex("00 00"));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"HELLO.MDV", "HELLO.WAV"}))
      << "no temporary file left";
}

TEST(ConvertWavToMdv, AHeaderOnlyWavMakesA34ByteFileWithBlockLength2) {
  TempDir dir(true);
  dir.Write("EMPTY.WAV", Wav(1, 22050, 8, ""));
  ASSERT_EQ(ConvertWavToMdv("EMPTY.WAV", "EMPTY.MDV"), WavProblem::kNone);
  EXPECT_EQ(ReadAll(dir / "EMPTY.MDV"), MdvHeaderText(0, 211) + Hex("00 00"));
  EXPECT_EQ(ReadAll(dir / "EMPTY.MDV").size(), 34u);
}

TEST(ConvertWavToMdv, EveryByteFromOffset44IsASampleWhateverTheChunks) {
  TempDir dir(true);
  // A LIST chunk before the data: its bytes are taken as samples too.
  std::string w = Wav(1, 8000, 8, "");
  // The 8 bytes replaced are the id and length of the data chunk, so the file is 40 bytes long
  // until the LIST length brings it back to 44. What follows, INFO, data, a 4-byte length and abc,
  // is 15 bytes, all expected as samples, which makes the block length 17.
  w.replace(36, 8, "LIST");
  book::PutU32(w, 4);
  w += "INFOdata";
  book::PutU32(w, 3);
  w += "abc";
  dir.Write("CHUNKS.WAV", w);
  ASSERT_EQ(ConvertWavToMdv("CHUNKS.WAV", "CHUNKS.MDV"), WavProblem::kNone);
  EXPECT_EQ(ReadAll(dir / "CHUNKS.MDV"),
            MdvHeaderText(w.size() - 44, 131) + w.substr(44) + Hex("00 00"));
}

TEST(ConvertWavToMdv, RefusalsWriteNothingAndLeaveAnOldMdvAsItWas) {
  // Where a file breaks two rules, the wanted answer fixes the order of the checks: channels, then
  // bits, then rate.
  struct Case {
    const char* what;
    std::string wav;
    WavProblem want;
  } cases[] = {
      {"stereo", Wav(2, 11050, 8, Samples(100)), WavProblem::kNotMono},
      {"no channels", Wav(0, 11050, 8, Samples(100)), WavProblem::kNotMono},
      {"stereo and 16-bit: mono is checked first", Wav(2, 11050, 16, Samples(100)),
       WavProblem::kNotMono},
      {"16-bit mono", Wav(1, 11050, 16, Samples(100)), WavProblem::kNot8Bit},
      {"16-bit mono at a rate too low: bits are checked first", Wav(1, 1000, 16, ""),
       WavProblem::kNot8Bit},
      {"3906 hz", Wav(1, 3906, 8, Samples(10)), WavProblem::kRateOutOfRange},
      {"0 hz", Wav(1, 0, 8, Samples(10)), WavProblem::kRateOutOfRange},
      {"2 MHz", Wav(1, 2000000, 8, Samples(10)), WavProblem::kRateOutOfRange},
      {"empty file", "", WavProblem::kTooShort},
      {"1 byte", "R", WavProblem::kTooShort},
      {"43 bytes", Wav(1, 11050, 8, "").substr(0, 43), WavProblem::kTooShort},
  };
  // Each case runs in two directories: one without an MDV, where a stray output or temporary file
  // would show in Names(), and one with an old MDV that must keep its bytes. CheckWavFile has to
  // give the same answer as the conversion.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TempDir dir(true);
      dir.Write("IN.WAV", c.wav);
      EXPECT_EQ(ConvertWavToMdv("IN.WAV", "IN.MDV"), c.want);
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"IN.WAV"}) << "nothing written";
      EXPECT_EQ(CheckWavFile("IN.WAV").problem, c.want);
    }
    {
      TempDir dir(true);
      dir.Write("IN.WAV", c.wav);
      dir.Write("IN.MDV", "the old voice");
      EXPECT_EQ(ConvertWavToMdv("IN.WAV", "IN.MDV"), c.want);
      EXPECT_EQ(ReadAll(dir / "IN.MDV"), "the old voice");
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{"IN.MDV", "IN.WAV"}));
    }
  }
}

TEST(ConvertWavToMdv, AnExistingMdvIsReplaced) {
  TempDir dir(true);
  dir.Write("V.WAV", Wav(1, 11025, 8, "xyz"));
  // The old file is longer than the new one, 5000 bytes against 37, so overwriting it without
  // cutting it off would leave a tail of o's.
  dir.Write("V.MDV", std::string(5000, 'o'));
  ASSERT_EQ(ConvertWavToMdv("V.WAV", "V.MDV"), WavProblem::kNone);
  EXPECT_EQ(ReadAll(dir / "V.MDV"), MdvHeaderText(3, 165) + "xyz" + Hex("00 00"));
}

TEST(ConvertWavToMdv, ACopyInPiecesEqualsACopyInOnePiece) {
  TempDir dir(true);
  // Two whole pieces and a remainder of 1234 bytes.
  std::string samples = Samples(2 * kCopyPieceBytes + 1234);
  dir.Write("BIG.WAV", Wav(1, 11050, 8, samples));
  ASSERT_EQ(ConvertWavToMdv("BIG.WAV", "PIECES.MDV"), WavProblem::kNone);
  // The third argument is the piece size: the full sample count makes a single piece, while 7
  // below makes very many.
  ASSERT_EQ(ConvertWavToMdv("BIG.WAV", "WHOLE.MDV", samples.size()), WavProblem::kNone);
  ASSERT_EQ(ConvertWavToMdv("BIG.WAV", "SMALL.MDV", 7), WavProblem::kNone);
  std::string whole = ReadAll(dir / "WHOLE.MDV");
  EXPECT_EQ(whole, MdvHeaderText(samples.size(), 166) + samples + Hex("00 00"));
  EXPECT_EQ(whole.size(), samples.size() + 34);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both long byte strings.
  EXPECT_TRUE(ReadAll(dir / "PIECES.MDV") == whole);
  EXPECT_TRUE(ReadAll(dir / "SMALL.MDV") == whole);
  // Exactly two whole pieces, no remainder.
  dir.Write("EVEN.WAV", Wav(1, 11050, 8, samples.substr(0, 2 * kCopyPieceBytes)));
  ASSERT_EQ(ConvertWavToMdv("EVEN.WAV", "EVEN.MDV"), WavProblem::kNone);
  EXPECT_TRUE(ReadAll(dir / "EVEN.MDV") == MdvHeaderText(2 * kCopyPieceBytes, 166) +
                                               samples.substr(0, 2 * kCopyPieceBytes) +
                                               Hex("00 00"));
}

TEST(ConvertWavToMdv, SampleDataTooLongForThe24BitBlockLengthIsRefused) {
  TempDir dir(true);
  // Sparse files: only the header is on disk.
  std::string header = Wav(1, 11050, 8, "");
  dir.Write("MOST.WAV", header);
  std::filesystem::resize_file(dir / "MOST.WAV", 44 + kMostSampleBytes);
  dir.Write("HUGE.WAV", header);
  // One sample more would need a block length of 16777216, 0x1000000, which takes 25 bits.
  std::filesystem::resize_file(dir / "HUGE.WAV", 44 + kMostSampleBytes + 1);
  EXPECT_EQ(kMostSampleBytes + 1, 16777214u);

  EXPECT_EQ(ConvertWavToMdv("HUGE.WAV", "HUGE.MDV"), WavProblem::kTooLong);
  EXPECT_FALSE(platform::FileExists(dir / "HUGE.MDV"));

  ASSERT_EQ(ConvertWavToMdv("MOST.WAV", "MOST.MDV"), WavProblem::kNone);
  platform::File mdv(dir / "MOST.MDV", platform::File::Mode::kRead);
  EXPECT_EQ(mdv.Size(), kMostSampleBytes + 34);
  char head[32];
  // The 32 header bytes are enough here; the block length sits at offsets 27 to 29.
  mdv.Read(head, sizeof head);
  EXPECT_EQ(std::string(head + 27, 3), Hex("FF FF FF"));
}

TEST(ConvertWavToMdv, AMissingWavIsARunErrorAndWritesNothing) {
  TempDir dir(true);
  try {
    ConvertWavToMdv("NONE.WAV", "NONE.MDV");
    // Reached only when nothing was thrown.
    FAIL() << "no error";
  } catch (const platform::RunError& e) {
    EXPECT_EQ(e.code, 2);
  }
  EXPECT_TRUE(dir.Names().empty());
}

TEST(ProblemText, NamesEachRefusal) {
  EXPECT_EQ(ProblemText(WavProblem::kNone), "");
  // The texts start with a space because the file name goes in front of them, as in "IN.WAV is not
  // Mono."
  EXPECT_EQ(ProblemText(WavProblem::kNotMono), " is not Mono.");
  EXPECT_EQ(ProblemText(WavProblem::kNot8Bit), " is not in 8 bit format.");
  EXPECT_EQ(ProblemText(WavProblem::kTooShort), " is too short to be a WAV file.");
  EXPECT_EQ(ProblemText(WavProblem::kTooLong), " is too long for a MDV file.");
  EXPECT_EQ(ProblemText(WavProblem::kRateOutOfRange),
            " has a sample rate outside 3907 to 1999999 hz.");
}

// The samples of a WAV file as a reader that follows its chunks finds them, with its format.
struct WavRead {
  // The zeros remain when the file is not RIFF/WAVE or has no complete fmt chunk, so the checks on
  // the format then fail.
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  std::string data;
};
WavRead ReadWavByChunks(const std::string& bytes) {
  WavRead r;
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return r;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string id = bytes.substr(at, 4);
    uint32_t len = book::GetU32(bytes, at + 4);
    // Counted from the chunk's start, its id and length take 8 bytes, then channels are at 10,
    // rate at 12 and bits at 22, so 24 bytes must be there.
    if (id == "fmt " && at + 24 <= bytes.size()) {
      r.channels = book::GetU16(bytes, at + 10);
      r.rate = book::GetU32(bytes, at + 12);
      r.bits = book::GetU16(bytes, at + 22);
    } else if (id == "data") {
      // substr stops at the end of the file if the length claims more.
      r.data = bytes.substr(at + 8, len);
    }
    // Chunks start on even offsets: a body of 3 bytes has a pad byte after it and takes 12 bytes
    // with its head.
    at += 8 + len + (len & 1);
  }
  return r;
}

TEST(ConvertWavToMdv, SoxReadsOurMdvAsAVoiceFileWithTheSameSamples) {
  // A missing sox fails the test instead of skipping it, so the check cannot silently drop out.
  if (std::system("command -v sox >/dev/null 2>&1") != 0) {
    FAIL() << "sox is needed (scripts/install-deps installs it)";
  }
  TempDir dir(true);
  std::string samples = Samples(kCopyPieceBytes + 999);
  dir.Write("SPEECH.WAV", Wav(1, 11050, 8, samples));
  ASSERT_EQ(ConvertWavToMdv("SPEECH.WAV", "SPEECH.MDV"), WavProblem::kNone);
  // sox chooses its reader by the file extension, hence the copy under .voc.
  std::filesystem::copy_file(dir / "SPEECH.MDV", dir / "speech.voc");
  ASSERT_EQ(std::system("sox speech.voc back.wav 2>sox.err"), 0) << ReadAll(dir / "sox.err");
  WavRead back = ReadWavByChunks(ReadAll(dir / "back.wav"));
  EXPECT_EQ(back.channels, 1);
  EXPECT_EQ(back.bits, 8);
  // The byte 166 stands for 256 - 166 = 90 microseconds a sample, and 1000000 / 90 is 11111, so
  // the 11050 Hz of the WAV does not come back exactly.
  EXPECT_EQ(back.rate, 1000000u / (256 - 166)) << "the rate the time constant stands for";
  EXPECT_EQ(back.data.size(), samples.size());
  EXPECT_TRUE(back.data == samples);
}

}  // namespace
}  // namespace tw::voice
