/*
 * Drives the voice menu from start to finish with scripted keys and checks the screens it showed
 * and the files it left. A test puts its files in a temporary current directory, passes a script
 * to Run, and then looks at the screens kept wherever the script held kSnap. The player is
 * replaced by small shell scripts that leave a file called "played", which the console watches for
 * to keep the last screen shown before it. Scripts must end with a key that leaves the menu, since
 * Run returns only when the utility does.
 */
#include "voice/voice_utility.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "book/little_endian.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "shell/launcher.h"
#include "support/env_scope.h"
#include "support/snapping_console.h"
#include "support/temp_dir.h"
#include "voice/voice_file.h"
#include "wav_bytes.h"

namespace tw::voice {
namespace {
using tw::testing::DumpUtf8;
using tw::testing::kSnap;
using tw::testing::ReadAll;
using tw::testing::RowText;

// The menu's items by their hot letters.
const std::string kRecording = "w<Enter>", kConvert = "c<Enter>", kTest = "t<Enter>",
                  kLeave = "<Esc>";
constexpr char kConverterTitle[] = "* * *  Tomewise WAV File Converter  * * *";

// A console that also keeps the screen as it is when the terminal is handed to a child, and
// the last one shown before the fake medley left its "played" file.
class LaunchWatchingConsole : public tw::testing::SnappingConsole {
 public:
  using SnappingConsole::SnappingConsole;
  void Suspend() override {
    SnappingConsole::Suspend();
    at_launch.push_back(platform::ThePc().Screen());
  }
  // Copies each screen until "played" exists, then stops, so redraws after the player has run
  // cannot overwrite the one wanted. The name is relative and is looked up in the test's own
  // temporary directory.
  void Present(const platform::VideoMemory& vm, const platform::CursorState& cursor) override {
    SnappingConsole::Present(vm, cursor);
    if (!platform::FileExists("played")) {
      before_play = vm;
      cursor_before_play = cursor;
    }
  }
  std::vector<platform::VideoMemory> at_launch;
  platform::VideoMemory before_play;
  platform::CursorState cursor_before_play;
};

using testing::Wav;

// Builds the file a conversion should give: the 32-byte header, the samples and two zero bytes, so
// "abc" makes 37 bytes. The header comes from MdvHeader itself, so these comparisons do not check
// its layout independently.
std::string Mdv(uint8_t time_constant, const std::string& samples) {
  auto h = MdvHeader(samples.size(), time_constant);
  return std::string(reinterpret_cast<const char*>(h.data()), h.size()) + samples +
         std::string(2, '\0');
}

// The order of the members matters: they are built from top to bottom and torn down in reverse.
// clock_ must exist before console_ and pc_, which are given it, and pc_ before scope_. dir_ is
// built first and goes last, so the directory outlives everything that may use it.
class VoiceUtilityTest : public ::testing::Test {
 protected:
  VoiceUtilityTest() : console_(clock_), pc_(console_, clock_), scope_(pc_) {
    // The flags are shared by the whole process, so they are cleared to keep a signal seen in an
    // earlier test out of this one.
    platform::ClearSignalFlags();
  }

  // Runs the utility over the script; every key must be used and the utility must return.
  void Run(const std::string& script) {
    // The whole script is queued beforehand because nothing can be typed once VoiceUtility has
    // taken control.
    console_.Type(script);
    VoiceUtility();
    EXPECT_EQ(console_.Pending(), 0u) << "keys left over";
  }
  const platform::VideoMemory& Snap(size_t i) {
    // EXPECT_LT reports a missing screen and carries on; at() then throws instead of reading past
    // the end. The index counts on over several Run calls until snaps is cleared.
    EXPECT_LT(i, console_.snaps.size());
    return console_.snaps.at(i);
  }
  // The message box's line, as shown in a kept screen.
  static std::string Message(const platform::VideoMemory& vm) {
    // The box has its frame on rows 18 and 20 and in columns 1 and 80, which leaves row 19,
    // columns 2 to 79, for the text. The blanks around the centred text are cut off, and an empty
    // row gives "".
    std::string text = RowText(vm, 19, 2, 79);
    size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    return b == std::string::npos ? "" : text.substr(b, e - b + 1);
  }

