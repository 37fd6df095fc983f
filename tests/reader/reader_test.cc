#include "reader/reader.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "book/self_check_trailer.h"
#include "book/text_file.h"
#include "compiler/book_writer.h"
#include "hypertext/hypertext_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "reader/bookmark_file.h"
#include "support/env_scope.h"
#include "support/headless_pc.h"
#include "support/ordinary_user.h"
#include "support/sample_records.h"
#include "support/snapping_console.h"
#include "support/temp_dir.h"
#include "toolkit/windows.h"

namespace tw::reader {
namespace {

constexpr size_t kFakeReaderSize = 3000;

// Books made by the real writer, with a small stand-in for the reader program at their head.
class ReaderTest : public ::testing::Test {
 protected:
  ReaderTest() : dir_(true) {
    std::string reader(kFakeReaderSize, '\0');
    for (size_t i = 0; i < reader.size(); ++i) reader[i] = static_cast<char>(i * 31);
    dir_.Write("reader.bin", reader);
  }

  book::ChapterEntry Entry(const std::string& pick) {
    return testing::SampleChapterEntry(pick, allow_print_, bookmarks_, {14, 1, 15, 0, 0, 0, 7});
  }
  book::BookSettings Settings() { return testing::SampleBookSettings(); }
  // Writes chapter files with the texts and compiles them into book.exe.
  std::string Compile(const std::vector<std::string>& texts, book::BookSettings settings = {}) {
    compiler::BookRequest req;
    req.output_name = dir_ / "book.exe";
    for (size_t i = 0; i < texts.size(); ++i) {
      std::string name = "ch" + std::to_string(i + 1) + ".txt";
      dir_.Write(name, texts[i]);
      req.chapter_files.push_back(dir_ / name);
      req.chapter_entries.push_back(Entry("Chapter " + std::to_string(i + 1)));
    }
    req.settings = std::move(settings);
    req.hypertext_name = hypertext_;
    compiler::CompileBook(req, compiler::ReaderSource{dir_ / "reader.bin", 0, kFakeReaderSize});
    return req.output_name;
  }
  int Run(const std::string& book, std::optional<std::string> parameter = std::nullopt) {
    return pc_.Run([&] {
      return RunReader(ReaderOptions{book, kFakeReaderSize, std::move(parameter)});
    });
  }
  std::string Shown(int row) { return pc_.console().Presented().Text(row); }

  std::string hypertext_;    // a compiled hypertext file for the book, or none
  uint8_t allow_print_ = 0;  // the chapters' switches
  uint8_t bookmarks_ = 0;
  testing::TempDir dir_;
  testing::HeadlessPc pc_;
};

TEST_F(ReaderTest, OneChapterGoesStraightToTheBrowserAndEnds) {
  std::string book = Compile({"First line of the only chapter\r\nsecond line\r\n"});
  pc_.Type("q");
  EXPECT_EQ(Run(book), 0);
  EXPECT_EQ(pc_.console().Pending(), 0u);
  EXPECT_EQ(Shown(1).substr(0, 30), "First line of the only chapter");
  EXPECT_EQ(Shown(25).substr(0, 10), " Top= 1/2 ");
}

TEST_F(ReaderTest, MenuOpensAChapterAndComesBackToTheSameItem) {
  std::string book = Compile({"alpha text\r\n", "beta text\r\n", "gamma text\r\n"}, Settings());
  pc_.Type("<Down><Enter>");  // chapter 2
  pc_.Type("q");              // back to the menu
  pc_.Type("<Esc>");
  EXPECT_EQ(Run(book), 0);
  // The last screen shown is the menu, with chapter 2 still lit.
  const platform::VideoMemory menu = pc_.console().Presented();
  int row = -1;
  for (int r = 1; r <= 25; ++r)
    if (menu.Text(r).find("Chapter 2") != std::string::npos) row = r;
  ASSERT_GT(row, 0) << pc_.Dump();
  EXPECT_EQ(row, 10) << "menu row 0 puts the border on row 8";
  size_t col = menu.Text(row).find("Chapter 2");
  EXPECT_EQ(menu.Char(static_cast<int>(col) - 2, row), 0x10);
  EXPECT_EQ(menu.Attr(static_cast<int>(col) + 1, row), 0x4F);
  EXPECT_NE(menu.Text(2).find("The Lighthouse Keeper's Almanac"), std::string::npos);
  EXPECT_EQ(menu.Char(1, 20), 176) << "the fill character";
}

TEST_F(ReaderTest, CommandLineChapterOpensDirectly) {
  std::string book = Compile({"alpha text\r\n", "beta text\r\n", "gamma text\r\n"}, Settings());
  struct Case {
    const char* parameter;
    bool menu;
  } cases[] = {{"2", false}, {"3", false}, {"4", true}, {"0", true}, {"two", true}};
  for (const auto& c : cases) {
    pc_.Type(c.menu ? "<Esc>" : "q");
    EXPECT_EQ(Run(book, std::string(c.parameter)), 0) << c.parameter;
    EXPECT_EQ(pc_.console().Pending(), 0u) << c.parameter;
    const platform::VideoMemory& shown = pc_.console().Presented();
    if (c.menu) {
      EXPECT_NE(shown.Text(2).find("Almanac"), std::string::npos) << c.parameter;
    } else {
      EXPECT_EQ(shown.Text(1).substr(0, 10),
                std::string(c.parameter) == "2" ? "beta text " : "gamma text")
          << c.parameter;
    }
  }
}

// The row of the chapter menu on which an item's text stands, lit or not; -1 when not shown.
int MenuRowOf(const platform::VideoMemory& menu, const std::string& item, bool* lit) {
  for (int r = 1; r <= 25; ++r) {
    size_t col = menu.Text(r).find(item);
    if (col == std::string::npos) continue;
    *lit = menu.Char(static_cast<int>(col) - 2, r) == 0x10;
    return r;
  }
  return -1;
}

TEST_F(ReaderTest, BracketsGoOnToTheNextAndPreviousChapter) {
  std::string book = Compile({"alpha text\r\n", "beta text\r\n", "gamma text\r\n"}, Settings());
  const std::string snap = testing::kSnap;
  pc_.Type("<Enter>" + snap + "]" + snap + "]" + snap + "]" + snap + "[" + snap + "q" + snap +
           "<Esc>");
  EXPECT_EQ(Run(book), 0);
  const auto& snaps = pc_.console().snaps;
  ASSERT_EQ(snaps.size(), 6u);
  const char* want[] = {"alpha text", "beta text ", "gamma text", "gamma text", "beta text "};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(snaps[i].Text(1).substr(0, 10), want[i]) << i;
  EXPECT_EQ(snaps[3].Text(25).substr(0, 10), " Top= 1/1 ") << "] in the last chapter stays";
  bool lit = false;
  EXPECT_GT(MenuRowOf(snaps[5], "Chapter 2", &lit), 0);
  EXPECT_TRUE(lit) << "the menu comes back on the chapter last read";

  pc_.console().snaps.clear();
  pc_.Type("[" + snap + "]" + snap + "q");  // from the command line: on from chapter 1
  EXPECT_EQ(Run(book, std::string("1")), 0);
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[0].Text(1).substr(0, 10), "alpha text") << "[ in the first chapter stays";
  EXPECT_EQ(snaps[1].Text(1).substr(0, 10), "beta text ");

