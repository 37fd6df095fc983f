// The Pc's speaker is made at the first sound, not before: making one may load SDL and open
// an audio device, which a program that never sounds (a book) should never do.
#include <gtest/gtest.h>

#include <memory>

#include "platform/speaker_silent.h"
#include "support/headless_pc.h"

namespace tw::platform {
namespace {

TEST(PcSpeakerTest, TheFactoryRunsOnceAtTheFirstSound) {
  testing::HeadlessPc headless;
  Pc& pc = headless.pc();
  int made = 0;
  pc.set_speaker_factory([&made] {
    ++made;
    return std::make_unique<SilentSpeaker>();
  });
  pc.Delay(50);
  EXPECT_EQ(made, 0) << "a wait makes no speaker";
  pc.Sound(440, 100);
  EXPECT_EQ(made, 1);
  pc.Sound(880, 200);
  EXPECT_EQ(made, 1) << "the speaker is kept";
  EXPECT_EQ(headless.clock().Millis(), 1000u + 50 + 100 + 200);
  EXPECT_EQ(headless.console().beeps(), 0) << "the tones went to the speaker";
}

TEST(PcSpeakerTest, WithoutASpeakerASoundIsTheBell) {
  testing::HeadlessPc headless;
  Pc& pc = headless.pc();
  int made = 0;
  pc.set_speaker_factory([&made]() -> std::unique_ptr<Speaker> {
    ++made;
    return nullptr;
  });
  pc.Sound(440, 100);
  pc.Sound(440, 100);
  EXPECT_EQ(made, 1) << "a factory that gives no speaker is not asked again";
  EXPECT_EQ(headless.console().beeps(), 2);
  EXPECT_EQ(headless.clock().Millis(), 1200u);
}

}  // namespace
}  // namespace tw::platform
