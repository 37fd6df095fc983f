/*
 * Drives FontViewer from its menu to its exit with scripted keys and checks the screens it shows.
 * A test types the whole script in advance; the snapshot marks in it make the console keep copies
 * of the screen, which are read once the viewer has returned. A recording display takes the place
 * of the console's font, and its answer to Load decides whether the viewer stops at the chart or
 * goes on to magnified pages. Font files are written into a temporary current directory, so the
 * scripts can type bare names.
 */
#include "fonts/font_viewer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console_data_font.h"
#include "platform/clock.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "support/snapping_console.h"
#include "support/temp_dir.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"

namespace tw::fonts {
namespace {
using platform::VideoMemory;
using tw::testing::DumpUtf8;
using tw::testing::kSnap;
using tw::testing::RowText;

// Typed at the menu: a letter goes to the item that starts with it and Enter takes it, while
// Escape leaves the viewer. A script has to end by leaving, since FontViewer returns only then.
const std::string kView = "v<Enter>", kAbout = "a<Enter>", kLeave = "<Esc>";

// Stands for the console's font: records what was loaded and what the screen and cursor were
// when the font was put back.
class RecordingDisplay : public FontDisplay {
 public:
  // With false, Load still records the call but reports that the font was not taken, which sends
  // the viewer on to its magnified pages.
  explicit RecordingDisplay(bool takes_fonts) : takes_fonts_(takes_fonts) {}
  bool Load(const FontPatterns& font) override {
    calls.push_back("load");
    loaded = font;
    // Copied before Load returns, so it holds the screen as it was before the chart is drawn.
    screen_at_load = toolkit::Target();
    return takes_fonts_;
  }
  void Restore() override {
    calls.push_back("restore");
    screen_at_restore = toolkit::Target();
    cursor_at_restore = toolkit::CurrentCursor();
  }
  std::vector<std::string> calls;
  FontPatterns loaded{};
  VideoMemory screen_at_load, screen_at_restore;
  platform::CursorState cursor_at_restore;

 private:
  bool takes_fonts_;
};

// The later members lean on the earlier ones and are built in the order declared: console_ takes
// the clock, pc_ takes both, and scope_ takes pc_. Reordering them would hand a constructor an
// object that does not exist yet.
class FontViewerTest : public ::testing::Test {
 protected:
  FontViewerTest() : dir_(true), console_(clock_), pc_(console_, clock_), scope_(pc_) {
    platform::ClearSignalFlags();
  }
  // Queues all the keys, then runs the viewer until it returns. Keys left over mean that it left
  // earlier than the script expects, or skipped a screen that should have waited for a key.
  void Run(const std::string& script, FontDisplay& display) {
    console_.Type(script);
    FontViewer(display);
    EXPECT_EQ(console_.Pending(), 0u) << "keys left over";
  }
  // EXPECT_LT only records the failure and goes on; at() then throws for a missing snapshot, so
  // the test ends instead of reading past the vector.
  const VideoMemory& Snap(size_t i) {
    EXPECT_LT(i, console_.snaps.size());
    return console_.snaps.at(i);
  }
  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // Steps by 13 modulo 256, so neighbouring bytes differ and a font read a few bytes off its place
  // shows up: byte 0 is 1, byte 1 is 14, byte 20 is 261 - 256 = 5.
  static std::string Patterns() {
    std::string p(book::kFontSize, '\0');
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<char>(i * 13 + 1);
    return p;
  }