  tw::testing::TempDir dir_{true};  // first: the current directory while the test runs
  tw::testing::EnvScope comspec_{"COMSPEC", nullptr};
  platform::VirtualClock clock_;
  LaunchWatchingConsole console_;
  platform::Pc pc_;
  platform::PcScope scope_;
};

TEST_F(VoiceUtilityTest, TheMenuShowsItsTitleAndFourItemsAndIsLeftByEscapeReturnOrTheRightButton) {
  for (const std::string way_out : {"<Esc>", "r<Enter>", "<Up><Enter>", "<RightButton>"}) {
    SCOPED_TRACE(way_out);
    Run(kSnap + way_out);
    // The screens of the four ways out pile up in snaps, so the newest is taken.
    const platform::VideoMemory& menu = console_.snaps.back();
    std::string title = kConverterTitle;
    // The title is 41 characters long, so (80 - 41) / 2 = 19 blanks stand before it and it starts
    // in column 20.
    EXPECT_EQ(RowText(menu, 2, 1, 80).find(title), (80 - title.size()) / 2) << DumpUtf8(menu);
    // In an attribute the high digit is the background and the low one the foreground: 1 is blue,
    // F is white.
    EXPECT_EQ(menu.Attr(40, 2), 0x1F) << "white on blue";
    EXPECT_EQ(menu.Char(1, 1), 0xC9);
    EXPECT_EQ(menu.Char(40, 20), 178) << "the screen is filled with shade";
    EXPECT_EQ(menu.Attr(40, 20), 0x17);
    // A list 19 wide is a box of 25 columns, centred from column 27, its top on row 7.
    EXPECT_EQ(menu.Char(27, 7), 0xDA) << DumpUtf8(menu);
    const char* items[] = {"recording WAV Files", "Convert a WAV File", "Test a MDV File",
                           "Return"};
    // The list text takes columns 31 to 49, 19 characters, just the length of the longest item.
    // Finding an item at 0 means that it starts in column 31.
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(RowText(menu, 8 + i, 31, 49).find(items[i]), 0u) << DumpUtf8(menu);
  }
  EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(VoiceUtilityTest, RecordingAdviceIsABlackOnGreyWindowClosedByAKey) {
  Run(kRecording + kSnap + "x" + kSnap + kLeave);
  const platform::VideoMemory& advice = Snap(0);
  EXPECT_EQ(advice.Char(5, 7), 0xC9) << "double frame\n" << DumpUtf8(advice);
  EXPECT_EQ(advice.Char(76, 18), 0xBC);
  // Row 13 holds the blank line of the text, so this is the window's own colour, with 7 as grey
  // background and 0 as black.
  EXPECT_EQ(advice.Attr(40, 13), 0x70);
  const char* lines[] = {
      "Voice files are created as .WAV files using SoundBlaster or",
      "compatible sound card. They should be recorded as 8 bit unsigned",
      "mono files at 11050hz.  Before you record, check that these are",
      "the settings being used by the sound card. If not, change to",
      "these settings.",
      "",
      "Once the voice file has been recorded as a .WAV file, the WAV",
      "Converter in Tomewise will automatically convert it to a .MDV",
      "file with the same name i.e. your recorded file 'MYVOICE.WAV'",
      "will be converted to 'MYVOICE.MDV'",
  };
  for (int i = 0; i < 10; ++i) {
    std::string want = lines[i];
    // The text is padded to all 67 columns, so anything of the menu still showing through beside a
    // short line would fail.
    EXPECT_EQ(RowText(advice, 8 + i, 9, 75), want + std::string(67 - want.size(), ' '))
        << DumpUtf8(advice);
  }
  // Column 5 lies outside the menu's list, which starts in column 27, so shade here means that the
  // window was taken down.
  EXPECT_EQ(Snap(1).Char(5, 7), 178) << "the window is gone, the menu is back\n"
                                     << DumpUtf8(Snap(1));
}

TEST_F(VoiceUtilityTest, ConvertAsksForTheWavFileAndWritesTheMdvWithoutAWord) {
  std::string samples(1000, '\x80');
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(i * 7);
  dir_.Write("HELLO.WAV", Wav(1, 11050, 8, samples));
  // The name is typed in small letters and without an extension. HELLO.WAV is found all the same,
  // while the new file takes the spelling that was typed: hello.MDV.
  Run(kConvert + kSnap + "hello<Enter>" + kSnap + kLeave);
  const platform::VideoMemory& prompt = Snap(0);
  EXPECT_NE(RowText(prompt, 2).find(kConverterTitle), std::string::npos) << DumpUtf8(prompt);
  EXPECT_NE(RowText(prompt, 15).find("Enter name of WAV file. "), std::string::npos)
      << DumpUtf8(prompt);
  EXPECT_NE(RowText(prompt, 18).find("Press Enter for Directory."), std::string::npos);
  // A message box would cover row 19, so shade there shows that none came up.
  EXPECT_EQ(Snap(1).Char(40, 19), 178) << "no message, the menu again\n" << DumpUtf8(Snap(1));
  EXPECT_EQ(Snap(1).Char(27, 7), 0xDA) << DumpUtf8(Snap(1));
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"HELLO.WAV", "hello.MDV"}));
  std::string mdv = ReadAll(dir_ / "hello.MDV");
  EXPECT_EQ(mdv.size(), 1034u);
  EXPECT_TRUE(mdv == Mdv(0xA6, samples));
}

