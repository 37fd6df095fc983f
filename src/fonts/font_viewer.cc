#include "fonts/font_viewer.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "book/names.h"
#include "platform/console_font.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/prompts.h"
#include "shell/utility_menu.h"
#include "toolkit/cursor.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::fonts {

using namespace platform::colours;

namespace {

constexpr char kMenuTitle[] = "* * *  Tomewise FONT Viewer  * * *";
constexpr char kViewTitle[] = "* * *  VGA  FONT  FILES  * * *";

// The screen under the font, put back once the user has seen it.
constexpr int kUnderFontPage = 9;

// Magnified pages: three bands of eight cell rows, ten glyphs a band, and a line of guidance
// on row 25.
constexpr int kGlyphsPerBand = 80 / kMagnifiedWidth;
constexpr int kBandsPerPage = 3;
constexpr int kGlyphsPerPage = kGlyphsPerBand * kBandsPerPage;

class ConsoleFontDisplay : public FontDisplay {
 public:
  bool Load(const FontPatterns& font) override { return font_.Load(font); }
  void Restore() override { font_.Restore(); }

 private:
  platform::ConsoleFont font_;
};

void ShowAbout() {
  static const char* const kText[] = {
      "To incorporate a VGA Font into your program, enter its filename in the ",
      "Create New E-Book Input Screen. The Font information will be included",
      "in your executable file, so there is no need to distribute the Font ",
      "file. The Font will only be used if a VGA card is detected. If not, the",
      "PC standard Font will be used.",
  };
  toolkit::MakeWindow(3, 9, 78, 15, kBlack, kLightGray, 2);
  for (int i = 0; i < 5; ++i) toolkit::WriteAt(5, 10 + i, kBlack, kLightGray, kText[i]);
  shell::WaitKey();
  toolkit::RemoveWindow();
}

bool IsLeaveKey(int key) {
  return key == platform::keys::kEscape || key == platform::keys::kMouseRightButton;
}

// One page of glyphs in bands of ten, white on blue, with the guidance line. False when the
// user leaves the pages.
bool ShowMagnifiedPage(const FontPatterns& font, const std::vector<std::string>& bands,
                       const std::string& guidance) {
  toolkit::SetTextColors(kWhite, kBlue);
  toolkit::ClearScreen();
  for (size_t b = 0; b < bands.size(); ++b) {
    MagnifiedRows rows = MagnifyText(font, bands[b]);
    for (int r = 0; r < kMagnifiedHeight; ++r) {
      toolkit::WriteAt(1, 1 + static_cast<int>(b) * kMagnifiedHeight + r, kWhite, kBlue, rows[r]);
    }
  }
  toolkit::WriteAt(1, 25, kYellow, kRed, toolkit::PadRight(guidance, 80));
  return !IsLeaveKey(shell::WaitKey());
}

// The font as the terminal cannot show it: the sample text a line to a page, then the 256 codes
// thirty to a page. Any key turns the page; Escape ends.
void ShowMagnifiedFont(const FontPatterns& font) {
  const std::string kKeys = "  Any key: next page.  Esc: done.";
  int line_number = 0;
  for (const SampleLine& line : kSampleLines) {
    ++line_number;
    std::string text = toolkit::StripChar(line.text, ' ', false, true);
    std::vector<std::string> bands;
    for (size_t at = 0; at < text.size(); at += kGlyphsPerBand)
      bands.push_back(text.substr(at, kGlyphsPerBand));
    std::string guidance = " Sample text, line " + std::to_string(line_number) + " of " +
                           std::to_string(std::size(kSampleLines)) + "." + kKeys;
    if (!ShowMagnifiedPage(font, bands, guidance)) return;
  }
  for (int first = 0; first < 256; first += kGlyphsPerPage) {
    int last = std::min(255, first + kGlyphsPerPage - 1);
    std::vector<std::string> bands;
    for (int code = first; code <= last; ++code) {
      if ((code - first) % kGlyphsPerBand == 0) bands.emplace_back();
      bands.back().push_back(static_cast<char>(code));
    }
    std::string guidance = " Codes " + std::to_string(first) + " to " + std::to_string(last) +
                           ", ten to a row." + kKeys;
    if (!ShowMagnifiedPage(font, bands, guidance)) return;
  }
}

void ViewFontFile(FontDisplay& display) {
  toolkit::SetTextColors(kLightGray, kBlack);
  toolkit::ClearScreen();
  shell::DrawTitleScreen(kWhite, kBlue, kViewTitle);
  std::string answer = shell::PromptFileName("FONT", "*.com", true);
  if (answer.empty()) return;
  if (!shell::IsLegalFileName(answer)) return;
  // A legal name need not be an existing file: say so rather than fail on opening it.
  std::string path = platform::ResolveName(answer);
  if (!platform::FileExists(path) || platform::IsDirectory(path)) {
    shell::ShowMessage(shell::NotFoundText(answer));
    return;
  }
  FontPatterns font{};
  {
    platform::File file(path, platform::File::Mode::kRead);
    if (!IsFontFile(file)) {
      shell::ShowMessage(book::MessageWithName("", answer, " is not a Font File."));
      return;
    }
    font = ReadFontPatterns(file);
  }

  // What running the font program did on a PC: its patterns become the display's font.
  platform::CursorState cursor = toolkit::CurrentCursor();
  toolkit::SaveScreen(kUnderFontPage);
  bool loaded = display.Load(font);
  toolkit::HideCursor();
  DrawFontChart();
  shell::WaitKey();
  if (!loaded) ShowMagnifiedFont(font);

  // Back as before: the screen, the cursor and the display's own font.
  toolkit::RestoreScreen(kUnderFontPage);
  toolkit::RestoreCursor(cursor);
  display.Restore();
}

}  // namespace

void DrawFontChart() {
  toolkit::SetTextColors(kWhite, kBlue);
  toolkit::ClearScreen();
  const uint8_t chart_attr = kLightGrayOnBlue;
  for (int code = 0; code < 256; ++code) {
    toolkit::FastWrite(41 + code % 16, 5 + code / 16, chart_attr,
                       std::string(1, static_cast<char>(code)));
  }
  toolkit::ClearBox(8, 6, 36, 17, kBlack, kLightGray);
  toolkit::DrawBox(8, 6, 36, 17, kBlack, kLightGray, 2);
  for (const SampleLine& line : kSampleLines)
    toolkit::WriteAt(10, line.row, kBlack, kLightGray, line.text);
  toolkit::WriteAt(25, 24, kWhite, kBlue, " Press Any Key to Continue. ");
}

void FontViewer(FontDisplay& display) {
  shell::RunUtilityMenu({kMenuTitle,
                         16,
                         {{"About FONT Files", ShowAbout},
                          {"View a FONT File", [&display] { ViewFontFile(display); }},
                          {"Return", nullptr}}});
}

void FontViewer() {
  ConsoleFontDisplay display;
  FontViewer(display);
}

}  // namespace tw::fonts
