#pragma once
// A headless machine for the music editor's screen tests. Like testing::HeadlessPc, plus:
//  - the key script may hold snapshot marks (kSnap): when the program comes to read the key
//    after a mark, the screen it shows then is kept, in order, in snaps();
//  - a speaker that logs the tones played;
//  - a fresh temporary current directory for the test, removed afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "platform/speaker.h"
#include "support/temp_dir.h"

namespace tw::music::testing {

inline constexpr char kSnap[] = "<Code9999>";
inline constexpr int kSnapCode = 9999;

class SnappingConsole : public platform::HeadlessConsole {
 public:
  using HeadlessConsole::HeadlessConsole;
  int PollKey(bool remove) override {
    // The screen has been presented just before a key is read, so the presented screen is
    // the one the user sees at this point of the script.
    while (HeadlessConsole::PollKey(false) == kSnapCode) {
      HeadlessConsole::PollKey(true);
      snaps.push_back(Presented());
    }
    return HeadlessConsole::PollKey(remove);
  }
  std::vector<platform::VideoMemory> snaps;
};

class ToneLog : public platform::Speaker {
 public:
  void Tone(int hz) override { tones.push_back(hz); }
  void Silence() override {}
  std::vector<int> tones;
};

class EditorSession {
 public:
  EditorSession() : dir_(true), console_(clock_), pc_(console_, clock_, &speaker_), scope_(pc_) {
    platform::ClearSignalFlags();
  }
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  void Type(const std::string& script) { console_.Type(script); }
  size_t Pending() const { return console_.Pending(); }
  const std::vector<platform::VideoMemory>& snaps() const { return console_.snaps; }
  const std::vector<int>& tones() const { return speaker_.tones; }
  platform::VideoMemory& screen() { return pc_.Screen(); }
  std::filesystem::path dir() const { return dir_.path(); }

  // Files of the current directory, as name -> bytes.
  static void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool FileExists(const std::string& name) { return std::filesystem::exists(name); }
  // The names in the current directory, sorted.
  std::vector<std::string> Names() const { return dir_.Names(); }

 private:
  tw::testing::TempDir dir_;  // first: it is the current directory while the session lives
  platform::VirtualClock clock_;
  SnappingConsole console_;
  ToneLog speaker_;
  platform::Pc pc_;
  platform::PcScope scope_;
};

// Screen helpers over a video memory.
inline std::string RowText(const platform::VideoMemory& vm, int row, int col1 = 1, int col2 = 80) {
  return vm.Text(row, col1, col2);
}
inline std::string DumpUtf8(const platform::VideoMemory& vm) {
  std::string out;
  for (int r = 1; r <= 25; ++r) {
    out += (r < 10 ? " " : "") + std::to_string(r) + "|";
    for (unsigned char ch : vm.Text(r, 1, 80)) platform::AppendUtf8(out, platform::Cp437ToUnicode(ch));
    out += "\n";
  }
  return out;
}

}  // namespace tw::music::testing