TEST_F(VoiceUtilityTest, ADrivePathAndExtensionAreDroppedAndTheCurrentDirectoryIsUsed) {
  dir_.Write("HELLO.WAV", Wav(1, 22050, 8, "abc"));
  // There is no REC directory in the test. The conversion works only because the drive and path
  // are cut off and HELLO.WAV is taken from the current directory.
  Run(kConvert + "C:\\REC\\HELLO.WAV<Enter>" + kLeave);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"HELLO.MDV", "HELLO.WAV"}));
  EXPECT_EQ(ReadAll(dir_ / "HELLO.MDV"), Mdv(211, "abc"));
}

TEST_F(VoiceUtilityTest, AnExistingMdvOfTheSameNameInAnyCaseIsReplacedWithoutAQuestion) {
  dir_.Write("song.wav", Wav(1, 8000, 8, "xyz"));
  dir_.Write("song.mdv", "an old voice");
  // The old song.mdv is found by the typed SONG and keeps its own spelling; a second file SONG.MDV
  // would show in Names(). The script holds no answer to a question about replacing it.
  Run(kConvert + "SONG<Enter>" + kLeave);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"song.mdv", "song.wav"}));
  EXPECT_EQ(ReadAll(dir_ / "song.mdv"), Mdv(131, "xyz"));
}