  tw::testing::TempDir dir_;  // first: the current directory while the test runs
  platform::VirtualClock clock_;
  tw::testing::SnappingConsole console_;
  platform::Pc pc_;
  platform::PcScope scope_;
};

TEST_F(FontViewerTest, MenuScreenAndWaysOut) {
  for (const std::string way_out : {"<Esc>", "r<Enter>", "<Up><Enter>", "<RightButton>"}) {
    RecordingDisplay display(true);
    Run(kSnap + way_out, display);
    const VideoMemory& menu = console_.snaps.back();
    EXPECT_EQ(RowText(menu, 2, 2, 79).find("* * *  Tomewise FONT Viewer  * * *"), 22u)
        << DumpUtf8(menu);
    EXPECT_EQ(menu.Attr(40, 2), 0x1F);
    EXPECT_EQ(menu.Char(40, 22), 178);
    const char* items[] = {"About FONT Files", "View a FONT File", "Return"};
    // A 16-character item makes a box of 22 columns, centred from column 29.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(RowText(menu, 8 + i, 33, 48).find(items[i]), 0u) << DumpUtf8(menu);
    EXPECT_EQ(menu.Char(29, 7), 0xDA) << DumpUtf8(menu);
    EXPECT_TRUE(display.calls.empty());
  }
}

TEST_F(FontViewerTest, AboutTextInItsWindow) {
  RecordingDisplay display(true);
  // The first snapshot has the window open, the space closes it, and the second shows the screen
  // after that; the snapshot mark itself does not count as the closing key.
  Run(kAbout + kSnap + " " + kSnap + kLeave, display);
  const VideoMemory& about = Snap(0);
  EXPECT_EQ(about.Char(3, 9), 0xC9) << DumpUtf8(about);
  EXPECT_EQ(about.Char(78, 15), 0xBC);
  EXPECT_EQ(RowText(about, 10, 5, 75),
            "To incorporate a VGA Font into your program, enter its filename in the ");
  EXPECT_EQ(RowText(about, 11, 5, 73),
            "Create New E-Book Input Screen. The Font information will be included");
  EXPECT_EQ(RowText(about, 12, 5, 72),
            "in your executable file, so there is no need to distribute the Font ");
  EXPECT_EQ(RowText(about, 13, 5, 75),
            "file. The Font will only be used if a VGA card is detected. If not, the");
  EXPECT_EQ(RowText(about, 14, 5, 34), "PC standard Font will be used.");
  EXPECT_EQ(about.Attr(5, 10), 0x70) << "black on light grey";
  EXPECT_NE(Snap(1).Char(3, 9), 0xC9) << "a key closes it";
}

TEST_F(FontViewerTest, FilesOf8290And8292BytesAreNotFontFiles) {
  for (size_t size : {size_t{8290}, size_t{8292}}) {
    SCOPED_TRACE(size);
    WriteFile("font.com", testing::FontFileBytes(Patterns(), size));
    RecordingDisplay display(true);
    // Both rounds share console_, so without this Snap(0) would show the first size's message in
    // the second round.
    console_.snaps.clear();
    // The space closes the message and a single Escape then ends the viewer, so a refusal leads
    // back to the menu and not to the name prompt.
    Run(kView + "font.com<Enter>" + kSnap + " " + kLeave, display);
    const VideoMemory& message = Snap(0);
    EXPECT_EQ(RowText(message, 19, 2, 79).find("font.com is not a Font File."), 25u)
        << DumpUtf8(message);
    EXPECT_EQ(message.Attr(40, 19), 0x4E);
    EXPECT_TRUE(display.calls.empty()) << "nothing is installed";
  }
}

TEST_F(FontViewerTest, AFileOf8291BytesIsInstalledAndItsChartShown) {
  WriteFile("font.com", testing::FontFileBytes(Patterns()));
  RecordingDisplay display(true);
  Run(kView + "font.com<Enter>" + kSnap + " " + kLeave, display);
  EXPECT_EQ(std::string(display.loaded.begin(), display.loaded.end()), Patterns());
  const VideoMemory& chart = Snap(0);
  EXPECT_EQ(chart.Char(42, 9), 65) << "the letter A\n" << DumpUtf8(chart);
  for (int code = 0; code < 256; ++code) {
    // Sixteen codes to a row from column 41, row 5: code 65 has 65 % 16 = 1 and 65 / 16 = 4, so it
    // lands in column 42, row 9.
    int col = 41 + code % 16, row = 5 + code / 16;
    EXPECT_EQ(chart.Char(col, row), code) << "code " << code;
    EXPECT_EQ(chart.Attr(col, row), 0x17) << "light grey on blue, code " << code;
  }
  EXPECT_EQ(chart.Char(41, 5), 0);
  EXPECT_EQ(chart.Char(56, 20), 255);
  EXPECT_EQ(chart.Char(40, 5), ' ');
  EXPECT_EQ(chart.Char(57, 20), ' ');
  EXPECT_EQ(chart.Attr(1, 1), 0x1F) << "the screen is cleared to blue";
  // The sample text's frame.
  EXPECT_EQ(chart.Char(8, 6), 0xC9);
  EXPECT_EQ(chart.Char(36, 17), 0xBC);
  EXPECT_EQ(chart.Attr(8, 6), 0x70);
  EXPECT_EQ(chart.Attr(20, 11), 0x70) << "inside the frame, black on light grey";
  // A named string because lines keeps only pointers: blank has to outlive the loop that reads
  // them.
  const std::string blank(25, ' ');
  const std::pair<int, const char*> lines[] = {
      {7, "This is a test message to"},
      {8, "demonstrate what the font"},
      {9, "will look like in your   "},
      {10, "Programs.                "},
      {11, blank.c_str()},
      {12, "HERE'S THE UPPER CASE AND"},
      {13, "now the lower case.      "},
      {15, "Numbers look like this:  "},
      {16, "  1 2 3 4 5 6 7 8 9 0    "},
  };
  for (const auto& [row, text] : lines)
    EXPECT_EQ(RowText(chart, row, 10, 34), text) << "row " << row;
  EXPECT_EQ(RowText(chart, 24, 25, 52), " Press Any Key to Continue. ");
  EXPECT_FALSE(pc_.Cursor().visible);
}

TEST_F(FontViewerTest, AfterTheKeyTheScreenCursorAndFontAreBack) {
  WriteFile("font.com", testing::FontFileBytes(Patterns()));
  RecordingDisplay display(true);
  console_.Type(kView + "font.com<Enter>" + kSnap + " " + kLeave);
  FontViewer(display);
  ASSERT_EQ(console_.snaps.size(), 1u);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"load", "restore"}));
  // The font went back only after the key: the chart was still up when the snapshot (taken
  // at the key) was made, and the screen under the font is up again when it goes back.
  EXPECT_EQ(RowText(display.screen_at_restore, 2, 2, 79).find("* * *  VGA  FONT  FILES  * * *"),
            24u)
      << DumpUtf8(display.screen_at_restore);
  EXPECT_TRUE(display.screen_at_restore == display.screen_at_load);
  EXPECT_FALSE(display.screen_at_restore == Snap(0));
  EXPECT_EQ(display.cursor_at_restore.start_line, 6);
  EXPECT_EQ(display.cursor_at_restore.end_line, 7);
}