  pc_.console().snaps.clear();
  std::string single = Compile({"only text\r\n"});
  pc_.Type("]" + snap + "[" + snap + "q");
  EXPECT_EQ(Run(single), 0);
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_EQ(snaps[1].Text(1).substr(0, 9), "only text");
}

TEST_F(ReaderTest, TheMenuTakesAPagersKeysAndTheWheel) {
  std::string book = Compile({"alpha text\r\n", "beta text\r\n", "gamma text\r\n"}, Settings());
  pc_.Type("<WheelDown><WheelDown><WheelUp><Enter>");  // chapter 2
  pc_.Type(std::string(testing::kSnap) + "q");
  pc_.Type("q");  // no chapter's hot letter is Q: q leaves the menu
  EXPECT_EQ(Run(book), 0);
  ASSERT_EQ(pc_.console().snaps.size(), 1u);
  EXPECT_EQ(pc_.console().snaps[0].Text(1).substr(0, 10), "beta text ");
}

TEST_F(ReaderTest, CtrlZStopsTheReaderForTheShellWhereverItWaits) {
  // Elsewhere Ctrl-Z is a key like any other (the editor's scroll).
  pc_.Type("<Ctrl-Z>");
  EXPECT_EQ(pc_.pc().ReadKey(), 26);
  EXPECT_EQ(pc_.console().stops(), 0);
  std::string book = Compile({"alpha text\r\n", "beta text\r\n"}, Settings());
  pc_.Type("<Ctrl-Z><Enter><Ctrl-Z>f<Ctrl-Z>text<Enter>q<Esc>");  // the menu, the chapter, Find
  EXPECT_EQ(Run(book), 0);
  EXPECT_EQ(pc_.console().stops(), 3);
  EXPECT_EQ(pc_.console().Pending(), 0u);
}

TEST_F(ReaderTest, TitleBoxWithShadow) {
  book::BookSettings s = Settings();
  s.title_line1 = std::string(20, 'T');
  s.title_box_type = 7;
  s.title_box_justify = 0;
  s.title_shadow_color = 8;
  DrawBookTitleScreen(s);
  EXPECT_EQ(pc_.Char(28, 1), 0xC9);
  EXPECT_EQ(pc_.Char(51, 3), 0xBC);
  EXPECT_EQ(pc_.Char(52, 2), 219);
  EXPECT_EQ(pc_.Char(52, 3), 219);
  EXPECT_EQ(pc_.Char(52, 1), 176) << "no shadow on the top row";
  EXPECT_EQ(pc_.Char(29, 4), 219);
  EXPECT_EQ(pc_.Char(28, 4), 176);
  EXPECT_EQ(pc_.Attr(52, 2), 0x18);
  EXPECT_EQ(pc_.Row(2, 29, 50), " " + std::string(20, 'T') + " ");
  EXPECT_NE(pc_.Row(25).find(" \x18\x19 to scroll.  Enter to Choose.  Esc to Quit. "),
            std::string::npos);
}

TEST_F(ReaderTest, TitleLayouts) {
  struct Case {
    int type, justify, titles;  // titles: 1 one line, 3 lines one and three
    int x1, x2, y2;
  } cases[] = {
      {2, 0, 1, 28, 51, 3}, {2, 1, 1, 2, 25, 3},  {2, 2, 1, 56, 79, 3}, {2, 3, 1, 1, 80, 3},
      {7, 1, 1, 2, 25, 3},  {7, 2, 1, 55, 78, 3}, {7, 3, 1, 1, 78, 3},  {1, 0, 3, 28, 51, 5},
  };
  for (const auto& c : cases) {
    book::BookSettings s = Settings();
    s.title_line1 = std::string(20, 'A');
    if (c.titles == 3) s.title_line3 = "C";
    s.title_box_type = static_cast<uint8_t>(c.type);
    s.title_box_justify = static_cast<uint8_t>(c.justify);
    DrawBookTitleScreen(s);
    uint8_t corner = c.type % 5 == 1 ? 0xDA : 0xC9;
    EXPECT_EQ(pc_.Char(c.x1, 1), corner) << c.type << "/" << c.justify;
    EXPECT_EQ(pc_.Char(c.x2, c.y2), c.type % 5 == 1 ? 0xD9 : 0xBC) << c.type << "/" << c.justify;
    if (c.titles == 3) {
      EXPECT_EQ(pc_.Row(3, c.x1 + 1, c.x2 - 1), std::string(22, ' ')) << "blank middle row";
    }
  }
  book::BookSettings none = Settings();
  none.title_line1.clear();
  DrawBookTitleScreen(none);
  EXPECT_EQ(pc_.Char(40, 1), 176) << "no title, no box";
}

// The whole-width boxes: the lines are prepared for the box's inside, each at column 2.
TEST_F(ReaderTest, WholeWidthTitleBoxesPrepareTheirLinesForTheirInside) {
  const uint8_t kTitle = 0x1E, kInside = 0x1F;  // title 14 on 1, the box's inside 15 on 1
  struct Case {
    const char* what;
    int type, justify;
    int band_last;     // the last column in the title's colours (the band starts at 2)
    int title_first;   // where the 20-character title stands
    int right_border;  // the box's right column
  } cases[] = {
      {"with shadow, centred in 74", 7, 0, 75, 29, 78},
      {"with shadow, a space, left-aligned in 74, a space", 7, 1, 77, 3, 78},
      {"with shadow, a space, right-aligned in 74, a space", 7, 2, 77, 57, 78},
      {"plain, centred in 78", 2, 0, 79, 31, 80},
      {"plain, a space, left-aligned in 76, a space", 2, 1, 79, 3, 80},
      {"plain, a space, right-aligned in 76, a space", 2, 2, 79, 59, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    book::BookSettings s = Settings();
    s.title_line1 = std::string(20, 'T');
    s.title_box_type = static_cast<uint8_t>(c.type);
    s.title_box_justify = 3;
    s.title_justify = static_cast<uint8_t>(c.justify);
    s.title_shadow_color = 8;
    DrawBookTitleScreen(s);
    EXPECT_EQ(pc_.Char(1, 1), 0xC9);
    EXPECT_EQ(pc_.Char(c.right_border, 3), 0xBC);
    EXPECT_EQ(pc_.Char(c.right_border, 2), 0xBA);
    for (int col = 2; col < c.right_border; ++col) {
      EXPECT_EQ(pc_.Attr(col, 2), col <= c.band_last ? kTitle : kInside) << "column " << col;
    }
    EXPECT_EQ(pc_.Row(2, c.title_first, c.title_first + 19), std::string(20, 'T'));
    EXPECT_EQ(pc_.Char(c.title_first - 1, 2), ' ');
    EXPECT_EQ(pc_.Char(c.title_first + 20, 2), ' ');
    if (c.type >= 5) {
      // The shadow: column 79 on rows 2 and 3, row 4 from column 2 to 79.
      EXPECT_EQ(pc_.Char(79, 1), 176);
      EXPECT_EQ(pc_.Char(79, 2), 219);
      EXPECT_EQ(pc_.Char(79, 3), 219);
      EXPECT_EQ(pc_.Row(4, 2, 79), std::string(78, '\xDB'));
      EXPECT_EQ(pc_.Char(1, 4), 176);
      EXPECT_EQ(pc_.Char(80, 4), 176);
    }
  }
}

TEST_F(ReaderTest, ThirtyChaptersShowTenAndTheDownArrow) {
  std::vector<std::string> texts(30, "text\r\n");
  std::string book = Compile(texts, Settings());
  pc_.Type("<Esc>");
  EXPECT_EQ(Run(book), 0);
  const platform::VideoMemory menu = pc_.console().Presented();
  EXPECT_NE(menu.Text(9).find("Chapter 1 "), std::string::npos);
  EXPECT_NE(menu.Text(18).find("Chapter 10"), std::string::npos);
  EXPECT_EQ(menu.Text(19).find("Chapter"), std::string::npos);
  size_t item = menu.Text(18).find("Chapter 10");
  size_t arrow = menu.Text(18).find('\x19');
  ASSERT_NE(arrow, std::string::npos) << "the down arrow on the last inner row";
  EXPECT_GT(arrow, item);
  EXPECT_EQ(menu.Text(9).find('\x18'), std::string::npos) << "nothing hidden above";
}

TEST_F(ReaderTest, DamagedBooksEndWithAMessageAndCodeOne) {
  std::string book = Compile({"alpha\r\n", "beta\r\n"}, Settings());
  std::string bytes = platform::ReadWholeFile(book);
  struct Case {
    const char* what;
    std::string image;
  } cases[] = {
      {"cut after the count", bytes.substr(0, kFakeReaderSize + 3)},
      {"no data at all", bytes.substr(0, kFakeReaderSize)},
  };
  for (const auto& c : cases) {
    // Seal the damaged image so the self-check passes and the index check is what refuses it.
    std::string body = c.image;
    if (body.size() < 517) body.resize(517, '\0');
    dir_.Write("damaged.exe", book::Sealed(body));
    pc_.Type("k");
    EXPECT_EQ(Run(dir_ / "damaged.exe"), 1) << c.what;
    EXPECT_NE(pc_.console().Presented().Text(19).find("damaged"), std::string::npos)
        << c.what << ": " << pc_.console().Presented().Text(19);
  }
}

TEST_F(ReaderTest, CommandChapterRunsAndReturnsToTheMenu) {
  std::string book = Compile({"#Ztouch ran-it\r\n", "plain\r\n"}, Settings());
  pc_.Type("<Enter><Esc>");
  EXPECT_EQ(Run(book), 0);
  EXPECT_TRUE(platform::FileExists("ran-it"));
  EXPECT_EQ(pc_.console().suspends(), 1) << "the terminal was handed to the command";
}

TEST_F(ReaderTest, OpeningCommandOnlyWithoutAParameterClosingAlways) {
  book::BookSettings s = Settings();
  s.opening_command = "echo open >> log";
  s.closing_command = "echo close >> log";
  std::string book = Compile({"a\r\n", "b\r\n"}, s);
  pc_.Type("<Esc>");
  Run(book);
  pc_.Type("q");
  Run(book, std::string("1"));
  EXPECT_EQ(platform::ReadWholeFile("log"), "open\nclose\nclose\n");
}

// A book whose settings block is all FFh bytes (resealed, so it passes the self-check), or whose
// menu place lies past the menu form's ranges: the menu stands on the screen where Enter opens
// its chapters, and commands that are no printable text are not run.
TEST_F(ReaderTest, SettingsOutOfTheirRangesPutTheMenuOnTheScreenAndRunNoCommand) {
  const auto all_ffh = [&] {
    std::string bytes =
        platform::ReadWholeFile(Compile({"alpha text\r\n", "beta text\r\n"}, Settings()));
    bytes.resize(bytes.size() - book::kSelfCheckTrailerSize);
    bytes.replace(kFakeReaderSize + book::kBookSettingsAt, book::kBookSettingsSize,
                  book::kBookSettingsSize, '\xFF');
    return book::Sealed(bytes);
  };
  const auto past_ranges = [&] {
    book::BookSettings s = Settings();
    s.menu_column = 71;
    s.menu_row = 21;
    s.opening_command = "touch opened\x01";
    s.closing_command = "touch closed\x7F";
    return platform::ReadWholeFile(Compile({"alpha text\r\n", "beta text\r\n"}, s));
  };
  struct Case {
    const char* what;
    std::string book;
  };
  const Case cases[] = {{"every settings byte FFh", all_ffh()},
                        {"column 71, row 21", past_ranges()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("odd.exe", c.book);
    pc_.Type(std::string(testing::kSnap) + "<Enter>" + testing::kSnap + "q<Esc>");
    EXPECT_EQ(Run(dir_ / "odd.exe"), 0);
    EXPECT_EQ(pc_.console().Pending(), 0u);
    ASSERT_EQ(pc_.console().snaps.size(), 2u);
    const platform::VideoMemory& menu = pc_.console().snaps[0];
    // "Chapter 1" and "Chapter 2" make items 10 wide in a box of 16: columns 65 to 80, its top
    // on row 20 and the items on rows 21 and 22.
    EXPECT_EQ(menu.Text(21, 66, 79), "\x10  Chapter 1 \x11") << testing::DumpUtf8(menu);
    EXPECT_EQ(menu.Text(22, 69, 77), "Chapter 2");
    EXPECT_EQ(pc_.console().snaps[1].Text(1, 1, 10), "alpha text") << "Enter opens the chapter lit";
    EXPECT_EQ(pc_.console().suspends(), 0) << "no command was run";
    EXPECT_FALSE(platform::FileExists("opened"));
    EXPECT_FALSE(platform::FileExists("closed"));
    pc_.console().snaps.clear();
  }
}

TEST(ReaderCommands, OnlyPrintableTextIsRunAsAnOpeningOrClosingCommand) {
  struct Case {
    std::string command;
    bool run;
  };
  const Case cases[] = {
      {"medley.exe title.pcx /D3", true},
      {"viewsnap caf\x82.snp", true},  // letters of the character set
      {"", false},
      {"   ", false},
      {std::string(70, '\xFF'), false},
      {"medley\xFFtitle.pcx", false},
      {"medley\ttitle.pcx", false},
      {"rm x\ny", false},
      {"medley\x7F", false},
      {std::string("medley\0", 7), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(IsRunnableCommand(cases[i].command), cases[i].run) << i;
}

}  // namespace
}  // namespace tw::reader

namespace tw::reader {
namespace {

// A printer that keeps its jobs (their raw bytes and their text), and what was on the screen
// while each one printed.
class FakePrinter : public platform::Printer {
 public:
  explicit FakePrinter(platform::HeadlessConsole& console) : console_(console) {}
  bool Ready() override {
    ++ready_calls;
    if (on_ready) on_ready();
    return ready;
  }
  void Print(const platform::PrintJob& job) override {
    jobs.push_back(job.raw);
    texts.push_back(job.text);
    row20_while_printing = console_.Presented().Text(20, 1, 25);
  }
  bool ready = true;
  int ready_calls = 0;
  std::function<void()> on_ready;  // what happens meanwhile, at the printer test
  std::vector<std::string> jobs;
  std::vector<std::string> texts;
  std::string row20_while_printing;

 private:
  platform::HeadlessConsole& console_;
};

class ReaderOutputTest : public ReaderTest {
 protected:
  ReaderOutputTest() { pc_.pc().set_printer(&printer_); }
  std::string Numbered(int n, const char* word = "line") {
    std::string text;
    for (int i = 1; i <= n; ++i) text += std::string(word) + " " + std::to_string(i) + "\r\n";
    return text;
  }
  FakePrinter printer_{pc_.console()};
};

const char kMarkedChapter[] =
    "The |lamp| is lit\r\n`Bold` words\r\n~ tilde stays\r\nfour\r\nfive\r\n";
const char kMarkedOutput[] = "The lamp is lit\r\nBold words\r\n~ tilde stays\r\nfour\r\nfive\r\n";

TEST_F(ReaderOutputTest, PrintScreenSendsTheLinesWithoutTheirMarksAndAFormFeed) {
  allow_print_ = 1;
  std::string book = Compile({kMarkedChapter});
  pc_.Type("pq");
  EXPECT_EQ(Run(book), 0);
  ASSERT_EQ(printer_.jobs.size(), 1u);
  EXPECT_EQ(printer_.jobs[0], std::string(kMarkedOutput) + "\f\r\n");
  EXPECT_EQ(printer_.texts[0], std::string(kMarkedOutput) + "\f");
}

// A job's two forms: the raw one in CP437 as the chapter holds it, its control codes too (a
// note is code 0Dh, a carriage return to a printer that takes bytes), and the text one exactly
// as print to disk writes the chapter, in UTF-8, then a form feed that ends the page and begins
// no other.
TEST_F(ReaderOutputTest, APrintJobIsTheChapterInCp437AndAsPrintToDiskWritesIt) {
  allow_print_ = 1;
  const std::string text =
      "Am\xC3\xA9rica \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 sea\r\nMusic \xE2\x99\xAA on\r\n";
  std::string book =
      Compile({"Am\xC3\xA9rica \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 |sea|\r\n"
               "Music \xE2\x99\xAA on\r\n"});
  pc_.Type("p<Alt-P><Alt-D>out.txt<Enter>q");
  EXPECT_EQ(Run(book), 0);
  const std::string raw = "Am\x82rica \xC9\xCD\xBB sea\r\nMusic \x0D on\r\n";
  ASSERT_EQ(printer_.jobs.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "P" : "Alt-P");
    EXPECT_EQ(printer_.jobs[i], raw + "\f\r\n");
    EXPECT_EQ(printer_.texts[i], text + "\f");
  }
  EXPECT_EQ(testing::ReadAll(dir_ / "out.txt"), text);
}

TEST_F(ReaderOutputTest, PrintScreenPrintsTheLinesOnTheScreenAndPrintAllTheChapter) {
  allow_print_ = 1;
  std::string book = Compile({Numbered(30)});
  pc_.Type("<Down><Down>p<Alt-P>q");
  EXPECT_EQ(Run(book), 0);
  ASSERT_EQ(printer_.jobs.size(), 2u);
  std::string screen;
  for (int i = 3; i <= 26; ++i) screen += "line " + std::to_string(i) + "\r\n";
  EXPECT_EQ(printer_.jobs[0], screen + "\f\r\n");
  EXPECT_EQ(printer_.jobs[1], Numbered(30) + "\f\r\n");
  EXPECT_EQ(printer_.row20_while_printing, "       Printing..        ");
  EXPECT_NE(Shown(20).substr(0, 25), printer_.row20_while_printing) << "the window is gone";
}

TEST_F(ReaderOutputTest, APrinterNotReadyIsReportedAndDiskOutputStillWorks) {
  allow_print_ = 1;
  printer_.ready = false;
  std::string book = Compile({kMarkedChapter});
  pc_.Type("p");
  pc_.Type("x");  // closes the message
  pc_.Type("<Alt-P>x");
  pc_.Type("<Alt-D>out.txt<Enter>q");
  EXPECT_EQ(Run(book), 0);
  EXPECT_TRUE(printer_.jobs.empty());
  EXPECT_EQ(printer_.ready_calls, 2);
  EXPECT_EQ(testing::ReadAll(dir_ / "out.txt"), kMarkedOutput);
}

TEST_F(ReaderOutputTest, WithoutPrintingAllowedTheOutputKeysDoNothingAtAll) {
  allow_print_ = 0;
  std::string book = Compile({kMarkedChapter});
  pc_.Type("p<Alt-P><Alt-D>m");
  pc_.Type("q");
  EXPECT_EQ(Run(book), 0);
  EXPECT_EQ(printer_.ready_calls, 0) << "not even the printer test";
  EXPECT_TRUE(printer_.jobs.empty());
  EXPECT_TRUE(dir_.Names() == (std::vector<std::string>{"book.exe", "ch1.txt", "reader.bin"}));
  EXPECT_EQ(pc_.console().Pending(), 0u) << "no prompt took the keys";
}

TEST_F(ReaderOutputTest, PrintToDiskNamesAndWhatTheyWrite) {
  allow_print_ = 1;
  std::string book = Compile({"caf\x82 au lait\r\n|two|\r\n"});
  struct Case {
    const char* what;
    const char* keys;  // after Alt-D
    const char* file;
    const char* content;  // nullptr: no such file
  } cases[] = {
      {"a new file, as UTF-8", "out.txt<Enter>", "out.txt", "caf\xC3\xA9 au lait\r\ntwo\r\n"},
      {"an existing file is replaced", "old.txt<Enter>", "old.txt",
       "caf\xC3\xA9 au lait\r\ntwo\r\n"},
      {"wild cards are refused", "*.txt<Enter>x", "*.txt", nullptr},
      {"an empty answer writes nothing", "<Enter>", "", nullptr},
      {"Escape writes nothing", "gone<Esc>", "gone", nullptr},
      {"a name of the field's 16 characters", "abcdefghijklmnop<Enter>", "abcdefghijklmnop",
       "caf\xC3\xA9 au lait\r\ntwo\r\n"},
      {"a name beyond ASCII is UTF-8 on disk", "\xC3\xA9t\xC3\xA9.txt<Enter>",
       "\xC3\xA9t\xC3\xA9.txt", "caf\xC3\xA9 au lait\r\ntwo\r\n"},
      {"and found again whatever its case", "\xC3\x89T\xC3\x89.TXT<Enter>", "\xC3\xA9t\xC3\xA9.txt",
       "caf\xC3\xA9 au lait\r\ntwo\r\n"},
  };
  dir_.Write("old.txt", "old text");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc_.Type(std::string("<Alt-D>") + c.keys + "q");
    EXPECT_EQ(Run(book), 0);
    if (c.content != nullptr) {
      EXPECT_EQ(testing::ReadAll(dir_ / c.file), c.content);
    } else if (*c.file != '\0') {
      EXPECT_FALSE(platform::FileExists(dir_ / c.file));
    }
    EXPECT_EQ(pc_.console().Pending(), 0u);
  }
  EXPECT_FALSE(platform::FileExists(dir_ / "\xC3\x89T\xC3\x89.TXT"))
      << "no second file for another case";
  pc_.Type("<Alt-D>*.txt<Enter>");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_NE(pc_.console().Presented().Text(19).find("Wild cards are not supported."),
            std::string::npos);
}

// The file-name window on row 20 holds its whole field, and closing it, however the name ends,
// puts back every cell it covered.
TEST_F(ReaderOutputTest, PrintToDiskWindowHoldsItsFieldAndPutsTheScreenBack) {
  allow_print_ = 1;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += std::string(80, static_cast<char>('a' + i % 26)) + "\r\n";
  std::string book = Compile({text});
  auto shown_at_the_end_of = [&](const std::string& keys) {
    pc_.Type(keys);
    EXPECT_THROW(Run(book), platform::ScriptExhausted) << keys;
    return pc_.console().Presented();
  };
  const platform::VideoMemory before = shown_at_the_end_of("");
  const uint8_t bar = 0x70;  // the information bar: 0 on 7
  ASSERT_NE(before.Attr(27, 20), bar);
  ASSERT_NE(before.Attr(26, 20), bar);

  const platform::VideoMemory asking = shown_at_the_end_of("<Alt-D>abcdefghijklmnop");
  EXPECT_EQ(asking.Text(20, 1, 26), "Filename :abcdefghijklmnop");
  for (int col = 1; col <= 26; ++col) EXPECT_EQ(asking.Attr(col, 20), bar) << "column " << col;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (row == 20 && col <= 26) continue;
      EXPECT_EQ(asking.Char(col, row), before.Char(col, row)) << col << "," << row;
      EXPECT_EQ(asking.Attr(col, row), before.Attr(col, row)) << col << "," << row;
    }
  }

  for (const char* end : {"<Esc>", "<Enter>"}) {
    SCOPED_TRACE(end);
    const platform::VideoMemory after =
        shown_at_the_end_of(std::string("<Alt-D>abcdefghijklmnop") + end);
    EXPECT_EQ(after.Bytes(), before.Bytes()) << "first difference on row 20: " << after.Text(20);
  }
  EXPECT_EQ(testing::ReadAll(dir_ / "abcdefghijklmnop"), text);
}

// A tab in a chapter's file is blanks on the screen and in what print to disk writes.
TEST_F(ReaderOutputTest, ATabInAChapterShowsAndPrintsAsBlanks) {
  allow_print_ = 1;
  std::string book = Compile({"a\tb\r\n\tc\r\n"});
  pc_.Type("<Alt-D>out.txt<Enter>");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_EQ(Shown(1).substr(0, 10), "a       b ");
  EXPECT_EQ(Shown(2).substr(0, 10), "        c ");
  EXPECT_EQ(testing::ReadAll(dir_ / "out.txt"), "a       b\r\n        c\r\n");
}

// Every code 00h-FFh written as its character goes through the compile and print to disk and
// comes back: the marks aside, which print to disk deletes, and the packed line end's own code,
// which no line can hold.
TEST_F(ReaderOutputTest, EveryCodeComesBackThroughTheBookAndPrintToDisk) {
  allow_print_ = 1;
  std::string chapter, printed;
  std::vector<std::string> kept;
  for (int line = 0; line < 4; ++line) {
    std::string codes;
    for (int i = line * 64; i < line * 64 + 64; ++i) codes += static_cast<char>(i);
    platform::AppendUtf8Line(chapter, codes);
    std::string out;
    for (char c : codes) {
      if (c != '|' && c != '`') out += c == '\xEA' ? '?' : c;
    }
    platform::AppendUtf8Line(printed, out);
    kept.push_back(out);
  }
  std::string book = Compile({chapter});
  pc_.Type("<Alt-D>out.txt<Enter>q");
  EXPECT_EQ(Run(book), 0);
  const std::string written = testing::ReadAll(dir_ / "out.txt");
  EXPECT_EQ(written, printed);
  book::TextLines read;
  book::TextFileLines(written, read, "");
  EXPECT_EQ(std::vector<std::string>(read.lines.begin(), read.lines.end()), kept);
}

// A glyph of a line end stays a character of its line on the screen; Omega, the packed line end,
// is a "?" and splits nothing.
TEST_F(ReaderOutputTest, GlyphsOfLineEndsShowInTheirLines) {
  allow_print_ = 1;
  std::string book =
      Compile({"Resistance is 5 \xCE\xA9 here\r\nMusic \xE2\x99\xAA plays on\r\nend\r\n"});
  pc_.Type("<Alt-D>out.txt<Enter>");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_EQ(Shown(1).substr(0, 23), "Resistance is 5 ? here ");
  EXPECT_EQ(Shown(2).substr(0, 17), "Music \x0D plays on ");
  EXPECT_EQ(Shown(3).substr(0, 4), "end ");
  EXPECT_EQ(testing::ReadAll(dir_ / "out.txt"),
            "Resistance is 5 ? here\r\nMusic \xE2\x99\xAA plays on\r\nend\r\n");
}

// A directory's name is refused like any unusable name: the message, then the chapter again.
TEST_F(ReaderOutputTest, PrintToDiskOntoADirectoryIsRefusedAndReadingGoesOn) {
  allow_print_ = 1;
  std::string book = Compile({Numbered(30)});
  std::filesystem::create_directory(dir_ / "somedir");
  pc_.Type("");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  const platform::VideoMemory chapter = pc_.console().Presented();

  pc_.Type("<Alt-D>somedir<Enter>");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_NE(
      pc_.console().Presented().Text(19).find("somedir is a directory, not a readable text file."),
      std::string::npos)
      << pc_.console().Presented().Text(19);

  pc_.Type("<Alt-D>somedir<Enter>x");  // the key that closes the message
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_EQ(pc_.console().Presented().Bytes(), chapter.Bytes()) << "the chapter as it was";

  pc_.Type("<Alt-D>somedir<Enter>x<Down>q");
  EXPECT_EQ(Run(book), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "somedir"));
}