TEST_F(VoiceUtilityTest, EscapeOrAnEmptyPickerAtThePromptReturnsToTheMenu) {
  Run(kConvert + "<Esc>" + kSnap + kLeave);
  EXPECT_NE(RowText(Snap(0), 2).find(kConverterTitle), std::string::npos);
  // The prompt carries the same title as the menu, so the corner of the list is what tells the two
  // apart.
  EXPECT_EQ(Snap(0).Char(27, 7), 0xDA) << "the menu's list\n" << DumpUtf8(Snap(0));
  Run(kTest + "<Esc>" + kLeave);
  EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(VoiceUtilityTest, RefusedWavFilesAreNamedInTheMessageBoxAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::string wav;
    const char* message;
  } cases[] = {
      {"stereo", Wav(2, 11050, 8, "ab"), "IN.WAV is not Mono."},
      {"16-bit", Wav(1, 11050, 16, "ab"), "IN.WAV is not in 8 bit format."},
      {"43 bytes", Wav(1, 11050, 8, "").substr(0, 43), "IN.WAV is too short to be a WAV file."},
      {"3906 hz", Wav(1, 3906, 8, "ab"), "IN.WAV has a sample rate outside 3907 to 1999999 hz."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Makes Snap(0) the first screen of this case and not that of an earlier one.
    console_.snaps.clear();
    dir_.Write("IN.WAV", c.wav);
    dir_.Write("IN.MDV", "the old voice");
    // The "x" closes the message box, after which the menu is back and can be left.
    Run(kConvert + "IN<Enter>" + kSnap + "x" + kLeave);
    EXPECT_EQ(Message(Snap(0)), c.message) << DumpUtf8(Snap(0));
    EXPECT_EQ(Snap(0).Attr(40, 19), 0x4E) << "yellow on red";
    EXPECT_EQ(Snap(0).Char(1, 18), 0xC9);
    EXPECT_EQ(ReadAll(dir_ / "IN.MDV"), "the old voice");
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"IN.MDV", "IN.WAV"}));
    // With the old file out of the way, the second run shows that a refusal does not create an MDV
    // either.
    tw::platform::RemoveFile(dir_ / "IN.MDV");
    Run(kConvert + "IN<Enter>" + kSnap + "x" + kLeave);
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"IN.WAV"}) << "no MDV is created";
  }
}

