#include "hypertext/presentation.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

#include "music/play_file.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/launcher.h"
#include "shell/prompts.h"
#include "shell/screen_places.h"
#include "shell/text_box.h"
#include "toolkit/cursor.h"
#include "toolkit/forms.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"

namespace tw::hypertext {

using namespace platform::colours;

namespace keys = platform::keys;
using toolkit::WriteAt;

namespace {

// The page a command entry's screen is kept in while its programs run (the list keeps its
// own, see hypertext_list.cc).
constexpr int kCommandPage = 11;

constexpr int kTextField = 1, kBackgroundField = 2;

}  // namespace

BoxColours HypertextColoursForm(BoxColours start, std::string_view file_name) {
  BoxColours colours = start;
  colours.text = std::min<uint8_t>(colours.text, 15);
  colours.background = std::min<uint8_t>(colours.background, 7);
  toolkit::SetTextAttr(platform::MakeAttr(toolkit::TextAttr() & 0x0F, kBlack));
  toolkit::ClearScreen();
  shell::DrawPlainTitle(kWhite, kBlue, "* * *  HYPERTEXT  PRESENTATION  COLORS  * * *");
  shell::DrawTitleCaption(file_name);
  WriteAt(9, 10, kYellow, kBlack, "   HyperText Text color : ");
  WriteAt(6, 12, kYellow, kBlack, "HyperText Background color : ");
  shell::DrawFormFooter(2);

  toolkit::Form form;
  // The reminder shares the colours of the line it stands on.
  form.colors.message_fg = kYellow;
  form.colors.message_bg = kRed;
  form.CreateFields(2);
  form.AddRingField(kTextField, 2, 36, 10);
  form.AddRingField(kBackgroundField, 2, 36, 12);
  form.AddMessage(kTextField, 1, shell::kFooterRow, "F1-Help ");
  form.AddMessage(kBackgroundField, 1, shell::kFooterRow, "F1-Help ");
  form.ByteField(kTextField, colours.text, "##", 0, 15);
  form.ByteField(kBackgroundField, colours.background, "#", 0, 7);
  form.SetKeyHook([](int& key, int&, toolkit::Refresh&) {
    if (key != keys::kF1) return;
    key = 0;
    shell::ShowColorChart();
  });
  form.Run(kTextField);  // F10 and Escape alike: the values stand as the form leaves them
  form.Dispose();
  toolkit::HideCursor();
  return colours;
}

void ShowHypertextEntry(const std::string& compiled_name, const HypertextIndex& index, int k) {
  if (k < 1 || k > static_cast<int>(index.records.size())) return;
  const HypertextRecord& record = index.records[static_cast<size_t>(k - 1)];
  std::vector<std::string> lines = LoadHypertextEntry(compiled_name, index, k);
  int n = std::min<int>(record.lines, static_cast<int>(lines.size()));

  if (IsCommandEntry(lines, n)) {
    toolkit::SaveScreen(kCommandPage);
    for (int i = 0; i < n; ++i) {
      const std::string& line = lines[static_cast<size_t>(i)];
      if (line.size() >= 2 && line[1] == '#') RunEntryCommand(std::string_view(line).substr(1));
    }
    toolkit::RestoreScreen(kCommandPage);
    return;
  }

  // Nothing but blank lines (d is 0) still opens a box, an empty one, which a key closes.
  int d = LastTextLine(lines, n);
  TextBox box = TextBoxOf(record.width, d);
  int fg = index.header.text_fg, bg = index.header.text_bg;
  platform::CursorState cursor = toolkit::CurrentCursor();
  toolkit::HideCursor();
  shell::ShowTextBox({box.left, box.top, box.right, box.bottom}, fg, bg,
                     std::span(lines).first(static_cast<size_t>(d)));
  toolkit::RestoreCursor(cursor);
}

void ShowHypertextEntry(const std::string& compiled_name, int k) {
  IndexResult loaded = LoadHypertextIndex(compiled_name);
  if (!loaded.ok()) {
    shell::ShowMessage(loaded.error);
    return;
  }
  ShowHypertextEntry(compiled_name, loaded.index, k);
}

int DelayMillis(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  // Counted in whole milliseconds, digit by digit: no rounding of binary fractions (0.57 s is
  // 570 ms, not 569), and no locale's decimal comma changes what "1.5" means.
  constexpr int64_t kMost = INT_MAX;
  int64_t seconds = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    seconds = std::min(kMost / 1000, seconds * 10 + (text[i] - '0'));
  int64_t ms = seconds * 1000;
  if (i < text.size() && text[i] == '.') {
    // Tenths, hundredths and thousandths; finer digits are cut off.
    int scale = 100;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9' && scale > 0; ++i, scale /= 10)
      ms = std::min(kMost, ms + (text[i] - '0') * scale);
  }
  return static_cast<int>(ms);
}

void RunEntryCommand(std::string_view line) {
  if (line.size() < 2 || line[0] != '#') return;
  std::string argument(line.substr(2));
  switch (line[1]) {
    case 'Z':
    case 'U': {
      // "#Zprogname.EXE,parameters": the first comma stands for the space a DOS command line
      // puts between a program and its parameters.
      if (size_t comma = argument.find(','); comma != std::string::npos) argument[comma] = ' ';
      if (line[1] == 'Z')
        shell::SwappingLaunch(argument);
      else
        shell::PlainLaunch(argument);
      shell::FlushKeyboard();
      break;
    }
    case 'P': music::PlayMusicFile(argument); break;
    case 'D': shell::WaitKeyOrTimeout(DelayMillis(argument)); break;
    default: break;
  }
}

}  // namespace tw::hypertext