class BookmarkTest : public ReaderOutputTest {
 protected:
  BookmarkTest() {
    bookmarks_ = 1;
    book_ =
        Compile({Numbered(100, "one"), Numbered(100, "two"), Numbered(100, "three")}, Settings());
  }
  int Stored(int chapter) { return ReadBookmarkFile(dir_ / "book.BMK").Get(chapter); }
  std::string book_;
  // The user's state directory, where a store goes that the current directory cannot take.
  testing::TempDir state_;
  testing::EnvScope xdg_{"XDG_STATE_HOME", state_.path().c_str()};
};

TEST_F(BookmarkTest, LeavingAChapterStoresItsTopAndReopeningOffersToResume) {
  pc_.Type("<Down><Down><Enter>g40<Enter>q<Esc>");  // chapter 3, top line 40
  EXPECT_EQ(Run(book_), 0);
  std::string file = testing::ReadAll(dir_ / "book.BMK");
  ASSERT_EQ(file.size(), 500u);
  EXPECT_EQ(file.substr(4, 2), std::string("\x28\x00", 2)) << "entry 3 at bytes 4 and 5";
  EXPECT_EQ(file.substr(0, 4), std::string(4, '\0'));

  pc_.Type("<Down><Down><Enter>");  // the question waits for Y or N; other keys are ignored
  EXPECT_THROW(Run(book_), platform::ScriptExhausted);
  EXPECT_EQ(pc_.console().Presented().Text(11, 14, 66),
            "You have already started this Chapter. Resume (y/n) ?");
  EXPECT_EQ(pc_.console().Presented().Attr(14, 11), 0x1E);
  EXPECT_EQ(pc_.console().Presented().Char(12, 10), 0xC9);
  while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();

  pc_.Type("<Down><Down><Enter>x<LeftButton>y");  // ignored, ignored, yes
  pc_.Type("q<Esc>");
  EXPECT_EQ(Run(book_), 0);
  EXPECT_EQ(Stored(3), 40) << "resumed at 40 and left there";

  pc_.Type("<Down><Down><Enter>n<Down>q<Esc>");  // no: from line 1, one line down
  EXPECT_EQ(Run(book_), 0);
  EXPECT_EQ(Stored(3), 2);
}

