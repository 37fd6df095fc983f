// The card voice through SDL's audio drivers: "disk" writes what the device plays to a file as
// raw samples in the device's format, in real time; "dummy" takes and drops it. Each test runs
// in a process of its own (one ctest test each), so the drivers they choose stay theirs.
#include "medley/card_voice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "book/little_endian.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "support/env_scope.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"
#include "voice/voc_bytes.h"
#include "voice/voice_file.h"
#include "voice/wav_bytes.h"

namespace tw::medley {
namespace {
using tw::testing::EnvScope;
using tw::testing::ReadAll;
using tw::testing::TempDir;
using namespace tw::voice::testing;
using voice::ConvertWavToMdv;
using voice::WavProblem;

class CardVoiceTest : public ::testing::Test {
 protected:
  // The disk driver records to recording_.
  void UseDisk() {
    driver_.emplace("SDL_AUDIODRIVER", "disk");
    file_.emplace("SDL_DISKAUDIOFILE", recording_.c_str());
  }
  CardVoiceOutcome Play(const std::string& path) { return PlayVoiceOnCard(headless_.pc(), path); }

  // What the recording holds between the silence before and after: it must hold `sound`,
  // and only silence besides.
  void ExpectRecordingIs(const std::string& sound, char silence) {
    const std::string recorded = ReadAll(recording_);
    const size_t at = recorded.find(sound);
    ASSERT_NE(at, std::string::npos)
        << "recorded " << recorded.size() << " bytes, not the " << sound.size() << " of the sound";
    EXPECT_EQ(recorded.substr(0, at).find_first_not_of(silence), std::string::npos)
        << "before the sound";
    EXPECT_EQ(recorded.substr(at + sound.size()).find_first_not_of(silence), std::string::npos)
        << "after the sound";
  }

  TempDir dir_;
  std::string recording_ = dir_ / "card.raw";
  tw::testing::HeadlessPc headless_;
  std::optional<EnvScope> driver_, file_;
};

TEST_F(CardVoiceTest, AnMdvFromTheConverterPlaysAllItsSamplesAtItsRate) {
  UseDisk();
  // 3000 samples at 11025 Hz: time constant 165, 1000000 / 91 = 10989 Hz.
  const std::string samples = Ramp(3000);
  const std::string wav = dir_.Write("HELLO.WAV", Wav(1, 11025, 8, samples));
  ASSERT_EQ(ConvertWavToMdv(wav, dir_ / "HELLO.MDV"), WavProblem::kNone);
  ::testing::internal::CaptureStderr();
  CardVoiceOutcome outcome = Play(dir_ / "HELLO.MDV");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "")
      << "the disk driver's notice is kept off the screen";
  EXPECT_EQ(outcome.result, CardVoiceResult::kPlayed);
  EXPECT_EQ(outcome.device_rate, 10989u);
  ExpectRecordingIs(samples, '\x80');
}

// sox writes the samples in blocks of its own choice (a sound block; an extended block before
// it for 8-bit stereo; a type 9 block, with its own count of the length, for 16 bits) and
// reads them back as raw samples: an independent maker and reader of the format.
TEST_F(CardVoiceTest, StandardVoiceFilesMadeBySoxPlayAsSoxReadsThem) {
  struct Case {
    const char* format;  // sox's options for the file
    const char* name;
    uint32_t rate;
    char silence;
  } cases[] = {
      {"-r 8000 -b 8 -e unsigned -c 1", "tone.MDV", 8000, '\x80'},
      {"-r 16000 -b 8 -e unsigned -c 2", "stereo.voc", 16000, '\x80'},
      {"-r 11025 -b 16 -e signed -c 1", "tone16.MDV", 11025, '\0'},
      {"-r 22050 -b 16 -e signed -c 2", "stereo16.voc", 22050, '\0'},
  };
  UseDisk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string voc = dir_ / c.name;
    const std::string raw = dir_ / "sox.raw";
    std::string make =
        std::string("sox -n ") + c.format + " -t voc '" + voc + "' synth 0.3 sine 300-900 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::string back = "sox -t voc '" + voc + "' -t raw -L '" + raw + "' 2>&1";
    ASSERT_EQ(std::system(back.c_str()), 0);
    const std::string samples = ReadAll(raw);
    ASSERT_GT(samples.size(), 1000u);
    CardVoiceOutcome outcome = Play(voc);
    EXPECT_EQ(outcome.result, CardVoiceResult::kPlayed);
    EXPECT_EQ(outcome.device_rate, c.rate);
    ExpectRecordingIs(samples, c.silence);
  }
}

