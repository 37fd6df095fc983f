// The speaker backends as the player uses them: the WAV recorder, the silent speaker, and the
// choice between them and SDL audio, SDL's library being loaded at run time or found unusable.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "music/player.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "platform/speaker_factory.h"
#include "platform/speaker_sdl.h"
#include "platform/speaker_silent.h"
#include "platform/speaker_wav.h"
#include "support/env_scope.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"

namespace tw::platform {
namespace {

// Sets an environment variable for a scope and puts the old value back.
using testing::EnvScope;

uint32_t Le32(const std::string& d, size_t at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
         uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24;
}
uint16_t Le16(const std::string& d, size_t at) {
  return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
}

struct Wav {
  uint32_t rate = 0;
  std::vector<int16_t> samples;
};

// Reads the 44-byte header the recorder writes and checks each field of it.
Wav ReadWav(const std::string& path) {
  std::string d = ReadWholeFile(path);
  Wav w;
  EXPECT_GE(d.size(), 44u);
  if (d.size() < 44) return w;
  EXPECT_EQ(d.substr(0, 4), "RIFF");
  EXPECT_EQ(Le32(d, 4), d.size() - 8);
  EXPECT_EQ(d.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(Le32(d, 16), 16u);
  EXPECT_EQ(Le16(d, 20), 1) << "PCM";
  EXPECT_EQ(Le16(d, 22), 1) << "mono";
  w.rate = Le32(d, 24);
  EXPECT_EQ(Le32(d, 28), w.rate * 2);
  EXPECT_EQ(Le16(d, 32), 2);
  EXPECT_EQ(Le16(d, 34), 16);
  EXPECT_EQ(d.substr(36, 4), "data");
  EXPECT_EQ(Le32(d, 40), d.size() - 44);
  for (size_t i = 44; i + 1 < d.size(); i += 2)
    w.samples.push_back(static_cast<int16_t>(Le16(d, i)));
  return w;
}

// A stretch of sound between silences, measured: where it begins and how long it lasts (ms),
// and its frequency from the number of sign changes (two a period).
struct Span {
  double start_ms, length_ms, hz;
};

std::vector<Span> Measure(const Wav& w) {
  std::vector<Span> spans;
  const auto& s = w.samples;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == 0) {
      ++i;
      continue;
    }
    size_t begin = i;
    int changes = 0;
    for (; i < s.size() && s[i] != 0; ++i)
      if (i > begin && (s[i] > 0) != (s[i - 1] > 0)) ++changes;
    double seconds = double(i - begin) / w.rate;
    spans.push_back({1000.0 * begin / w.rate, 1000 * seconds, changes / (2 * seconds)});
  }
  return spans;
}

class SpeakerFileTest : public ::testing::Test {
 protected:
  testing::TempDir temp_;
  const std::filesystem::path dir_ = temp_.path();
  const std::string wav_ = temp_ / "tune.wav";
};

TEST_F(SpeakerFileTest, RecorderWritesTheTonesWithTheirLengths) {
  VirtualClock clock;
  {
    WavSpeaker speaker(wav_, clock);
    music::PlayMusic("T120SNO4CDE", speaker, clock);
  }
  Wav w = ReadWav(wav_);
  ASSERT_EQ(w.rate, 22050u);
  EXPECT_EQ(w.samples.size(), 1497u * 22050 / 1000) << "three notes of 437 + 62 ms";
  std::vector<Span> spans = Measure(w);
  ASSERT_EQ(spans.size(), 3u);
  const double kHz[] = {262, 294, 330};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE("note " + std::to_string(n + 1));
    EXPECT_NEAR(spans[n].start_ms, 499.0 * n, 0.1);
    EXPECT_NEAR(spans[n].length_ms, 437, 0.1);
    EXPECT_NEAR(spans[n].hz, kHz[n], 1.5);
  }
}