TEST_F(BookmarkTest, YesShowsTheStoredLineAtTheTop) {
  BookmarkTable table;
  table.Set(2, 40);
  WriteBookmarkFile(dir_ / "book.BMK", table);
  pc_.Type("<Down><Enter>y");
  EXPECT_THROW(Run(book_), platform::ScriptExhausted);
  EXPECT_EQ(Shown(1).substr(0, 6), "two 40");
  EXPECT_EQ(Shown(25).substr(0, 12), " Top= 40/100");
}

TEST_F(BookmarkTest, EscapeAnswersTheResumeQuestionNo) {
  BookmarkTable table;
  table.Set(2, 40);
  WriteBookmarkFile(dir_ / "book.BMK", table);
  pc_.Type("<Down><Enter><Esc>");
  EXPECT_THROW(Run(book_), platform::ScriptExhausted);
  EXPECT_EQ(Shown(1).substr(0, 6), "two 1 ");
  EXPECT_EQ(Shown(25).substr(0, 12), " Top= 1/100 ");
}

TEST_F(BookmarkTest, LeavingForTheNextChapterStoresTheTopOfTheOneLeft) {
  pc_.Type("<Enter>g40<Enter>]g7<Enter>q<Esc>");
  EXPECT_EQ(Run(book_), 0);
  EXPECT_EQ(Stored(1), 40);
  EXPECT_EQ(Stored(2), 7);
}