// The device takes the first samples' rate and, with any 16-bit samples, 16 bits; the rest is
// converted to it: 8-bit samples to 16 bits exactly, another rate and a silence for the same
// time.
TEST_F(CardVoiceTest, PiecesOfOtherRatesAndFormatsSoundForTheirOwnTime) {
  UseDisk();
  const std::string first = Ramp(800);
  std::string level;  // 1600 frames of 16-bit samples at 16000 Hz, all 1000h
  for (int i = 0; i < 1600; ++i) level += std::string("\x00\x10", 2);
  // 800 frames at 8000 Hz, 400 frames of silence at 4000 Hz (tc 6), 1600 frames at 16000 Hz.
  const std::string path =
      dir_.Write("mixed.voc", VocHeader(0x0114) + SoundBlock(131, 0, first) + SilenceBlock(400, 6) +
                                  Sound120Block(16000, 16, 1, 4, level) + kTerminator);
  CardVoiceOutcome outcome = Play(path);
  EXPECT_EQ(outcome.result, CardVoiceResult::kPlayed);
  EXPECT_EQ(outcome.device_rate, 8000u);
  // The recording as 16-bit samples.
  const std::string bytes = ReadAll(recording_);
  std::vector<int> recorded;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    recorded.push_back(static_cast<int16_t>(book::GetU16(bytes, i)));
  // The device's silence, then the first samples made 16-bit, (u - 128) * 256 (the ramp holds
  // no 80h, so none of them is 0).
  size_t at = 0;
  while (at < recorded.size() && recorded[at] == 0) ++at;
  ASSERT_GE(recorded.size(), at + 800 + 800 + 800);
  for (size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(recorded[at + i], (static_cast<uint8_t>(first[i]) - 128) * 256) << "frame " << i;
  }
  // Then the silence, 800 frames at the device's rate; the 1600 frames at twice its rate in
  // 800; then the device's silence until it closed.
  at += first.size();
  size_t silent = 0;
  while (at + silent < recorded.size() && recorded[at + silent] == 0) ++silent;
  EXPECT_EQ(silent, 800u);
  at += silent;
  size_t level_frames = 0;
  while (at + level_frames < recorded.size() && recorded[at + level_frames] == 0x1000)
    ++level_frames;
  EXPECT_EQ(level_frames, 800u);
  for (size_t i = at + level_frames; i < recorded.size(); ++i)
    ASSERT_EQ(recorded[i], 0) << "frame " << i;
}

TEST_F(CardVoiceTest, AMonoPieceAfterStereoSoundsOnBothChannels) {
  UseDisk();
  const std::string stereo = Ramp(200);
  const std::string mono = Ramp(300, 0x21);
  const std::string path =
      dir_.Write("two.voc", VocHeader(0x0114) + Sound120Block(8000, 8, 2, 0, stereo) +
                                SoundBlock(131, 0, mono) + kTerminator);
  EXPECT_EQ(Play(path).result, CardVoiceResult::kPlayed);
  std::string both;
  for (char c : mono) both += std::string(2, c);
  ExpectRecordingIs(stereo + both, '\x80');
}