TEST_F(FontViewerTest, AMissingFileIsReportedNotFatal) {
  RecordingDisplay display(true);
  Run(kView + "nothere.com<Enter>" + kSnap + " " + kLeave, display);
  EXPECT_NE(RowText(Snap(0), 19, 2, 79).find("The file nothere.com was not found."),
            std::string::npos)
      << DumpUtf8(Snap(0));
  EXPECT_TRUE(display.calls.empty());
  EXPECT_TRUE(dir_.Names().empty()) << "the name check leaves no file behind";
}

TEST_F(FontViewerTest, AWildCardNameIsRefusedWithOneMessage) {
  RecordingDisplay display(true);
  // The snapshot after the space is there to catch a further message, such as one about a file not
  // found: the menu must be up at once.
  Run(kView + "*.com<Enter>" + kSnap + " " + kSnap + kLeave, display);
  EXPECT_NE(RowText(Snap(0), 19).find("Wild cards are not supported."), std::string::npos)
      << DumpUtf8(Snap(0));
  EXPECT_NE(RowText(Snap(1), 2).find("Tomewise FONT Viewer"), std::string::npos)
      << "no second message\n"
      << DumpUtf8(Snap(1));
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(FontViewerTest, ANameInAnotherCaseFindsTheFile) {
  WriteFile("font.com", testing::FontFileBytes(Patterns()));
  RecordingDisplay display(true);
  Run(kView + "FONT.COM<Enter> " + kLeave, display);
  EXPECT_EQ(display.calls, (std::vector<std::string>{"load", "restore"}));
}

TEST_F(FontViewerTest, EscapeAtTheNamePromptReturnsToTheMenu) {
  RecordingDisplay display(true);
  // The first Escape leaves only the prompt; the one in kLeave is still needed to leave the menu.
  Run(kView + kSnap + "<Esc>" + kSnap + kLeave, display);
  EXPECT_NE(RowText(Snap(0), 2, 2, 79).find("* * *  VGA  FONT  FILES  * * *"), std::string::npos);
  EXPECT_NE(RowText(Snap(0), 15, 25, 60).find("Enter name of FONT file."), std::string::npos)
      << DumpUtf8(Snap(0));
  EXPECT_NE(RowText(Snap(1), 2, 2, 79).find("Tomewise FONT Viewer"), std::string::npos);
  EXPECT_TRUE(display.calls.empty());
}

TEST_F(FontViewerTest, ALoadedFontNeedsNoMagnifiedPages) {
  WriteFile("font.com", testing::FontFileBytes(Patterns()));
  RecordingDisplay display(true);
  Run(kView + "font.com<Enter> " + kSnap + kLeave, display);
  EXPECT_NE(RowText(Snap(0), 2, 2, 79).find("Tomewise FONT Viewer"), std::string::npos)
      << DumpUtf8(Snap(0));
}

// Where the font cannot be loaded (a terminal emulator), the chart is followed by the font
// drawn from its own patterns: the sample text a line to a page, then the codes.
TEST_F(FontViewerTest, WithoutAConsoleFontTheFontIsShownMagnified) {
  std::string patterns = testing::ConsoleFontPatterns();
  ASSERT_EQ(patterns.size(), book::kFontSize);
  WriteFile("font.com", testing::FontFileBytes(patterns));
  FontPatterns font = FontPatternsFromBytes(testing::FontFileBytes(patterns));
  RecordingDisplay display(false);
  // The chart, the first sample page, the second, then Escape leaves the pages.
  Run(kView + "font.com<Enter>" + kSnap + " " + kSnap + " " + kSnap + "<Esc>" + kLeave, display);
  const VideoMemory& first = Snap(1);
  MagnifiedRows line = MagnifyText(font, "This is a ");
  for (int r = 0; r < kMagnifiedHeight; ++r)
    EXPECT_EQ(RowText(first, 1 + r), line[r]) << r << "\n" << DumpUtf8(first);
  MagnifiedRows third = MagnifyText(font, "ge to");
  for (int r = 0; r < kMagnifiedHeight; ++r)
    EXPECT_EQ(RowText(first, 17 + r, 1, 40), third[r]) << r;
  EXPECT_NE(RowText(first, 25).find("Sample text, line 1 of 8."), std::string::npos)
      << RowText(first, 25);
  const VideoMemory& second = Snap(2);
  MagnifiedRows demo = MagnifyText(font, "demonstrat");
  for (int r = 0; r < kMagnifiedHeight; ++r) EXPECT_EQ(RowText(second, 1 + r), demo[r]) << r;
  // Restore is called even though Load returned false.
  EXPECT_EQ(display.calls, (std::vector<std::string>{"load", "restore"}));
  EXPECT_NE(RowText(display.screen_at_restore, 2).find("VGA  FONT  FILES"), std::string::npos);
}

TEST_F(FontViewerTest, MagnifiedChartPagesHoldThirtyCodesInOrder) {
  std::string patterns = testing::ConsoleFontPatterns();
  ASSERT_EQ(patterns.size(), book::kFontSize);
  WriteFile("font.com", testing::FontFileBytes(patterns));
  FontPatterns font = FontPatternsFromBytes(testing::FontFileBytes(patterns));
  RecordingDisplay display(false);
  // Past the chart and the eight sample pages, then the code pages 0-29 and 30-59.
  Run(kView + "font.com<Enter>" + std::string(9, ' ') + kSnap + " " + kSnap + "<Esc>" + kLeave,
      display);
  EXPECT_NE(RowText(Snap(0), 25).find("Codes 0 to 29"), std::string::npos) << RowText(Snap(0), 25);
  EXPECT_NE(RowText(Snap(1), 25).find("Codes 30 to 59"), std::string::npos) << RowText(Snap(1), 25);
  // A page holds three rows of ten codes: 30 to 39 from row 1, 40 to 49 from row 9 and 50 to 59
  // from row 17, the ones checked here.
  std::string codes;
  for (int c = 50; c < 60; ++c) codes.push_back(static_cast<char>(c));
  MagnifiedRows row = MagnifyText(font, codes);
  for (int r = 0; r < kMagnifiedHeight; ++r) EXPECT_EQ(RowText(Snap(1), 17 + r), row[r]) << r;
}

}  // namespace
}  // namespace tw::fonts
