#pragma once
// A headless machine for the hypertext screens' tests, working in a fresh temporary current
// directory:
//  - the key script may hold snapshot marks (kSnap, support/snapping_console.h): when the
//    program comes to read the key after a mark, the screen it shows then is kept, in order,
//    in snaps();
//  - each time the terminal is handed to a launched program, the clock's time is kept;
//  - a speaker that logs the tones played;
//  - compiled files are made from entries written as source.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hypertext/hypertext_file.h"
#include "platform/clock.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "support/snapping_console.h"
#include "support/temp_dir.h"

namespace tw::hypertext::testing {

using tw::testing::DumpUtf8;
using tw::testing::kSnap;
using tw::testing::RowText;
using tw::testing::ToneLog;

// Also keeps the clock's time each time the terminal is handed to a launched program.
class SessionConsole : public tw::testing::SnappingConsole {
 public:
  explicit SessionConsole(platform::Clock& clock) : SnappingConsole(clock), clock_(clock) {}
  void Suspend() override {
    SnappingConsole::Suspend();
    handed_over_at.push_back(clock_.Millis());
  }
  std::vector<uint64_t> handed_over_at;

 private:
  platform::Clock& clock_;
};

// One entry as an author types it: the button word and its text lines.
struct Entry {
  std::string word;
  std::vector<std::string> lines;
};

// The source file of entries: each word on a line, each text line after one space, an empty
// line after each entry; CR LF line ends.
inline std::string SourceOf(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) {
    out += e.word + "\r\n";
    for (const std::string& line : e.lines) out += " " + line + "\r\n";
    out += "\r\n";
  }
  return out;
}

class Session {
 public:
  Session() : dir_(true), console_(clock_), pc_(console_, clock_, &speaker_), scope_(pc_) {
    platform::ClearSignalFlags();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Type(const std::string& script) { console_.Type(script); }
  size_t Pending() const { return console_.Pending(); }
  const std::vector<platform::VideoMemory>& snaps() const { return console_.snaps; }
  const platform::VideoMemory& Snap(size_t i) const {
    EXPECT_LT(i, console_.snaps.size()) << "too few snapshots";
    static const platform::VideoMemory kBlank;
    return i < console_.snaps.size() ? console_.snaps[i] : kBlank;
  }
  platform::CursorState SnapCursor(size_t i) const {
    return i < console_.snap_cursors.size() ? console_.snap_cursors[i] : platform::CursorState{};
  }
  const std::vector<uint64_t>& handed_over_at() const { return console_.handed_over_at; }
  const std::vector<int>& tones() const { return speaker_.tones; }
  int beeps() const { return console_.beeps(); }
  platform::VideoMemory& screen() { return pc_.Screen(); }
  platform::VirtualClock& clock() { return clock_; }
  const tw::testing::TempDir& dir() const { return dir_; }
  // The names in the current directory, sorted.
  std::vector<std::string> Names() const { return dir_.Names(); }

  // Compiles entries into NAME.HYP (through a source NAME.HYS, removed afterwards).
  void MakeCompiled(const std::string& name, const std::vector<Entry>& entries, uint8_t fg = 0,
                    uint8_t bg = 3) {
    std::string source = name + ".HYS";
    dir_.Write(source, SourceOf(entries));
    Result made = CompileHypertext(source, fg, bg);
    ASSERT_TRUE(made.ok()) << made.error;
    std::filesystem::remove(source);
  }
  // The words of a compiled file's entries, in order, and their stored lines.
  static std::vector<std::string> Words(const std::string& compiled) {
    IndexResult loaded = LoadHypertextIndex(compiled);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    std::vector<std::string> words;
    for (const HypertextRecord& r : loaded.index.records) words.push_back(r.word);
    return words;
  }
  static std::vector<std::string> Lines(const std::string& compiled, int k) {
    IndexResult loaded = LoadHypertextIndex(compiled);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    if (!loaded.ok()) return {};
    return LoadHypertextEntry(compiled, loaded.index, k);
  }

 private:
  tw::testing::TempDir dir_;  // first: it is the current directory while the session lives
  platform::VirtualClock clock_;
  SessionConsole console_;
  ToneLog speaker_;
  platform::Pc pc_;
  platform::PcScope scope_;
};

}  // namespace tw::hypertext::testing
