// The sound output through SDL's audio drivers: "disk" writes what the device plays to a file
// as raw samples in the device's format, in real time. Each test runs in a process of its own
// (one ctest test each), so the drivers they choose stay theirs.
#include "platform/sound_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/files.h"
#include "support/env_scope.h"
#include "support/temp_dir.h"

namespace tw::platform {
namespace {
using tw::testing::EnvScope;
using tw::testing::ReadAll;
using tw::testing::TempDir;

// Bytes of a ramp that never holds either format's silence byte.
std::string Ramp(size_t n, int start) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>(0x81 + (start + i) % 0x70);
  return out;
}

class SoundOutputTest : public ::testing::Test {
 protected:
  // A wait in real time that counts its calls.
  SoundWait Sleep() {
    return [this](int ms) {
      ++waits_;
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
  }

  TempDir dir_;
  std::string recording_ = dir_ / "card.raw";
  int waits_ = 0;
};

// Samples go out as queued, a silence is the device's own silence byte for that many frames,
// longer than a piece or not, and draining waits until all of it has been played.
TEST_F(SoundOutputTest, WhatIsQueuedIsPlayedInOrderToTheLastSample) {
  EnvScope driver("SDL_AUDIODRIVER", "disk");
  EnvScope file("SDL_DISKAUDIOFILE", recording_.c_str());
  struct Case {
    SoundFormat format;
    char silence;
    uint64_t silent_frames;
  } cases[] = {
      {{8000, 1, false}, '\x80', 5000},  // a silence of more than one piece
      {{22050, 2, true}, '\0', 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format.rate);
    // More than a piece of frames first, then a few frames.
    const std::string first = Ramp((SoundOutput::kPieceFrames + 100) * c.format.FrameBytes(), 0);
    const std::string last = Ramp(40 * c.format.FrameBytes(), 7);
    waits_ = 0;
    {
      SoundOutput out;
      ASSERT_TRUE(out.HasCard());
      ASSERT_TRUE(out.Open(c.format));
      EXPECT_TRUE(out.Queue(first.data(), first.size(), Sleep()));
      EXPECT_TRUE(out.QueueSilence(c.silent_frames, Sleep()));
      EXPECT_TRUE(out.Queue(last.data(), last.size(), Sleep()));
      EXPECT_TRUE(out.Drain(Sleep()));
    }
    EXPECT_GT(waits_, 0) << "draining waits through the caller's function";
    const std::string sound =
        first + std::string(c.silent_frames * c.format.FrameBytes(), c.silence) + last;
    const std::string recorded = ReadAll(recording_);
    const size_t at = recorded.find(sound);
    ASSERT_NE(at, std::string::npos)
        << "recorded " << recorded.size() << " bytes, not the " << sound.size() << " of the sound";
    EXPECT_EQ(recorded.substr(0, at).find_first_not_of(c.silence), std::string::npos);
    EXPECT_EQ(recorded.substr(at + sound.size()).find_first_not_of(c.silence), std::string::npos);
  }
}

TEST_F(SoundOutputTest, WithoutAnAudioDeviceThereIsNoCardAndNothingIsQueued) {
  EnvScope driver("SDL_AUDIODRIVER", "nonexistent");
  const std::string samples = Ramp(100, 0);
  ::testing::internal::CaptureStderr();
  SoundOutput out;
  EXPECT_FALSE(out.HasCard());
  EXPECT_FALSE(out.Open({8000, 1, false}));
  EXPECT_FALSE(out.Queue(samples.data(), samples.size(), Sleep()));
  EXPECT_FALSE(out.QueueSilence(100, Sleep()));
  EXPECT_FALSE(out.Drain(Sleep()));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(waits_, 0);
}

// The loader reads LD_LIBRARY_PATH when a process starts, so this test runs itself again in a
// child started with the folder of a libSDL2-2.0.so.0 first on that path; the child opens the
// output with SDL's dummy driver, which gives a card wherever SDL itself loads.
constexpr char kChildVariable[] = "TW_SOUND_OUTPUT_CHILD";

TEST_F(SoundOutputTest, WhereSdlCannotBeLoadedThereIsNoCard) {
  if (std::getenv(kChildVariable) != nullptr) {
    EnvScope driver("SDL_AUDIODRIVER", "dummy");
    SoundOutput out;
    EXPECT_FALSE(out.HasCard());
    EXPECT_FALSE(out.Open({8000, 1, false}));
    return;
  }
  const std::string self = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string out = dir_ / "child.out";
  for (const char* folder : {TW_TESTS_BUILD_DIR "/nosdl", TW_TESTS_BUILD_DIR "/nosdl-partial"}) {
    SCOPED_TRACE(folder);
    std::string cmd = std::string("env ") + kChildVariable + "=1 LD_LIBRARY_PATH='" + folder +
                      "' '" + OwnExecutablePath() + "' --gtest_filter='SoundOutputTest." + self +
                      "' > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out);
    EXPECT_NE(ReadAll(out).find("[  PASSED  ] 1 test"), std::string::npos) << ReadAll(out);
  }
}

TEST_F(SoundOutputTest, ADeviceThatCannotBeOpenedLeavesTheCardWithoutOne) {
  // The disk driver opens its file when the device opens; a folder that is not there fails it.
  EnvScope driver("SDL_AUDIODRIVER", "disk");
  EnvScope file("SDL_DISKAUDIOFILE", (dir_ / "no/such/folder/card.raw").c_str());
  const std::string samples = Ramp(100, 0);
  ::testing::internal::CaptureStderr();
  SoundOutput out;
  EXPECT_TRUE(out.HasCard());
  EXPECT_FALSE(out.Open({8000, 1, false}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "")
      << "the drivers' notices are kept off the screen";
  EXPECT_FALSE(out.Queue(samples.data(), samples.size(), Sleep()));
  EXPECT_FALSE(out.Drain(Sleep()));
}

// A wait that throws (the break key) ends the sound: the device closes with the object, what
// was queued is dropped, and the next device plays.
TEST_F(SoundOutputTest, AWaitThatThrowsStopsTheSound) {
  EnvScope driver("SDL_AUDIODRIVER", "disk");
  EnvScope file("SDL_DISKAUDIOFILE", recording_.c_str());
  const std::string long_sound = Ramp(80000, 0);  // ten seconds
  try {
    SoundOutput out;
    ASSERT_TRUE(out.Open({8000, 1, false}));
    int waited = 0;
    out.Queue(long_sound.data(), long_sound.size(), [&waited](int ms) {
      if ((waited += ms) >= 200) throw std::runtime_error("break");
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    });
    ADD_FAILURE() << "the wait's exception went on to the caller";
  } catch (const std::runtime_error&) {
  }
  EXPECT_LT(ReadAll(recording_).size(), long_sound.size() / 4) << "the device closed at once";

  const std::string short_sound = Ramp(400, 3);
  {
    SoundOutput out;
    ASSERT_TRUE(out.Open({8000, 1, false}));
    EXPECT_TRUE(out.Queue(short_sound.data(), short_sound.size(), Sleep()));
    EXPECT_TRUE(out.Drain(Sleep()));
  }
  EXPECT_NE(ReadAll(recording_).find(short_sound), std::string::npos);
}

}  // namespace
}  // namespace tw::platform