TEST_F(BookmarkTest, StoredTopsThatAskNothing) {
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"top line 1", SerialiseBookmarks([] {
         BookmarkTable t;
         t.Set(1, 1);
         return t;
       }())},
      {"beyond the chapter's 100 lines", SerialiseBookmarks([] {
         BookmarkTable t;
         t.Set(1, 700);
         return t;
       }())},
      {"a file of the wrong size", std::string(10, '\x05')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("book.BMK", c.file);
    pc_.Type("<Enter>");  // chapter 1: straight to its first line
    EXPECT_THROW(Run(book_), platform::ScriptExhausted);
    EXPECT_EQ(Shown(1).substr(0, 5), "one 1");
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
  }
  pc_.Type("<Enter>q<Esc>");
  EXPECT_EQ(Run(book_), 0);
  EXPECT_EQ(testing::ReadAll(dir_ / "book.BMK").size(), 500u)
      << "the damaged file is rewritten whole";
  EXPECT_EQ(Stored(1), 1);
}

// A bookmark file that cannot be read, or a store that cannot be written: the book is read
// all the same, the first store that fails says so once, and no file is changed or left.
TEST_F(BookmarkTest, AFileThatCannotBeReadOrWrittenIsToldOnceAndReadingGoesOn) {
  struct Case {
    const char* what;
    std::function<void()> make;
    rlim_t file_size_limit;   // RLIM_INFINITY: none
    bool holds_keep = false;  // book.BMK is a directory holding the file "keep"
  };
  const Case cases[] = {
      {"book.BMK is a directory", [&] { std::filesystem::create_directory(dir_ / "book.BMK"); },
       RLIM_INFINITY},
      {"a directory, with a file in it",
       [&] {
         std::filesystem::create_directory(dir_ / "book.BMK");
         dir_.Write("book.BMK/keep", "kept");
       },
       RLIM_INFINITY, true},
      {"the store runs into a file-size limit", [] {}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "book.BMK");
    c.make();
    const std::vector<std::string> names = dir_.Names();
    // Chapter 1 and back (the store fails: the message, closed by x), chapter 2 and back (it
    // fails again, silently), and out.
    pc_.Type(std::string("<Enter>g40<Enter>q") + testing::kSnap + "x<Down><Enter>g30<Enter>q<Esc>");
    int code;
    {
      rlimit saved{};
      getrlimit(RLIMIT_FSIZE, &saved);
      const sighandler_t old_handler = signal(SIGXFSZ, SIG_IGN);
      rlimit lowered = saved;
      lowered.rlim_cur = c.file_size_limit;
      setrlimit(RLIMIT_FSIZE, &lowered);
      code = Run(book_);
      setrlimit(RLIMIT_FSIZE, &saved);
      signal(SIGXFSZ, old_handler);
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(pc_.console().Pending(), 0u) << "one message only";
    ASSERT_EQ(pc_.console().snaps.size(), 1u);
    EXPECT_NE(pc_.console().snaps[0].Text(19).find("Bookmarks cannot be saved in book.BMK."),
              std::string::npos)
        << testing::DumpUtf8(pc_.console().snaps[0]);
    EXPECT_EQ(dir_.Names(), names) << "no file made or left";
    if (c.holds_keep) {
      EXPECT_EQ(testing::ReadAll(dir_ / "book.BMK/keep"), "kept");
    }
    pc_.console().snaps.clear();
  }
}

// Another copy of the book, read in the same directory, leaves chapter 2 while this one reads
// chapter 1 (at the printer test, here); this copy leaving chapter 1 keeps that bookmark, and
// the one both found at start-up.
TEST_F(BookmarkTest, TwoCopiesInOneDirectoryKeepEachOthersBookmarks) {
  allow_print_ = 1;
  book_ = Compile({Numbered(100, "one"), Numbered(100, "two"), Numbered(100, "three")}, Settings());
  BookmarkTable before;
  before.Set(3, 12);
  WriteBookmarkFile(dir_ / "book.BMK", before);
  printer_.on_ready = [&] { StoreBookmark(dir_ / "book.BMK", 2, 30); };
  pc_.Type("<Enter>g40<Enter>pq<Esc>");
  EXPECT_EQ(Run(book_), 0);
  EXPECT_EQ(Stored(1), 40);
  EXPECT_EQ(Stored(2), 30) << "the other copy's store";
  EXPECT_EQ(Stored(3), 12);
}

// Ended by SIGTERM (the break flag a signal raises) or by the terminal going away (SIGHUP)
// while a chapter is read: the top line is stored on the way out, and a store that fails then
// says nothing (the program ends at once; after a hang-up there is no terminal to say it on).
TEST_F(BookmarkTest, AnEndBySignalStoresTheTopLineQuietly) {
  allow_print_ = 1;
  book_ = Compile({Numbered(100, "one"), Numbered(100, "two"), Numbered(100, "three")}, Settings());
  struct Case {
    const char* what;
    std::function<void()> signal;
  } cases[] = {
      {"SIGTERM", [] { platform::RaiseBreakFlag(); }},
      {"SIGHUP", []() { throw platform::TerminalLost(); }},
  };
  for (const Case& c : cases) {
    for (bool store_fails : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (store_fails ? ", the store failing" : ""));
      std::filesystem::remove_all(dir_ / "book.BMK");
      if (store_fails) std::filesystem::create_directory(dir_ / "book.BMK");
      printer_.on_ready = c.signal;
      pc_.Type("<Enter>g40<Enter>p");
      EXPECT_EQ(Run(book_), 1);
      platform::ClearSignalFlags();
      EXPECT_EQ(pc_.console().Presented().Text(19).find("Bookmarks cannot"), std::string::npos);
      if (!store_fails) {
        EXPECT_EQ(Stored(1), 40);
      }
      while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
    }
  }
  std::filesystem::remove_all(dir_ / "book.BMK");

  // The end comes at the resume question: the chapter's bookmark stays as it was.
  BookmarkTable table;
  table.Set(3, 40);
  WriteBookmarkFile(dir_ / "book.BMK", table);
  printer_.on_ready = nullptr;
  pc_.Type("<Down><Down><Enter>");
  EXPECT_THROW(Run(book_), platform::ScriptExhausted);
  ASSERT_NE(Shown(11).find("Resume (y/n) ?"), std::string::npos);
  while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
  platform::RaiseBreakFlag();
  EXPECT_EQ(Run(book_, std::string("3")), 1);
  platform::ClearSignalFlags();
  EXPECT_EQ(Stored(3), 40);
}