TEST_F(VoiceUtilityTest, AMissingFileOrAWildCardIsReported) {
  Run(kConvert + "nothere<Enter>" + kSnap + "x" + kLeave);
  EXPECT_EQ(Message(Snap(0)), "nothere.WAV was not found.") << DumpUtf8(Snap(0));
  // A wild card brings up two boxes in turn, each closed by its own key, so this run adds screens
  // 1 and 2.
  Run(kConvert + "*<Enter>" + kSnap + "x" + kSnap + "x" + kLeave);
  EXPECT_EQ(Message(Snap(1)), "Wild cards are not supported.") << DumpUtf8(Snap(1));
  EXPECT_EQ(Message(Snap(2)), "*.WAV is an illegal filename.") << DumpUtf8(Snap(2));
  // The typed extension is replaced, not kept: nothere.mdv is reported as nothere.MDV.
  Run(kTest + "nothere.mdv<Enter>" + kSnap + "x" + kLeave);
  EXPECT_EQ(Message(Snap(3)), "nothere.MDV was not found.") << DumpUtf8(Snap(3));
  Run(kTest + "wh?t<Enter>" + kSnap + "x" + kSnap + "x" + kLeave);
  EXPECT_EQ(Message(Snap(4)), "Wild cards are not supported.");
  EXPECT_EQ(Message(Snap(5)), "wh?t.MDV is an illegal filename.");
  EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(VoiceUtilityTest, TestWithoutMedleySaysSoAndRunsNothing) {
  dir_.Write("VOICE.MDV", Mdv(166, "abc"));
  // This has to hold before the run, because a medley found here would be started.
  ASSERT_EQ(FindMedley(), "") << "no medley here nor beside the test program";
  Run(kTest + kSnap + "voice<Enter>" + kSnap + "x" + kLeave);
  EXPECT_NE(RowText(Snap(0), 2).find("* * *  Tomewise MDV File Test  * * *"), std::string::npos)
      << DumpUtf8(Snap(0));
  EXPECT_NE(RowText(Snap(0), 15).find("Enter name of MDV file. "), std::string::npos)
      << DumpUtf8(Snap(0));
  EXPECT_EQ(Message(Snap(1)), "MEDLEY.EXE was not found.") << DumpUtf8(Snap(1));
  EXPECT_EQ(console_.suspends(), 0);
}

// medley plays a voice without the terminal: the kit's screen with the bar is shown while it
// runs and the terminal is not handed over; what medley writes is shown once it has ended.
TEST_F(VoiceUtilityTest, TestRunsMedleyOnTheMdvUnderAPlayingBar) {
  dir_.Write("VOICE.MDV", Mdv(166, "abc"));
  // If the script could read a line of input it would write "typed", and that would count as
  // output. An empty suspended_waits therefore shows that it got no keys and wrote nothing. Its
  // arguments go into "played".
  std::string medley =
      dir_.Write("medley.exe", "#!/bin/sh\nread x && echo typed\necho \"$@\" > played\n");
  ::chmod(medley.c_str(), 0755);
  EXPECT_EQ(FindMedley(), "medley.exe");
  Run(kTest + "voice<Enter>" + kSnap + kLeave);
  // The player gets the name as it is on disk, while the bar shows it as it was typed, voice.MDV.
  EXPECT_EQ(ReadAll(dir_ / "played"), "VOICE.MDV\n");
  EXPECT_EQ(console_.suspends(), 0) << "the terminal stays with the kit";
  EXPECT_TRUE(console_.suspended_waits().empty()) << "medley wrote nothing, read nothing";
  const platform::VideoMemory& bar = console_.before_play;
  EXPECT_EQ(Message(bar), "Playing voice.MDV") << DumpUtf8(bar);
  // "Playing voice.MDV" has 17 characters, so (78 - 17) / 2 = 30 blanks come before it inside the
  // frame.
  EXPECT_EQ(RowText(bar, 19, 2, 79).find("Playing"), (78 - 17) / 2u) << "centred";
  EXPECT_EQ(bar.Char(1, 18), 0xC9) << "double frame";
  EXPECT_EQ(bar.Char(80, 20), 0xBC);
  EXPECT_EQ(bar.Attr(40, 19), 0x4E) << "yellow on red";
  EXPECT_FALSE(console_.cursor_before_play.visible);
  EXPECT_EQ(Snap(0).Char(1, 18), 178) << "the bar is gone after medley\n" << DumpUtf8(Snap(0));
}

TEST_F(VoiceUtilityTest, WhatMedleyWritesIsShownOnceItHasEndedAndTheBarIsGoneAfterAKey) {
  dir_.Write("VOICE.MDV", "not a voice");
  // The message goes to the error stream, and "played" is made only afterwards, so the bar is
  // still the last screen kept. The script ends with a successful touch and so with status 0:
  // having written something is enough for its text to be shown.
  std::string medley = dir_.Write(
      "medley.exe",
      "#!/bin/sh\necho \"medley: Error: 1. Unable to load VOC File $1\" >&2\ntouch played\n");
  ::chmod(medley.c_str(), 0755);
  // The "k" closes the page with the player's text; without it that page would take the next key
  // of the script.
  Run(kTest + "voice<Enter>" + "k" + kSnap + kLeave);
  ASSERT_EQ(console_.suspended_waits().size(), 1u);
  // The text shown is what the player wrote, followed by the launcher's own closing line.
  EXPECT_EQ(console_.suspended_waits()[0], "medley: Error: 1. Unable to load VOC File VOICE.MDV\n" +
                                               std::string(shell::kAfterFailedStart));
  EXPECT_EQ(console_.suspends(), 1) << "the terminal is handed over only to show it";
  EXPECT_EQ(Message(console_.before_play), "Playing voice.MDV");
  EXPECT_EQ(Snap(0).Char(1, 18), 178) << DumpUtf8(Snap(0));
}

TEST_F(VoiceUtilityTest, MedleyBesideNoOtherIsFoundAsAProgramWithoutExtension) {
  std::string medley = dir_.Write("MEDLEY", "#!/bin/sh\n");
  ::chmod(medley.c_str(), 0755);
  // The name comes back as it is spelled on disk, in capitals and with no .exe added.
  EXPECT_EQ(FindMedley(), "MEDLEY");
}

}  // namespace
}  // namespace tw::voice
