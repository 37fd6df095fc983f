#pragma once
// Screens kept along a key script, for screen tests:
//  - a headless console on which a snapshot mark (kSnap) in the key script keeps, when the
//    program comes to read the key after it, the screen it shows then and its cursor;
//  - a speaker that logs the tones played;
//  - the text of a kept screen's rows, and all of it as UTF-8 for failure messages.
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/speaker.h"
#include "platform/video_memory.h"
#include "support/scripted_console.h"

namespace tw::testing {

inline constexpr char kSnap[] = "<Code9999>";
inline constexpr int kSnapCode = 9999;

class SnappingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  int PollKey(bool remove) override {
    // The screen has been presented just before a key is read, so the presented screen is
    // the one the user sees at this point of the script.
    while (ScriptedConsole::PollKey(false) == kSnapCode) {
      ScriptedConsole::PollKey(true);
      snaps.push_back(Presented());
      snap_cursors.push_back(PresentedCursor());
    }
    return ScriptedConsole::PollKey(remove);
  }
  std::vector<platform::VideoMemory> snaps;
  std::vector<platform::CursorState> snap_cursors;  // the cursor shown with each snapshot
};

class ToneLog : public platform::Speaker {
 public:
  void Tone(int hz) override { tones.push_back(hz); }
  void Silence() override {}
  std::vector<int> tones;
};

inline std::string RowText(const platform::VideoMemory& vm, int row, int col1 = 1, int col2 = 80) {
  return vm.Text(row, col1, col2);
}
inline std::string DumpUtf8(const platform::VideoMemory& vm) {
  std::string out;
  for (int r = 1; r <= 25; ++r) {
    out += (r < 10 ? " " : "") + std::to_string(r) + "|";
    for (unsigned char ch : vm.Text(r, 1, 80))
      platform::AppendUtf8(out, platform::Cp437ToUnicode(ch));
    out += "\n";
  }
  return out;
}

}  // namespace tw::testing
