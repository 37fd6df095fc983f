#include "reader/reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "book/self_check_trailer.h"
#include "compiler/book_writer.h"
#include "platform/files.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"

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
    book::ChapterEntry e;
    e.menu_pick = pick;
    e.text_foreground = 14;
    e.text_background = 1;
    e.text_bold_color = 15;
    e.info_bar_foreground = 0;
    e.info_bar_background = 7;
    return e;
  }
  book::BookSettings Settings() {
    book::BookSettings s;
    s.title_line1 = "The Lighthouse Keeper's Almanac";
    s.screen_foreground = 7;
    s.screen_background = 1;
    s.screen_fill_char = 176;
    s.title_box_type = 2;
    s.title_border_foreground = 15;
    s.title_border_background = 1;
    s.title_foreground = 14;
    s.title_background = 1;
    s.instructions_foreground = 0;
    s.instructions_background = 7;
    s.menu_box_type = 2;
    s.menu_border_foreground = 15;
    s.menu_border_background = 1;
    s.menu_normal_foreground = 0;
    s.menu_normal_background = 3;
    s.menu_hilite_foreground = 15;
    s.menu_hilite_background = 4;
    s.menu_hot_key_color = 15;
    return s;
  }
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
    compiler::CompileBook(req, compiler::ReaderSource{dir_ / "reader.bin", 0, kFakeReaderSize});
    return req.output_name;
  }
  int Run(const std::string& book, std::optional<std::string> parameter = std::nullopt) {
    return pc_.Run([&] { return RunReader(ReaderOptions{book, kFakeReaderSize, std::move(parameter)}); });
  }
  std::string Shown(int row) { return pc_.console().Presented().Text(row); }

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
      EXPECT_EQ(shown.Text(1).substr(0, 10), std::string(c.parameter) == "2" ? "beta text " : "gamma text")
          << c.parameter;
    }
  }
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
  EXPECT_NE(pc_.Row(25).find(" \x18\x19 to scroll.  Enter to Choose.  Esc to Quit. "), std::string::npos);
}

TEST_F(ReaderTest, TitleLayouts) {
  struct Case {
    int type, justify, titles;  // titles: 1 one line, 3 lines one and three
    int x1, x2, y2;
  } cases[] = {
      {2, 0, 1, 28, 51, 3}, {2, 1, 1, 2, 25, 3}, {2, 2, 1, 56, 79, 3}, {2, 3, 1, 1, 80, 3},
      {7, 1, 1, 2, 25, 3},  {7, 2, 1, 55, 78, 3}, {7, 3, 1, 1, 78, 3}, {1, 0, 3, 28, 51, 5},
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

}  // namespace
}  // namespace tw::reader