// A current directory that takes no file (read-only here; /proc, a CD): the bookmarks go to
// the user's state directory, made for the user alone, and are found there next time. Root
// writes anywhere, so the reader runs as nobody.
TEST_F(BookmarkTest, ADirectoryThatTakesNoFileKeepsTheBookmarksInTheStateDirectory) {
  const std::string state = state_ / "xdg";  // not there yet
  ::chmod(state_.path().c_str(), 0777);
  ::chmod(dir_.path().c_str(), 0555);
  testing::AsOrdinaryUser([&] {
    testing::EnvScope xdg("XDG_STATE_HOME", state.c_str());
    pc_.Type("<Enter>g40<Enter>q<Down><Enter>g30<Enter>q<Esc>");
    EXPECT_EQ(Run(book_), 0);
    EXPECT_EQ(pc_.console().Pending(), 0u);
    pc_.Type("<Enter>y");  // chapter 1 again, next start: resumed
    EXPECT_THROW(Run(book_), platform::ScriptExhausted);
    EXPECT_EQ(Shown(1).substr(0, 6), "one 40");
  });
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_FALSE(platform::FileExists(dir_ / "book.BMK"));
  const BookmarkTable kept = ReadBookmarkFile(state + "/tomewise/book.BMK");
  EXPECT_EQ(kept.Get(1), 40);
  EXPECT_EQ(kept.Get(2), 30);
  for (const std::string& made : {state, state + "/tomewise"}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
  }
}

