#pragma once
// A headless machine for the music editor's screen tests. Like testing::HeadlessPc, plus:
//  - the key script may hold snapshot marks (kSnap, support/snapping_console.h): when the
//    program comes to read the key after a mark, the screen it shows then is kept, in order,
//    in snaps();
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
#include "platform/keys.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "support/snapping_console.h"
#include "support/temp_dir.h"

namespace tw::music::testing {

using tw::testing::DumpUtf8;
using tw::testing::kSnap;
using tw::testing::RowText;
using tw::testing::SnappingConsole;
using tw::testing::ToneLog;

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

}  // namespace tw::music::testing
