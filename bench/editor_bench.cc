// One keystroke in the chapter editor on a full buffer: a character typed in the middle of
// 65,503 bytes (the buffer holds 65,504) and the window drawn again, then deleted again with
// Backspace and drawn again. Each iteration is two keystrokes.
//
// What it measures: the editor's own work, the key and the window drawn into the PC's screen
// (a headless console). It leaves out turning the screen into the bytes a terminal is sent and
// writing them, so a keystroke in the editor under a real terminal costs more CPU than this.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/editor_component.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "platform/pc.h"

namespace {

class NoQuestions : public tw::editor::EditorHost {
 public:
  bool AskLine(std::string_view, std::string*) override { return false; }
  int AskKey(std::string_view) override { return 27; }
  void Notice(std::string_view) override {}
  void Print(std::string_view) override {}
};

void BM_KeystrokeOnAFullBuffer(benchmark::State& state) {
  tw::platform::VirtualClock clock;
  tw::platform::HeadlessConsole console(clock);
  tw::platform::Pc pc(console, clock);
  tw::platform::PcScope scope(pc);
  tw::editor::EditorComponent editor;
  editor.Initialise(tw::editor::kBufferSize, 1, 2, 80, 24, {}, nullptr);
  // Lines of 78 characters and CR LF, cut to one byte under the buffer's size.
  std::string bytes;
  while (bytes.size() < tw::editor::kBufferSize)
    bytes += std::string(78, 'a' + bytes.size() % 26) + "\r\n";
  bytes.resize(tw::editor::kBufferSize - 1);
  if (bytes.back() == '\r') bytes.back() = 'z';
  tw::editor::EditText& text = *editor.text();
  if (!text.SetFileBytes(bytes)) state.SkipWithError("the text does not fit");
  text.SetCursor(text.text().size() / 2);
  NoQuestions host;
  for (auto _ : state) {
    text.Key('x', host);
    editor.Draw();
    text.Key(tw::platform::keys::kBackspace, host);
    editor.Draw();
  }
  if (text.StoredSize() != tw::editor::kBufferSize - 1)
    state.SkipWithError("the text changed size");
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeystrokeOnAFullBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