// Where the state directory fails too, the first store that fails says so, once, and naming
// the last place tried; reading goes on.
TEST_F(BookmarkTest, AStoreThatFailsEverywhereIsToldOnce) {
  std::filesystem::create_directory(state_ / "closed");
  ::chmod((state_ / "closed").c_str(), 0555);
  ::chmod(state_.path().c_str(), 0755);
  ::chmod(dir_.path().c_str(), 0555);
  struct Case {
    const char* what;
    std::optional<std::string> xdg, home;  // none: unset
    const char* told;
  } cases[] = {
      {"the state directory cannot be made", state_ / "closed/xdg", std::nullopt,
       "closed/xdg/tomewise/book.BMK."},
      {"no state directory", std::nullopt, std::nullopt, "Bookmarks cannot be saved in book.BMK."},
  };
  testing::AsOrdinaryUser([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      testing::EnvScope xdg("XDG_STATE_HOME", c.xdg ? c.xdg->c_str() : nullptr);
      testing::EnvScope home("HOME", c.home ? c.home->c_str() : nullptr);
      pc_.Type(std::string("<Enter>g40<Enter>q") + testing::kSnap +
               "x<Down><Enter>g30<Enter>q<Esc>");
      EXPECT_EQ(Run(book_), 0);
      EXPECT_EQ(pc_.console().Pending(), 0u) << "one message only";
      ASSERT_EQ(pc_.console().snaps.size(), 1u);
      EXPECT_NE(pc_.console().snaps[0].Text(19).find(c.told), std::string::npos)
          << testing::DumpUtf8(pc_.console().snaps[0]);
      pc_.console().snaps.clear();
    }
  });
  ::chmod(dir_.path().c_str(), 0755);
  EXPECT_FALSE(platform::FileExists(dir_ / "book.BMK"));
}