// Only the pieces are recorded, back to back: the time before the first, between two and
// after the last (the program at its menus) is left out, and each tone and pause of a piece
// keeps its length.
TEST_F(SpeakerFileTest, RecorderKeepsThePiecesAndLeavesOutTheIdleTimeAroundThem) {
  VirtualClock clock;
  {
    WavSpeaker speaker(wav_, clock);
    clock.Sleep(30000);
    music::PlayMusic("C", speaker, clock);
    clock.Sleep(60000);
    music::PlayMusic("DP2*E", speaker, clock);
    clock.Sleep(90000);
  }
  Wav w = ReadWav(wav_);
  ASSERT_EQ(w.rate, 22050u);
  // C (437 + 62 ms), then D (437 + 62), a pause of 1093 and E (437 + 62).
  const double kPiece1 = 499, kPiece2 = 499 + 1093 + 499;
  EXPECT_NEAR(w.samples.size(), (kPiece1 + kPiece2) * 22.05, 2) << "idle time was recorded";
  std::vector<Span> spans = Measure(w);
  ASSERT_EQ(spans.size(), 3u);
  const struct {
    double start_ms, hz;
  } kTones[] = {{0, 262}, {kPiece1, 294}, {kPiece1 + 499 + 1093, 330}};
  for (size_t n = 0; n < 3; ++n) {
    SCOPED_TRACE("tone " + std::to_string(n + 1));
    EXPECT_NEAR(spans[n].start_ms, kTones[n].start_ms, 0.1);
    EXPECT_NEAR(spans[n].length_ms, 437, 0.1);
    EXPECT_NEAR(spans[n].hz, kTones[n].hz, 1.5);
  }
}

// A piece broken off (the break key in one of its waits) ends where it was broken: the tone
// stops there, and what follows is idle again.
TEST_F(SpeakerFileTest, RecorderEndsABrokenPieceAtTheBreak) {
  testing::HeadlessPc headless;
  {
    WavSpeaker speaker(wav_, headless.clock());
    headless.pc().set_speaker(&speaker);
    const uint64_t start = headless.clock().Millis();
    headless.At(start + 1000, RaiseBreakFlag);
    EXPECT_THROW(music::PlayMusic("T32C9C9"), BreakPressed);
    headless.clock().Sleep(20000);
  }
  std::vector<Span> spans = Measure(ReadWav(wav_));
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].start_ms, 0, 0.1);
  EXPECT_NEAR(spans[0].length_ms, 1000, Pc::kDelaySliceMs) << "the tone ran on after the break";
  ClearSignalFlags();
}

TEST_F(SpeakerFileTest, RecorderFileIsCompleteAtEachToneChange) {
  VirtualClock clock;
  WavSpeaker speaker(wav_, clock);
  speaker.Tone(1000);
  clock.Sleep(100);
  speaker.Silence();
  // Read while the speaker is still open.
  Wav w = ReadWav(wav_);
  EXPECT_EQ(w.samples.size(), 2205u);
  std::vector<Span> spans = Measure(w);
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].hz, 1000, 10);
}

