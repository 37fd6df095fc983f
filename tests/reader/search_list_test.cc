// The whole-book search of the reader on a headless screen: the list of hits from the chapter
// menu and from a chapter, the chapter opened at a hit, and a search without a hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/book_writer.h"
#include "platform/colours.h"
#include "reader/browser.h"
#include "reader/reader.h"
#include "support/headless_pc.h"
#include "support/sample_records.h"
#include "support/snapping_console.h"
#include "support/temp_dir.h"

namespace tw::reader {
namespace {

using platform::colours::kYellowOnRed;
using testing::kSnap;

constexpr size_t kFakeReaderSize = 3000;

class SearchListTest : public ::testing::Test {
 protected:
  SearchListTest() : dir_(true) { dir_.Write("reader.bin", std::string(kFakeReaderSize, 'R')); }

  // Chapters of the texts with the sample colours (text yellow on blue, bar black on light
  // grey); the book's settings are the sample's when it has several chapters.
  std::string Compile(const std::vector<std::string>& texts) {
    compiler::BookRequest req;
    req.output_name = dir_ / "book.exe";
    for (size_t i = 0; i < texts.size(); ++i) {
      std::string name = "ch" + std::to_string(i + 1) + ".txt";
      dir_.Write(name, texts[i]);
      req.chapter_files.push_back(dir_ / name);
      req.chapter_entries.push_back(testing::SampleChapterEntry("Chapter " + std::to_string(i + 1),
                                                                0, 0, {14, 1, 15, 0, 7, 0, 7}));
    }
    if (texts.size() > 1) req.settings = testing::SampleBookSettings();
    compiler::CompileBook(req, compiler::ReaderSource{dir_ / "reader.bin", 0, kFakeReaderSize});
    return req.output_name;
  }
  void Run(const std::string& book, const std::string& keys) {
    pc_.Type(keys);
    EXPECT_EQ(pc_.Run([&] { return RunReader(ReaderOptions{book, kFakeReaderSize, {}}); }), 0);
    EXPECT_EQ(pc_.console().Pending(), 0u);
  }
  const platform::VideoMemory& Snap(size_t i) {
    EXPECT_LT(i, pc_.console().snaps.size());
    static const platform::VideoMemory none;
    return i < pc_.console().snaps.size() ? pc_.console().snaps[i] : none;
  }
  // A hundred numbered lines with texts on some of them (from 1).
  static std::string Numbered(const std::vector<std::pair<int, std::string>>& texts) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 100; ++i) lines.push_back("line " + std::to_string(i));
    for (const auto& [k, text] : texts) lines[static_cast<size_t>(k - 1)] = text;
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
  }

  testing::TempDir dir_;
  testing::HeadlessPc pc_;
};

TEST_F(SearchListTest, FromTheMenuToAChapterAndBack) {
  std::string book = Compile({
      "The brass `collar` had a bell\r\nnothing\r\n",
      Numbered({{30, "a brass collar had and |BRASS COLLAR HAD|"}, {40, "brass collar had"}}),
      "#Zviewsnap brass.snp brass collar had\r\n",
  });
  const std::string text = "brass collar had";
  Run(book, "/" + text + "<Enter>" + kSnap + "<Down><Down>" + kSnap + "<Enter>" + kSnap + "n" +
                kSnap + "/" + kSnap + "<Enter>" + kSnap + "<Esc>" + kSnap + "q" + kSnap + "<Esc>");
  ASSERT_EQ(pc_.console().snaps.size(), 8u);

  // The list: two rows a hit, the first hit lit (the menu's highlight colours).
  const platform::VideoMemory& list = Snap(0);
  EXPECT_EQ(list.Text(1, 1, 13), "\x10  Chapter 1 ") << testing::DumpUtf8(list);
  EXPECT_EQ(list.Text(1, 71, 80), "  line 1 \x11");
  EXPECT_EQ(list.Attr(4, 1), 0x4F);
  EXPECT_EQ(list.Text(2, 1, 30), "The brass collar had a bell   ");
  EXPECT_EQ(list.Attr(5, 2), kYellowOnRed);
  EXPECT_EQ(list.Attr(20, 2), kYellowOnRed);
  EXPECT_EQ(list.Attr(21, 2), 0x30) << "the line in the menu's item colours";
  EXPECT_EQ(list.Text(3, 1, 13), "   Chapter 2 ");
  EXPECT_EQ(list.Text(3, 70, 80), "  line 30  ");
  EXPECT_EQ(list.Attr(4, 3), 0x3F) << "an unlit hit's chapter in the hot letters' colour";
  // Line 30 has two hits, one in a button: each is in the list, marked there, and the other
  // marked beside it.
  EXPECT_EQ(list.Text(4, 1, 41), "a brass collar had and  BRASS COLLAR HAD ");
  EXPECT_EQ(list.Attr(3, 4), kYellowOnRed);
  EXPECT_EQ(list.Attr(25, 4), OtherHitAttr(3));
  EXPECT_EQ(list.Text(5), list.Text(3));
  EXPECT_EQ(list.Attr(3, 6), OtherHitAttr(3));
  EXPECT_EQ(list.Attr(25, 6), kYellowOnRed);
  EXPECT_EQ(list.Text(7, 72, 78), "line 40");
  EXPECT_EQ(list.Text(9), std::string(80, ' ')) << "the command chapter is not searched";
  EXPECT_EQ(list.Text(25, 1, 31), " hit 1 of 4  \"brass collar had\"");
  EXPECT_EQ(list.Attr(1, 25), 0x1F);

  EXPECT_EQ(Snap(1).Text(5, 1, 12), "\x10  Chapter 2");
  EXPECT_EQ(Snap(1).Text(25, 1, 11), " hit 3 of 4");

  // Enter opens the chapter with the hit's line on top, the hit yellow on red (over the
  // button's colours), the other hit marked, and its number on the bar.
  const platform::VideoMemory& chapter = Snap(2);
  EXPECT_EQ(chapter.Text(1, 1, 41), "a brass collar had and  BRASS COLLAR HAD ")
      << testing::DumpUtf8(chapter);
  EXPECT_EQ(chapter.Text(24, 1, 8), "line 53 ");
  for (int col = 25; col <= 40; ++col) EXPECT_EQ(chapter.Attr(col, 1), kYellowOnRed) << col;
  EXPECT_EQ(chapter.Attr(24, 1), 0x70) << "the button's blank";
  EXPECT_EQ(chapter.Attr(3, 1), OtherHitAttr(1));
  EXPECT_EQ(chapter.Text(25, 1, 25), " Top= 30/100 hit 2 of 3  ");

  // The searched text is the chapter's Find text: N finds the next line.
  EXPECT_EQ(Snap(3).Text(1, 1, 16), text);
  EXPECT_EQ(Snap(3).Attr(1, 1), kYellowOnRed);
  EXPECT_EQ(Snap(3).Text(25, 1, 25), " Top= 40/100 hit 3 of 3  ");

  // / again offers the text, and Enter shows the list where it was left.
  EXPECT_EQ(Snap(4).Text(25, 1, 40), "Search : brass collar had               ");
  EXPECT_EQ(Snap(5).Text(5, 1, 12), "\x10  Chapter 2");
  EXPECT_EQ(Snap(5).Text(25, 1, 11), " hit 3 of 4");
  // Escape returns to the chapter as it was; Q to the menu.
  EXPECT_EQ(Snap(6), Snap(3));
  EXPECT_NE(Snap(7).Text(2).find("The Lighthouse Keeper's Almanac"), std::string::npos);
}