TEST_F(BookmarkTest, TheBookmarkFileIsInTheCurrentDirectoryNotBesideTheBook) {
  std::filesystem::create_directory(dir_ / "shelf");
  std::filesystem::rename(book_, dir_ / "shelf/LAMP.EXE");
  pc_.Type("<Enter><Down>q<Esc>");
  EXPECT_EQ(Run(dir_ / "shelf/LAMP.EXE"), 0);
  EXPECT_EQ(ReadBookmarkFile(dir_ / "LAMP.BMK").Get(1), 2);
  EXPECT_FALSE(platform::FileExists(dir_ / "shelf/LAMP.BMK"));
}

}  // namespace
}  // namespace tw::reader

namespace tw::reader {
namespace {

// Books with a compiled hypertext file made from a source by the hypertext compiler.
class ReaderHypertextTest : public ReaderTest {
 protected:
  // Compiles the source into book.HYP (text boxes yellow on blue) and books the chapters with it.
  std::string CompileWithHypertext(const std::vector<std::string>& texts, const std::string& source,
                                   book::BookSettings settings = {}) {
    dir_.Write("book.HYS", source);
    hypertext::Result compiled = hypertext::CompileHypertext(dir_ / "book.HYS", 14, 1);
    EXPECT_TRUE(compiled.ok()) << compiled.error;
    hypertext_ = dir_ / "book.HYP";
    return Compile(texts, std::move(settings));
  }
};

const char kDefinitions[] =
    "lamp\r\n The lamp burns oil.\r\n Trim it nightly.\r\n\r\n"
    "ALMANAC\r\n Tides and times.\r\n\r\n"
    "almanac\r\n The later almanac.\r\n\r\n"
    "keeper's mark\r\n #Ztouch,marked\r\n\r\n"
    "storm\r\n #Dtouch\r\n\r\n";

TEST_F(ReaderHypertextTest, OneButtonOpensItsBoxAtOnce) {
  std::string book = CompileWithHypertext({"The |lamp| is lit.\r\n"}, kDefinitions);
  pc_.Type("h");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  // Two lines, the longest 20 characters with its space: width 21, columns 28-52, rows 11-14.
  EXPECT_EQ(pc_.Char(28, 11), 0xC9);
  EXPECT_EQ(pc_.Char(52, 14), 0xBC);
  EXPECT_EQ(pc_.Row(12, 30, 49), " The lamp burns oil.");
  EXPECT_EQ(pc_.Row(13, 30, 46), " Trim it nightly.");
  EXPECT_EQ(pc_.Attr(31, 12), 0x1E) << "the file's text colours";
}

TEST_F(ReaderHypertextTest, EscapeFromTheBoxLeavesTheChapterAsItWas) {
  std::string book = CompileWithHypertext({"The |lamp| is lit.\r\n"}, kDefinitions);
  EXPECT_THROW(Run(book), platform::ScriptExhausted);  // the chapter, waiting for a key
  const platform::VideoMemory before = pc_.console().Presented();
  pc_.Type("h<Esc>");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_TRUE(pc_.console().Presented() == before);
}

TEST_F(ReaderHypertextTest, LookupFoldsLettersAndTheLaterDefinitionWins) {
  std::string book = CompileWithHypertext({"See the |Almanac| here.\r\n"}, kDefinitions);
  pc_.Type("h");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_NE(pc_.Dump().find("The later almanac."), std::string::npos) << pc_.Dump();
}

TEST_F(ReaderHypertextTest, AWordWithoutADefinitionIsSaidSo) {
  std::string book = CompileWithHypertext({"A |beacon| far off.\r\n"}, kDefinitions);
  pc_.Type("h");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_NE(pc_.Row(19).find("That word is not defined."), std::string::npos);
}

TEST_F(ReaderHypertextTest, SeveralButtonsOfferTheirWordsOnce) {
  std::string book = CompileWithHypertext(
      {"The |lamp| is lit.\r\nAn |almanac| lies open.\r\nThe |lamp| again.\r\n"}, kDefinitions);
  pc_.Type("h");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  std::string dump = pc_.Dump();
  EXPECT_NE(dump.find("lamp "), std::string::npos) << dump;
  EXPECT_NE(dump.find("almanac "), std::string::npos) << dump;
  EXPECT_EQ(toolkit::WindowCount(), 1) << "one list";
  while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
  // The second word, its box, back to the list with that word still lit, then out.
  pc_.Type("h<Down><Enter>x");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_EQ(pc_.console().Pending(), 0u);
  EXPECT_EQ(toolkit::WindowCount(), 1) << "the list again";
}

TEST_F(ReaderHypertextTest, CommandDefinitionsRunTheirLinesAsPrograms) {
  struct Case {
    const char* what;
    const char* chapter;
    const char* made;  // the file the command makes
  } cases[] = {
      {"#Z with a comma runs the program and its parameter", "the |keeper's mark|\r\n", "marked"},
      {"any letter runs its text as a program", "a |storm| came\r\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string book = CompileWithHypertext({c.chapter}, kDefinitions);
    pc_.Type("hq");
    EXPECT_EQ(Run(book), 0);
    if (c.made != nullptr) {
      EXPECT_TRUE(platform::FileExists(dir_ / c.made));
    }
    EXPECT_GE(pc_.console().suspends(), 1) << "a program was run";
  }
}

TEST_F(ReaderHypertextTest, ADamagedHypertextBlockIsReportedAtTheKey) {
  std::string book = CompileWithHypertext({"The |lamp| is lit.\r\n"}, kDefinitions);
  // The index offset of the block (at 21 within it) pointed far past the end of the book.
  book::BookIndexResult index = book::LoadBookIndex(book, kFakeReaderSize);
  ASSERT_TRUE(index.ok());
  std::string bytes = testing::ReadAll(book);
  bytes = bytes.substr(0, bytes.size() - book::kSelfCheckTrailerSize);
  bytes.replace(index.index.hypertext_offset + 21, 4, "\x7F\x7F\x7F\x7F");
  dir_.Write("book.exe", book::Sealed(bytes));
  pc_.Type("h");
  EXPECT_THROW(Run(book), platform::ScriptExhausted);
  EXPECT_NE(pc_.Row(19).find("is not a Hypertext file."), std::string::npos) << pc_.Row(19);
}

}  // namespace
}  // namespace tw::reader
