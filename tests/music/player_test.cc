/*
 * Checks playing against a virtual clock, so that pieces lasting many seconds are timed to the
 * millisecond without real waiting. A LoggingSpeaker notes when each tone starts or stops, and the
 * tests compare that log and the final clock time. PlayMusic is run both with a given speaker and
 * clock and on the current HeadlessPc, where breaks and keys are scheduled in advance. The file
 * tests cover the way from a DOS path through MusicFileName and ReadMusicLine to PlayMusicFile.
 */
#include "music/player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "music/play_file.h"
#include "platform/clock.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"

namespace tw::music {
namespace {

// Logs each tone change with the clock's time.
class LoggingSpeaker : public platform::Speaker {
 public:
  // The clock is held by reference and must outlive the speaker.
  explicit LoggingSpeaker(platform::Clock& clock) : clock_(clock) {}
  void Tone(int hz) override { log.emplace_back(clock_.Millis(), hz); }
  // Silence is logged as 0 Hz, so a single list shows starts and stops in order.
  void Silence() override { log.emplace_back(clock_.Millis(), 0); }
  std::vector<std::pair<uint64_t, int>> log;

 private:
  platform::Clock& clock_;
};

using Log = std::vector<std::pair<uint64_t, int>>;

// The virtual clock starts at 1000 ms.
const Log kCde = {{1000, 262}, {1437, 0}, {1499, 294}, {1936, 0}, {1998, 330}, {2435, 0}};

TEST(MusicPlayerTest, TonesStartAndStopOnTheClock) {
  platform::VirtualClock clock;
  LoggingSpeaker speaker(clock);
  PlayMusic("T120SNO4CDE", speaker, clock);
  EXPECT_EQ(speaker.log, kCde);
  EXPECT_EQ(clock.Millis(), 2497u) << "the last gap is waited too";

  speaker.log.clear();
  PlayMusic("P2*C", speaker, clock);
  // The clock runs on from 2497: the pause of two and a half beats takes 1093 ms, so C starts at
  // 3590, stops at 4027 and its rest ends at 4089.
  EXPECT_EQ(speaker.log, (Log{{3590, 262}, {4027, 0}})) << "a pause waits without a tone";
  EXPECT_EQ(clock.Millis(), 4089u);
}

TEST(MusicPlayerTest, PlaysOnTheCurrentPc) {
  testing::HeadlessPc headless;
  LoggingSpeaker speaker(headless.clock());
  // The one-argument PlayMusic finds its speaker and clock through the current PC, so the speaker
  // has to be set before the call.
  headless.pc().set_speaker(&speaker);
  PlayMusic("T120SNO4CDE");
  EXPECT_EQ(speaker.log, kCde);
  EXPECT_EQ(headless.clock().Millis(), 2497u);
}

TEST(MusicPlayerTest, WithoutASpeakerThePieceStillTakesItsTime) {
  testing::HeadlessPc headless;
  PlayMusic("CDEP");
  // Three notes take 437 + 62 ms each, while the closing pause takes 437 with no gap.
  EXPECT_EQ(headless.clock().Millis(), 1000u + 3 * 499 + 437);
  EXPECT_EQ(headless.console().beeps(), 0) << "no bell stands in for the notes";
  EXPECT_EQ(headless.Row(19), std::string(80, ' ')) << "nothing is reported";
}

// At tempo 32 a nine-beat note sounds 14765 ms and rests 2110 ms; a nine-beat pause waits
// 14765 ms.
TEST(MusicPlayerTest, TheBreakEndsThePieceAtOnceAndSilencesTheSpeaker) {
  struct Case {
    const char* what;
    const char* music;
    int after_ms;  // when the break comes, from the start of the piece
    bool typed;    // Ctrl-C typed, else a break signal
  };
  // The break at 15000 falls after the first note's 14765 ms of sound and before its rest is over;
  // the one at 7000 falls inside the pause, before any tone has started.
  const Case kCases[] = {
      {"Ctrl-C typed while a long note sounds", "T32C9C9", 1000, true},
      {"SIGTERM while a long note sounds", "T32C9C9", 1000, false},
      {"Ctrl-C typed in the rest after a note", "T32C9C9", 15000, true},
      {"SIGTERM during a long pause", "T32P9C", 7000, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    testing::HeadlessPc headless;
    LoggingSpeaker speaker(headless.clock());
    headless.pc().set_speaker(&speaker);
    const uint64_t start = headless.clock().Millis();
    const uint64_t at = start + static_cast<uint64_t>(c.after_ms);
    // The action is scheduled before the piece starts and happens when the virtual clock reaches
    // that time during the waiting.
    headless.At(at, [&headless, typed = c.typed] {
      if (typed) {
        headless.Type("<Ctrl-C>");
      } else {
        platform::RaiseBreakFlag();
      }
    });
    EXPECT_THROW(PlayMusic(c.music), platform::BreakPressed);
    // Waiting goes on in slices, so a break may be noticed up to one slice late.
    EXPECT_LE(headless.clock().Millis(), at + platform::Pc::kDelaySliceMs) << "the piece played on";
    // In the pause case no tone has sounded yet, so the log holds an entry only because the break
    // itself silences the speaker.
    ASSERT_FALSE(speaker.log.empty());
    EXPECT_EQ(speaker.log.back().second, 0) << "the speaker is left sounding";
    for (const auto& [when, hz] : speaker.log) {
      if (when > at) {
        EXPECT_EQ(hz, 0) << "a tone started after the break, at " << when;
      }
    }
    EXPECT_EQ(headless.console().Pending(), 0u) << "the break key was taken";
    // The flag is raised through a free function and doesn't belong to the HeadlessPc, so it is
    // cleared by hand; left raised, it could break into the next case.
    platform::ClearSignalFlags();
  }
}

TEST(MusicPlayerTest, OtherKeysTypedWhileAPiecePlaysWaitForTheNextRead) {
  testing::HeadlessPc headless;
  LoggingSpeaker speaker(headless.clock());
  headless.pc().set_speaker(&speaker);
  // The key arrives at 1200, while the first note is still sounding.
  headless.At(1200, [&headless] { headless.Type("x"); });
  PlayMusic("T120SNO4CDE");
  EXPECT_EQ(speaker.log, kCde);
  EXPECT_EQ(headless.clock().Millis(), 2497u) << "the piece kept its time";
  EXPECT_EQ(headless.pc().ReadKey(), 'x');
}

TEST(MusicFileTest, NamesAreTheNameProperWithMus) {
  // The name begins after the last backslash, slash or colon, and only its last extension is
  // replaced: a/b/c.d.e gives c.d.MUS. Letter case is kept, and a path with no name leaves a bare
  // .MUS.
  const std::pair<const char*, const char*> kNames[] = {
      {"C:\\TUNES\\SONG.TXT", "SONG.MUS"},
      {"song", "song.MUS"},
      {"SONG.MUS", "SONG.MUS"},
      {"a/b/c.d.e", "c.d.MUS"},
      {"D:TUNE", "TUNE.MUS"},
      {"C:\\TUNES\\", ".MUS"},
  };
  for (const auto& [name, file] : kNames) EXPECT_EQ(MusicFileName(name), file) << name;
}

// Runs each test in a fresh directory of its own.
class MusicFileDirTest : public ::testing::Test {
 protected:
  static void Write(const std::string& name, const std::string& data) {
    // Binary mode keeps the line ends as written on every platform. The temporary stream is closed
    // at the end of the statement, so the data is in the file before it is read.
    std::ofstream(name, std::ios::binary) << data;
  }
  // The tests use relative file names, so they depend on this directory being the current one
  // while they run.
  testing::TempDir dir_{true};
};

TEST_F(MusicFileDirTest, ReadsTheFirstLineUpTo255Characters) {
  // A hex escape takes in all hex digits that follow it, so music beginning with C can't be
  // written straight after \xBF in the same literal; T and \r end the escape.
  const std::pair<std::string, std::string> kFiles[] = {
      {"T120SNO4CDE\r\nGGG\r\n", "T120SNO4CDE"},
      {"CDE\nGGG", "CDE"},
      {"CDE", "CDE"},
      {"", ""},
      {"\r\nCDE", ""},
      {std::string(300, 'C') + "\r\n", std::string(255, 'C')},
      // A byte-order mark before the music (a Windows editor's) is skipped, and the 255
      // characters are counted after it.
      {"\xEF\xBB\xBFT120SNO4CDE\r\nGGG\r\n", "T120SNO4CDE"},
      {"\xEF\xBB\xBF" + std::string(300, 'C'), std::string(255, 'C')},
      {"\xEF\xBB\xBF\r\nCDE", ""},
  };
  for (const auto& [data, line] : kFiles) {
    Write("t.mus", data);
    EXPECT_EQ(ReadMusicLine("t.mus"), line) << data.substr(0, 20);
  }
}

TEST_F(MusicFileDirTest, PlaysTheFileInTheCurrentDirectory) {
  // The second line holds notes as well, so playing past the first line would show up in the log.
  Write("song.mus", "t120sno4cde\r\nGGGGGG\r\n");
  testing::HeadlessPc headless;
  LoggingSpeaker speaker(headless.clock());
  headless.pc().set_speaker(&speaker);
  PlayMusicFile("C:\\TUNES\\SONG.TXT");
  EXPECT_EQ(speaker.log, kCde) << "the DOS name is mapped onto song.mus here, lower case and all";
}

TEST_F(MusicFileDirTest, AMissingFileIsReportedAndNothingPlays) {
  Write("other.mus", "CDE");
  // A directory with the right name must be reported like a missing file, and other.mus must not
  // be taken in place of either.
  std::filesystem::create_directory("DIR.MUS");
  for (const char* name : {"C:\\TUNES\\NONE.TXT", "DIR"}) {
    testing::HeadlessPc headless;
    LoggingSpeaker speaker(headless.clock());
    headless.pc().set_speaker(&speaker);
    // The key is queued beforehand because the message box waits for one; an empty queue
    // afterwards shows that the box took it.
    headless.Type("x");
    PlayMusicFile(name);
    std::string row = headless.console().Presented().Text(19);
    EXPECT_NE(row.find("I cannot find the Music File " + MusicFileName(name)), std::string::npos)
        << row;
    EXPECT_EQ(headless.console().Pending(), 0u) << "the box waits for a key";
    EXPECT_TRUE(speaker.log.empty());
  }
}

}  // namespace
}  // namespace tw::music