TEST_F(CardVoiceTest, WithoutAnAudioDeviceThereIsNoCardWhateverTheFile) {
  EnvScope driver("SDL_AUDIODRIVER", "nonexistent");
  const std::string good =
      dir_.Write("good.mdv", VocHeader() + SoundBlock(131, 0, Ramp(100)) + kTerminator);
  const std::string empty = dir_.Write("empty.mdv", "");
  for (const std::string& path : {good, empty, dir_ / "missing.mdv"}) {
    ::testing::internal::CaptureStderr();
    CardVoiceOutcome outcome = Play(path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << path;
    EXPECT_EQ(outcome.result, CardVoiceResult::kNoCard) << path;
    EXPECT_EQ(outcome.device_rate, 0u);
  }
}

TEST_F(CardVoiceTest, FilesThatCannotBeLoadedSayWhyWithTheirNumber) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  const std::string sparse = dir_ / "huge.voc";
  ASSERT_EQ(::truncate(dir_.Write("huge.voc", VocHeader()).c_str(), kLargestVoiceFile + 1), 0);
  struct Case {
    const char* what;
    std::string path;
    CardVoiceResult result;
    int error_number;
  } cases[] = {
      {"an empty file", dir_.Write("empty.mdv", ""), CardVoiceResult::kEmptyFile, 0},
      {"a missing file", dir_ / "missing.mdv", CardVoiceResult::kEmptyFile, 0},
      {"a wrong check word", dir_.Write("check.mdv", VocHeader(0x010A, 0x1234) + kTerminator),
       CardVoiceResult::kLoadFailed, 2},
      {"a WAV file", dir_.Write("wave.mdv", Wav(1, 8000, 8, Ramp(100))),
       CardVoiceResult::kLoadFailed, 1},
      {"a block cut short",
       dir_.Write("cut.mdv", VocHeader() + SoundBlock(131, 0, Ramp(100)).substr(0, 50)),
       CardVoiceResult::kLoadFailed, 4},
      {"a rate of 0",
       dir_.Write("rate.mdv", VocHeader(0x0114) + Sound120Block(0, 8, 1, 0, Ramp(10))),
       CardVoiceResult::kLoadFailed, 5},
      {"a directory", dir_.path(), CardVoiceResult::kLoadFailed, kErrorReadFailed},
      {"a file larger than the buffer", sparse, CardVoiceResult::kBufferFailed, kErrorFileTooLarge},
      {"a file of no sound", dir_.Write("quiet.mdv", VocHeader() + Block(5, "x") + kTerminator),
       CardVoiceResult::kPlayed, 0},
  };
  for (const Case& c : cases) {
    CardVoiceOutcome outcome = Play(c.path);
    EXPECT_EQ(outcome.result, c.result) << c.what;
    EXPECT_EQ(outcome.error_number, c.error_number) << c.what;
  }
}

TEST_F(CardVoiceTest, ANameInAnotherCaseIsFound) {
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  dir_.Write("hello.mdv", VocHeader() + SoundBlock(131, 0, Ramp(80)) + kTerminator);
  EXPECT_EQ(Play(dir_ / "HELLO.MDV").result, CardVoiceResult::kPlayed);
}

TEST_F(CardVoiceTest, ADeviceThatCannotBeOpenedIsADriverFailure) {
  // The disk driver opens its file when the device opens; a folder that is not there fails it.
  EnvScope driver("SDL_AUDIODRIVER", "disk");
  EnvScope file("SDL_DISKAUDIOFILE", (dir_ / "no/such/folder/card.raw").c_str());
  const std::string path =
      dir_.Write("hello.mdv", VocHeader() + SoundBlock(131, 0, Ramp(80)) + kTerminator);
  ::testing::internal::CaptureStderr();
  CardVoiceOutcome outcome = Play(path);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(outcome.result, CardVoiceResult::kDriverFailed);
}

TEST_F(CardVoiceTest, TheBreakKeyStopsTheSoundAtOnce) {
  UseDisk();
  // Ten seconds of sound; the break comes a fifth of a second in.
  const std::string samples = Ramp(80000);
  const std::string path =
      dir_.Write("long.mdv", VocHeader() + SoundBlock(131, 0, samples) + kTerminator);
  headless_.At(headless_.clock().Millis() + 200, [] { platform::RaiseBreakFlag(); });
  EXPECT_THROW(Play(path), platform::BreakPressed);
  platform::ClearSignalFlags();
  const std::string recorded = ReadAll(recording_);
  EXPECT_LT(recorded.size(), samples.size() / 4) << "the device closed with the break";
  // The card is free again: the next voice plays.
  const std::string short_samples = Ramp(400, 0x20);
  const std::string again =
      dir_.Write("short.mdv", VocHeader() + SoundBlock(131, 0, short_samples) + kTerminator);
  EXPECT_EQ(Play(again).result, CardVoiceResult::kPlayed);
  ExpectRecordingIs(short_samples, '\x80');
}

}  // namespace
}  // namespace tw::medley
