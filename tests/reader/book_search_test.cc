#include "reader/book_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/book_writer.h"
#include "support/temp_dir.h"

namespace tw::reader {
namespace {

// The cut to 80 characters comes before the backquotes go: 2 backquotes and 78 x make up the 80,
// so 78 are shown. In a tilde line the lost tilde is made up for by a blank before the last blank,
// or in front when there is none, so the length stays: 18 characters in and out for the first
// tilde case.
TEST(VisibleText, TheCharactersARowShows) {
  struct Case {
    const char* what;
    std::string line, shown;
  } cases[] = {
      {"plain text", "a plain line", "a plain line"},
      {"backquotes are not shown", "one `two` three", "one two three"},
      {"a button's bars are blanks", "See |lamps| now", "See  lamps  now"},
      {"bars 31 apart: the first is a blank, the second a bar",
       "a |" + std::string(30, 'z') + "| b", "a  " + std::string(30, 'z') + "| b"},
      {"a lone bar is a blank", "lone | bar", "lone   bar"},
      {"a third bar stays", "|a| b | c", " a  b | c"},
      {"a tilde line: the tilde goes, a blank before the last blank", "a ~tilde line here",
       "a tilde line  here"},
      {"a tilde line keeps its marks", "`x` ~|y|", "`x`  |y|"},
      {"a tilde line without blanks", "ab~c", " abc"},
      {"the row holds the first 80 characters, less the backquotes",
       "``" + std::string(79, 'x') + "y", std::string(78, 'x')},
      {"an empty line", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VisibleText(c.line), c.shown) << c.what;
  }
}

// Columns refer to the visible row, not the stored line: in the line with three lamps the
// backquotes are gone and the bar is a blank, so the hits are at 1, 7 and 17. The search goes on
// behind a hit, which gives 1 and 3 for aa in aaaaa.
TEST(HitColumns, WhereTheTextIsSeen) {
  struct Case {
    const char* what;
    std::string line, text;
    std::vector<int> columns;
  } cases[] = {
      {"a backquote inside the phrase", "The brass `collar` had a bell", "brass collar had", {5}},
      {"a backquote between two words of it", "the brass` collar had", "brass collar had", {5}},
      {"in a button", "See |lamps| now", "lamps", {6}},
      {"a button's bars are blanks", "See |lamps| now", "see  lamps", {1}},
      {"every hit on a line", "lamp, `lamp` and |lamp|", "lamp", {1, 7, 17}},
      {"letters in either case", "The LAMP, the Lamp", "lamp", {5, 15}},
      {"the text in capitals", "the lamp", "LAMP", {5}},
      {"only a-z are folded", "caf\x82 CAF\x90", "caf\x82", {1}},
      {"hits do not overlap", "aaaaa", "aa", {1, 3}},
      {"no hit", "the lamp", "lantern", {}},
      {"an empty text is found nowhere", "the lamp", "", {}},
      {"a backquote is no character of the line", "a `b` c", "`b", {}},
      {"on a tilde line, where it is seen", "a ~tilde line here", "line  here", {9}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HitColumns(VisibleText(c.line), c.text), c.columns) << c.what;
  }
}

TEST(SearchChapterLines, EveryLineInOrder) {
  auto lines = std::make_unique<book::ChapterLines>();
  const char* text[] = {"a lamp", "none", "`Lamp` lamp", "", "|lamp| x"};
  for (int i = 0; i < 5; ++i) lines->line[i].Assign(text[i]);
  // This sixth line lies beyond the count of 5 passed below, so it must give no hit although it
  // holds the text.
  lines->line[5].Assign("lamp past the last line");
  std::vector<BookHit> hits;
  SearchChapterLines(*lines, 5, "LAMP", 7, hits);
  EXPECT_EQ(hits, (std::vector<BookHit>{{7, 3, 1}, {7, 1, 3}, {7, 6, 3}, {7, 2, 5}}));
}

constexpr size_t kFakeReaderSize = 1000;

// Books made by the real writer with a stand-in for the reader at their head.
class SearchBookTest : public ::testing::Test {
 protected:
  book::BookIndex Compile(const std::vector<std::string>& texts) {
    dir_.Write("reader.bin", std::string(kFakeReaderSize, 'R'));
    compiler::BookRequest req;
    req.output_name = dir_ / "book.exe";
    for (size_t i = 0; i < texts.size(); ++i) {
      std::string name = "ch" + std::to_string(i + 1) + ".txt";
      dir_.Write(name, texts[i]);
      req.chapter_files.push_back(dir_ / name);
      book::ChapterEntry e;
      e.menu_pick = "Chapter " + std::to_string(i + 1);
      req.chapter_entries.push_back(e);
    }
    compiler::CompileBook(req, compiler::ReaderSource{dir_ / "reader.bin", 0, kFakeReaderSize});
    book::BookIndexResult r = book::LoadBookIndex(req.output_name, kFakeReaderSize);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.index;
  }
  testing::TempDir dir_;
};

TEST_F(SearchBookTest, EveryChapterButCommandChapters) {
  // Chapter 2 opens with a #Z command and is left out although its second line holds the phrase.
  // In chapter 3 the second hit is at column 22, behind the 16 characters of the first phrase and
  // the 5 of the word between them with its blanks.
  book::BookIndex index = Compile({
      "The brass `collar` had\r\na bell\r\n",
      "#Zviewsnap brass.snp\r\nbrass collar had\r\n",
      "nothing\r\nnothing\r\nBRASS COLLAR HAD and brass collar had\r\n",
  });
  BookChapters chapters(dir_ / "book.exe", index);
  EXPECT_EQ(SearchBook(chapters, "brass collar had"),
            (std::vector<BookHit>{{1, 5, 1}, {3, 1, 3}, {3, 22, 3}}));
  EXPECT_TRUE(SearchBook(chapters, "lantern").empty());
  EXPECT_TRUE(SearchBook(chapters, "").empty());
  // The last chapter unpacked is kept, and any other is read again.
  EXPECT_EQ(chapters.Decode(3), 3);
  EXPECT_EQ(chapters.lines().line[2].view(), "BRASS COLLAR HAD and brass collar had");
  // Decode returns the chapter's number of lines and refills what lines() gives, so chapter 3's
  // text has to be checked before this call.
  EXPECT_EQ(chapters.Decode(1), 2);
  EXPECT_EQ(chapters.lines().line[0].view(), "The brass `collar` had");
}

TEST_F(SearchBookTest, ABookOfOneChapter) {
  book::BookIndex index = Compile({"one lamp\r\ntwo lamps\r\n"});
  BookChapters chapters(dir_ / "book.exe", index);
  // The text is also found inside a longer word: lamps gives a hit at column 5.
  EXPECT_EQ(SearchBook(chapters, "lamp"), (std::vector<BookHit>{{1, 5, 1}, {1, 5, 2}}));
}

}  // namespace
}  // namespace tw::reader