TEST_F(SearchListTest, FromAChapterOfABookOfOne) {
  std::string book = Compile({Numbered({{5, "the `lamp` room"}, {60, "a lamp, a lamp"}})});
  Run(book, "<PgDn>/lamp<Enter>" + std::string(kSnap) + "<Esc>" + kSnap + "/<Enter><End>" + kSnap +
                "<Enter>" + kSnap + "q");
  ASSERT_EQ(pc_.console().snaps.size(), 4u);
  const platform::VideoMemory& list = Snap(0);
  EXPECT_EQ(list.Text(1, 1, 12), "\x10  Chapter 1") << testing::DumpUtf8(list);
  EXPECT_EQ(list.Text(2, 1, 13), "the lamp room");
  EXPECT_EQ(list.Text(3, 72, 78), "line 60");
  EXPECT_EQ(list.Text(5, 72, 78), "line 60");
  // A book of one chapter has no menu: the list takes the pick list's own colours.
  EXPECT_EQ(list.Attr(4, 1), platform::MakeAttr(15, 4));
  EXPECT_EQ(list.Attr(1, 2), platform::MakeAttr(7, 1));
  // Escape: the chapter as it was.
  EXPECT_EQ(Snap(1).Text(1, 1, 8), "line 25 ");
  EXPECT_EQ(Snap(1).Text(25, 1, 13), " Top= 25/100 ");
  // End lights the last hit; Enter opens it.
  EXPECT_EQ(Snap(2).Text(5, 1, 12), "\x10  Chapter 1");
  EXPECT_EQ(Snap(2).Text(25, 1, 11), " hit 3 of 3");
  EXPECT_EQ(Snap(3).Text(1, 1, 14), "a lamp, a lamp");
  EXPECT_EQ(Snap(3).Attr(11, 1), kYellowOnRed);
  EXPECT_EQ(Snap(3).Attr(3, 1), OtherHitAttr(1));
  EXPECT_EQ(Snap(3).Text(25, 1, 24), " Top= 60/100 hit 3 of 3 ");
}

TEST_F(SearchListTest, PatternNotFound) {
  std::string book = Compile({"alpha lamp\r\n", "beta\r\n"});
  // From the menu, and from the list: the message, then the screen it was asked on.
  Run(book, "/lantern<Enter>" + std::string(kSnap) + "x" + kSnap + "/lamp<Enter>/<BS><BS>" +
                "xx<Enter>" + kSnap + "x" + kSnap + "<Esc><Esc>");
  ASSERT_EQ(pc_.console().snaps.size(), 4u);
  EXPECT_NE(Snap(0).Text(19).find("Pattern not found"), std::string::npos)
      << testing::DumpUtf8(Snap(0));
  EXPECT_NE(Snap(1).Text(2).find("The Lighthouse Keeper's Almanac"), std::string::npos)
      << "back in the menu";
  EXPECT_NE(Snap(2).Text(19).find("Pattern not found"), std::string::npos)
      << testing::DumpUtf8(Snap(2));
  EXPECT_EQ(Snap(3).Text(25, 1, 20), " hit 1 of 1  \"lamp\" ") << "the last search stays";
  EXPECT_EQ(Snap(3).Text(2, 1, 10), "alpha lamp");
}

TEST_F(SearchListTest, EscapeOrNothingTypedSearchesNothing) {
  std::string book = Compile({"alpha lamp\r\n", "beta\r\n"});
  Run(book, "/lamp<Esc>" + std::string(kSnap) + "/<Enter>" + kSnap + "<Esc>");
  ASSERT_EQ(pc_.console().snaps.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(Snap(i).Text(2).find("The Lighthouse Keeper's Almanac"), std::string::npos)
        << testing::DumpUtf8(Snap(i));
  }
}

}  // namespace
}  // namespace tw::reader