TEST_F(SpeakerFileTest, SoxReadsTheRecording) {
  if (std::system("command -v soxi >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
  VirtualClock clock;
  {
    WavSpeaker speaker(wav_, clock);
    music::PlayMusic("C", speaker, clock);
  }
  // soxi answers one question a run.
  std::string out_path = (dir_ / "soxi.txt").string();
  auto ask = [&](const char* option) {
    std::string cmd = std::string("soxi ") + option + " '" + wav_ + "' > '" + out_path + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << option;
    return ReadWholeFile(out_path);
  };
  EXPECT_EQ(ask("-t"), "wav\n");
  EXPECT_EQ(ask("-r"), "22050\n");
  EXPECT_EQ(ask("-c"), "1\n");
  EXPECT_EQ(ask("-b"), "16\n");
  EXPECT_EQ(ask("-e"), "Signed Integer PCM\n");
  EXPECT_EQ(ask("-s"), std::to_string(499 * 22050 / 1000) + "\n")
      << "samples of one note and its gap";
}

TEST_F(SpeakerFileTest, TheSettingChoosesTheRecorder) {
  EnvScope wav(kSpeakerWavVariable, wav_.c_str());
  VirtualClock clock;
  {
    std::unique_ptr<Speaker> speaker = MakeSpeaker(clock);
    ASSERT_NE(dynamic_cast<WavSpeaker*>(speaker.get()), nullptr);
    music::PlayMusic("A", *speaker, clock);
  }
  std::vector<Span> spans = Measure(ReadWav(wav_));
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(spans[0].hz, 440, 1.5);
}

TEST(SpeakerTest, WithoutAnAudioDeviceThePlayerIsSilentAndKeepsTime) {
  EnvScope wav(kSpeakerWavVariable, nullptr);
  EnvScope driver("SDL_AUDIODRIVER", "no_such_driver");
  EXPECT_EQ(SdlSpeaker::Open(), nullptr);
  testing::HeadlessPc headless;
  ::testing::internal::CaptureStderr();
  std::unique_ptr<Speaker> speaker = MakeSpeaker(headless.clock());
  ASSERT_NE(dynamic_cast<SilentSpeaker*>(speaker.get()), nullptr);
  headless.pc().set_speaker(speaker.get());
  music::PlayMusic("T120SNO4CDEP2*");
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(headless.clock().Millis(), 1000u + 3 * 499 + 1093);
  EXPECT_EQ(err, "") << "nothing is reported";
  EXPECT_EQ(headless.console().beeps(), 0);
  EXPECT_EQ(headless.console().Presented().Text(19), std::string(80, ' '));
}

TEST(SpeakerTest, SdlAudioIsChosenWhenADeviceOpens) {
  // SDL's dummy driver opens a device that discards what it is given.
  EnvScope wav(kSpeakerWavVariable, nullptr);
  EnvScope driver("SDL_AUDIODRIVER", "dummy");
  VirtualClock clock;
  ::testing::internal::CaptureStderr();
  std::unique_ptr<Speaker> speaker = MakeSpeaker(clock);
  ASSERT_NE(dynamic_cast<SdlSpeaker*>(speaker.get()), nullptr);
  music::PlayMusic("O8B", *speaker, clock);
  speaker.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(clock.Millis(), 1499u);
}

// The loader reads LD_LIBRARY_PATH when a process starts, so each case runs speaker_probe.cc in
// a child started with the folder of its libSDL2-2.0.so.0 first on that path. SDL's dummy
// driver opens a device wherever SDL itself loads, so a silent speaker there means SDL was
// found unusable. The probe prints the speaker and the clock after its tune.
TEST_F(SpeakerFileTest, WhereSdlCannotBeLoadedTheFactoryGivesTheSilentSpeaker) {
  struct Case {
    const char* library;
    std::string library_path;  // empty: the installed SDL
    const char* speaker;
  };
  const Case kCases[] = {
      {"the installed SDL", "", "sdl"},
      {"a libSDL2-2.0.so.0 the loader cannot load", TW_TESTS_BUILD_DIR "/nosdl", "silent"},
      {"a libSDL2-2.0.so.0 without SDL_PauseAudioDevice", TW_TESTS_BUILD_DIR "/nosdl-partial",
       "silent"},
  };
  const std::string out_path = (dir_ / "probe.out").string();
  const std::string err_path = (dir_ / "probe.err").string();
  // The tune "T120SNO4CDEP2*" lasts three notes of 499 ms and a pause of 1093 ms.
  const std::string expected_tail = " " + std::to_string(1000 + 3 * 499 + 1093) + "\n";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.library);
    std::string cmd =
        "env -u " + std::string(kSpeakerWavVariable) + " -u LD_LIBRARY_PATH SDL_AUDIODRIVER=dummy ";
    if (!c.library_path.empty()) cmd += "LD_LIBRARY_PATH='" + c.library_path + "' ";
    cmd += "'" TW_SPEAKER_PROBE "' > '" + out_path + "' 2> '" + err_path + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(out_path), c.speaker + expected_tail);
    EXPECT_EQ(ReadWholeFile(err_path), "") << "nothing is reported";
  }
}

}  // namespace
}  // namespace tw::platform
