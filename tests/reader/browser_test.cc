#include "reader/browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "compiler/source_checks.h"
#include "platform/keys.h"
#include "platform/terminal_colours.h"
#include "reader/book_search.h"
#include "support/headless_pc.h"
#include "toolkit/screen.h"

namespace tw::reader {
namespace {

class BrowserTest : public ::testing::Test {
 protected:
  void SetLines(const std::vector<std::string>& text) {
    lines_ = std::make_unique<book::ChapterLines>();
    for (size_t i = 0; i < text.size(); ++i) lines_->line[i].Assign(text[i]);
    count_ = static_cast<int>(text.size());
  }
  void Numbered(int n) {
    std::vector<std::string> text;
    for (int i = 1; i <= n; ++i) text.push_back("line " + std::to_string(i));
    SetLines(text);
  }
  Browser Make(bool allow_print = true) {
    values_.allow_print = allow_print;
    return Browser(*lines_, count_, values_, 0);
  }
  // Runs the browser with the keys, then the Q that leaves it.
  void Run(const std::string& keys, bool allow_print = true) {
    pc_.Type(keys + "q");
    values_.allow_print = allow_print;
    BrowseChapter(*lines_, count_, values_, 0);
  }
  std::string Shown(int row, int c1 = 1, int c2 = 80) {
    return pc_.console().Presented().Text(row, c1, c2);
  }
  uint8_t ShownAttr(int col, int row) { return pc_.console().Presented().Attr(col, row); }

  testing::HeadlessPc pc_;
  std::unique_ptr<book::ChapterLines> lines_;
  int count_ = 0;
  WorkingValues values_;
};

TEST_F(BrowserTest, ScrollingKeysOnAHundredLines) {
  Numbered(100);
  struct Case {
    const char* keys;
    int start;
    int want;
  } cases[] = {{"<End>", 1, 77},
               {"<PgDn>", 70, 77},
               {"<Up>", 1, 1},
               {"<Down>", 1, 2},
               {"<PgDn>", 1, 25},
               {"<PgUp>", 10, 1},
               {"<Home>", 50, 1},
               {"<MouseDown>", 5, 6},
               {"<MouseUp>", 5, 4},
               {"x", 5, 5},
               // A pager's keys, which the table above leaves free, and the wheel.
               {"<Space>", 1, 25},
               {"<Space>", 70, 77},
               {"b", 30, 6},
               {"B", 10, 1},
               {"j", 5, 6},
               {"J", 5, 6},
               {"k", 5, 4},
               {"K", 1, 1},
               {"<WheelDown>", 5, 8},
               {"<WheelUp>", 5, 2},
               {"<WheelUp>", 2, 1},
               {"<WheelDown>", 76, 77},
               {"]", 5, 5},
               {"[", 5, 5}};
  for (const auto& c : cases) {
    Browser b = Make();
    b.set_top(c.start);
    for (int k : platform::ParseKeyScript(c.keys)) EXPECT_TRUE(b.HandleKey(k));
    b.Clamp();
    EXPECT_EQ(b.top(), c.want) << c.keys << " from " << c.start;
  }
}

TEST_F(BrowserTest, ShortChapterKeepsTopAtOneAndShowsItsPosition) {
  Numbered(10);
  Run("<PgDn><End>");
  EXPECT_EQ(Shown(1, 1, 6), "line 1");
  EXPECT_EQ(Shown(11), std::string(80, ' ')) << "rows past the chapter are cleared";
  EXPECT_EQ(Shown(25, 7, 11), "1/10 ");
  SetLines({});
  Run("");
  EXPECT_EQ(Shown(25, 7, 9), "1/0");
}

TEST_F(BrowserTest, InfoBarTextsAndModes) {
  Numbered(100);
  Run("<End>");
  EXPECT_EQ(Shown(25, 13, 80), InfoBarText(true, 1).substr(12));
  EXPECT_EQ(Shown(25, 1, 13), " Top= 77/100 ") << "the position stands at column 7";
  EXPECT_EQ(ShownAttr(1, 25), 0x70);
  Run("m");
  EXPECT_EQ(Shown(25, 13, 80), InfoBarText(true, 2).substr(12));
  EXPECT_NE(Shown(25).find("<Alt-P>rint All <Alt-D>isk"), std::string::npos);
  Run("m", false);
  EXPECT_EQ(Shown(25, 13, 80), InfoBarText(false, 1).substr(12))
      << "M keeps the one bar without printing";
  EXPECT_EQ(InfoBarText(false, 2), InfoBarText(false, 1));
  for (bool print : {false, true})
    for (int mode : {1, 2}) EXPECT_EQ(InfoBarText(print, mode).size(), 80u);
}

TEST_F(BrowserTest, BoldMarksAndTildeLines) {
  values_.text_fg = 14;
  values_.text_bg = 1;
  values_.bold = 15;
  SetLines({"one `two` three", "open `bold to the end", "next line", "a ~tilde line here"});
  Run("");
  EXPECT_EQ(Shown(1, 1, 14), "one two three ");
  EXPECT_EQ(ShownAttr(1, 1), 0x1E);
  EXPECT_EQ(ShownAttr(5, 1), 0x1F);
  EXPECT_EQ(ShownAttr(7, 1), 0x1F);
  EXPECT_EQ(ShownAttr(8, 1), 0x1E);
  EXPECT_EQ(Shown(1, 79, 80), "  ") << "columns left by the backquotes are spaces";
  EXPECT_EQ(Shown(2, 1, 21), "open bold to the end ");
  EXPECT_EQ(ShownAttr(20, 2), 0x1F);
  EXPECT_EQ(ShownAttr(1, 3), 0x1E) << "bold never carries over to the next line";
  // The tilde goes; a space goes in before the last space, so the line keeps its length.
  EXPECT_EQ(Shown(4, 1, 19), "a tilde line  here ");
}

TEST_F(BrowserTest, ButtonsAndTheirColours) {
  values_.hyper_fg = 0;
  values_.hyper_bg = 7;
  SetLines(
      {"See |lamps| now", "`b`x |word| y", "a |" + std::string(30, 'z') + "| b", "lone | bar"});
  Browser b = Make();
  b.Redraw();
  EXPECT_EQ(pc_.Row(1, 1, 15), "See  lamps  now");
  for (int c = 5; c <= 11; ++c) EXPECT_EQ(pc_.Attr(c, 1), 0x70) << c;
  EXPECT_EQ(pc_.Attr(4, 1), 0x1E);
  EXPECT_EQ(pc_.Attr(12, 1), 0x1E);
  // Two backquotes before the button move its colour block left with the text.
  EXPECT_EQ(pc_.Row(2, 1, 12), "bx  word  y ");
  EXPECT_EQ(pc_.Attr(4, 2), 0x70);
  EXPECT_EQ(pc_.Attr(3, 2), 0x1E);
  // Bars 31 columns apart: no button; the first bar is a space, the second stays.
  EXPECT_EQ(pc_.Row(3, 1, 36), "a  " + std::string(30, 'z') + "| b");
  EXPECT_EQ(pc_.Attr(3, 3), 0x1E);
  EXPECT_EQ(pc_.Row(4, 1, 10), "lone   bar");
  EXPECT_EQ(b.buttons(), (std::vector<std::string>{"lamps", "word"}));
}

TEST_F(BrowserTest, FindIgnoresCaseShowsTheHitAndFindsNext) {
  SetLines({"nothing here", "the `Lamp` was old", "no", "another lamp", "end"});
  Browser b = Make();
  b.Redraw();
  pc_.Type("LAMP<Enter>");
  EXPECT_TRUE(b.HandleKey('f'));
  b.Redraw();
  // With fewer lines than the page, top stays 1 and the hit is on line 2's row.
  EXPECT_EQ(pc_.Row(2, 5, 8), "Lamp");
  EXPECT_EQ(pc_.Attr(5, 2), 0x4E) << "yellow on red at the screen column, after the backquote";
  EXPECT_EQ(pc_.Attr(9, 2), 0x1E);
  EXPECT_TRUE(b.HandleKey('n'));
  b.Redraw();
  EXPECT_EQ(pc_.Attr(9, 4), 0x4E);
  EXPECT_EQ(pc_.Row(4, 9, 12), "lamp");
  EXPECT_EQ(pc_.Attr(5, 2), OtherHitAttr(1)) << "the old hit is one of the others on the screen";
  EXPECT_TRUE(b.HandleKey('n'));  // after the last hit nothing changes
  b.Redraw();
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 80; ++c) ASSERT_NE(pc_.Attr(c, r), 0x4E) << c << "," << r;
}

TEST_F(BrowserTest, FindMovesTopInALongChapter) {
  Numbered(100);
  lines_->line[59].Assign("the keeper's log");
  Browser b = Make();
  b.Redraw();
  pc_.Type("keeper<Enter>");
  b.HandleKey('f');
  b.Redraw();
  EXPECT_EQ(b.top(), 60);
  EXPECT_EQ(pc_.Attr(5, 1), 0x4E);
  pc_.Type("zzz<Enter>");
  b.HandleKey('f');
  b.Redraw();
  EXPECT_EQ(b.top(), 60) << "no hit: the view stays";
}

TEST_F(BrowserTest, FindTakesCharactersTypedOutsideAscii) {
  // Each character's CP437 byte is also the code of a mouse button, a mouse movement or an
  // Alt key; typed into the find prompt it must stay a character of the search.
  struct Case {
    const char* utf8;
    char cp437;
    const char* shared_with;
  } cases[] = {
      {"\xC3\xA9", '\x82', "e acute: mouse movement left"},
      {"\xC3\xA4", '\x84', "a umlaut: right button"},
      {"\xC3\xA0", '\x85', "a grave: left button"},
      {"\xC3\x86", '\x92', "AE: Alt-E"},
      {"\xC3\xA1", '\xA0', "a acute: Alt-D"},
      {"\xC3\x96", '\x99', "O umlaut: Alt-P"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shared_with);
    Numbered(100);
    // Line 30 has the word without the character, line 60 with it.
    lines_->line[29].Assign("a plain caf here");
    lines_->line[59].Assign(std::string("the caf") + c.cp437 + " sign");
    Browser b = Make();
    b.Redraw();
    pc_.Type(std::string("caf") + c.utf8 + "<Enter>");
    b.HandleKey('f');
    b.Redraw();
    EXPECT_EQ(pc_.console().Pending(), 0u);
    while (pc_.console().PollKey(true) != platform::keys::kNone) {
    }  // keys a failing row left must not reach the next one
    EXPECT_EQ(b.top(), 60);
    EXPECT_EQ(pc_.Row(1, 5, 8), std::string("caf") + c.cp437);
    // The hit is the four characters searched for, the typed one included.
    for (int col = 5; col <= 8; ++col) EXPECT_EQ(pc_.Attr(col, 1), 0x4E) << col;
    EXPECT_NE(pc_.Attr(9, 1), 0x4E);
  }
}

TEST_F(BrowserTest, FindSearchesForTheLineAsTyped) {
  const std::string k33(33, 'k');
  SetLines({"The", "one more", "awe", "if we", std::string(32, 'k') + "x", "then " + k33 + "k"});
  struct Case {
    const char* what;
    std::string keys;
    std::string search;
    int row, col;  // where the hit is shown
  } cases[] = {
      {"a blank typed at the end is searched for", "e <Enter>", "e ", 2, 3},
      {"so is a blank typed first", " we<Enter>", " we", 4, 3},
      {"typing past the field's 33 columns does nothing", k33 + "zzz<Enter>", k33, 6, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Browser b = Make();
    b.Redraw();
    pc_.Type(c.keys);
    b.HandleKey('f');
    b.Redraw();
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(b.search_text(), c.search);
    const int end = c.col + static_cast<int>(c.search.size());
    for (int col = c.col; col < end; ++col) EXPECT_EQ(pc_.Attr(col, c.row), 0x4E) << col;
    EXPECT_NE(pc_.Attr(end, c.row), 0x4E);
    EXPECT_NE(pc_.Attr(c.col - 1, c.row), 0x4E);
  }
}

TEST_F(BrowserTest, GotoLine) {
  Numbered(100);
  struct Case {
    const char* answer;
    int start, want;
  } cases[] = {{"5", 30, 5},
               {"0", 30, 1},
               {"999", 30, 77},
               {"abc", 30, 30},
               {"", 30, 30},
               {"5 ", 30, 5},
               {"99999", 30, 77},
               // Six digits do not fit the five columns: the number is refused, not cut to 12345.
               {"123456", 30, 30},
               {"123456<BS>8", 30, 77}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Browser b = Make();
    b.set_top(c.start);
    b.Redraw();
    pc_.Type(std::string(c.answer) + "<Enter>");
    b.HandleKey('g');
    b.Redraw();
    EXPECT_EQ(b.top(), c.want) << c.answer;
  }
}

TEST_F(BrowserTest, BracketsLeaveForAnotherChapterOnlyWhereThereIsOne) {
  Numbered(30);
  std::vector<int> asked;
  BrowserHooks hooks;
  hooks.turn_chapter = [&asked](int step) {
    asked.push_back(step);
    return step > 0;  // the next chapter is there, the previous one is not
  };
  Browser b(*lines_, count_, values_, 0, hooks);
  EXPECT_TRUE(b.HandleKey('['));
  EXPECT_EQ(b.turn(), 0);
  EXPECT_FALSE(b.HandleKey(']'));
  EXPECT_EQ(b.turn(), 1);
  EXPECT_EQ(asked, (std::vector<int>{-1, 1}));
  pc_.Type("[]");
  EXPECT_EQ(BrowseChapter(*lines_, count_, values_, 0, hooks), 1) << "[ stays, ] leaves";
  pc_.Type("q");
  EXPECT_EQ(BrowseChapter(*lines_, count_, values_, 0, hooks), 0);
}

TEST_F(BrowserTest, BoldWordsOnAMonochromeDisplayAreUnderlinedWhereTheyWouldNotShow) {
  SetLines({"one `two` three"});
  struct Case {
    bool monochrome;
    int text_fg, text_bg, bold;
    uint8_t text_attr, bold_attr;
  } cases[] = {
      {false, 14, 1, 15, 0x1E, 0x1F},  // in colour: the bold colour
      {true, 14, 1, 15, 0x1E, 0x09},   // both bright: underlined, bright
      {true, 7, 1, 3, 0x17, 0x01},     // both dim: underlined, dim
      {true, 7, 1, 15, 0x17, 0x1F},    // dim text, bright bold: bold shows as it is
      {true, 0, 7, 0, 0x70, 0x01},     // on a reversed background: underlined, not reversed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.text_fg) + " " + std::to_string(c.bold));
    pc_.console().set_monochrome(c.monochrome);
    values_.text_fg = c.text_fg;
    values_.text_bg = c.text_bg;
    values_.bold = c.bold;
    Run("");
    EXPECT_EQ(Shown(1, 1, 14), "one two three ");
    EXPECT_EQ(ShownAttr(1, 1), c.text_attr);
    EXPECT_EQ(ShownAttr(5, 1), c.bold_attr);
    EXPECT_EQ(ShownAttr(8, 1), c.text_attr);
  }
}

TEST_F(BrowserTest, HelpBoxAndIgnoredKeys) {
  Numbered(30);
  values_.help_fg = 0;
  values_.help_bg = 7;
  Browser b = Make(false);
  b.Redraw();
  pc_.Type("k");
  b.HandleKey(platform::keys::kF1);
  const platform::VideoMemory shown = pc_.console().Presented();
  EXPECT_EQ(shown.Text(8, 19, 41), "Quit              -   Q");
  EXPECT_EQ(shown.Text(9, 19, 61), "Scroll            -   \x18\x19 PgUp PgDn Home End");
  EXPECT_EQ(shown.Text(17, 19, 41), "More Information  -   M");
  EXPECT_EQ(shown.Char(17, 7), 0xC9);
  EXPECT_EQ(shown.Attr(19, 8), 0x70);
  platform::VideoMemory before = pc_.screen();
  for (int k : {int('p'), platform::keys::kAltP, platform::keys::kAltD, int('h')})
    EXPECT_TRUE(b.HandleKey(k));
  b.Redraw();
  EXPECT_EQ(pc_.screen(), before);
  EXPECT_FALSE(b.HandleKey(platform::keys::kEscape));
  EXPECT_FALSE(b.HandleKey(platform::keys::kMouseRightButton));
}

TEST_F(BrowserTest, TheSearchSeesWhatARowShows) {
  // The search looks for the characters the browser draws: one table for both.
  const std::vector<std::string> text = {"one `two` three",
                                         "See |lamps| now",
                                         "a |" + std::string(30, 'z') + "| b",
                                         "lone | bar",
                                         "|a| b | c",
                                         "a ~tilde line here",
                                         "`x` ~|y|",
                                         "ab~c",
                                         "``" + std::string(78, 'x') + "y",
                                         "`open bold |b| e",
                                         ""};
  SetLines(text);
  Browser b = Make();
  b.Redraw();
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(pc_.Row(static_cast<int>(i) + 1), toolkit::PadRight(VisibleText(text[i]), 80))
        << text[i];
  }
}

TEST_F(BrowserTest, EveryHitOnTheScreenIsMarked) {
  values_.text_fg = 14;
  values_.text_bg = 1;
  values_.hyper_fg = 0;
  values_.hyper_bg = 7;
  Numbered(60);
  lines_->line[9].Assign("a lamp, a `Lamp` and a |lamp| here");
  lines_->line[11].Assign("LAMPLAMP");
  lines_->line[12].Assign("a ~lamp on a tilde line");
  lines_->line[39].Assign("the lamp below the screen");
  Browser b = Make();
  b.Redraw();
  pc_.Type("lamp<Enter>");
  b.HandleKey('f');
  b.Redraw();
  ASSERT_EQ(b.top(), 10);
  const uint8_t other = OtherHitAttr(1);
  struct Cell {
    int col, row;
    uint8_t attr;
    const char* what;
  } cells[] = {
      {3, 1, kYellowOnRed, "the hit Find found"},
      {6, 1, kYellowOnRed, "the hit's last character"},
      {7, 1, 0x1E, "after the hit"},
      {11, 1, other, "another on the same line, bold"},
      {14, 1, other, "its last character"},
      {15, 1, 0x1E, "after it"},
      {22, 1, 0x70, "the button's blank before its word"},
      {23, 1, other, "another in a button's word, over the button's colours"},
      {27, 1, 0x70, "the button's blank after its word"},
      {1, 3, other, "two hits side by side"},
      {5, 3, other, "the second of them"},
      {4, 4, 0x1E, "a tilde line shows no hits"},
  };
  for (const Cell& c : cells) EXPECT_EQ(pc_.Attr(c.col, c.row), c.attr) << c.what;
  EXPECT_EQ(pc_.Row(1, 1, 32), "a lamp, a Lamp and a  lamp  here");
  EXPECT_EQ(b.hit_number(), 1);
  EXPECT_EQ(b.hit_total(), 7) << "six on the screen (one on the tilde line) and one below it";
  // The bar tells which hit it is where the Find window stood, after the position, up to the
  // blank before <F>ind.
  EXPECT_EQ(pc_.Row(25, 1, 39), toolkit::PadRight(" Top= 10/60 hit 1 of 7", 39));
  EXPECT_EQ(pc_.Row(25, 40, 80), InfoBarText(true, 1).substr(39));

  // N goes to the next line with a hit: the count follows, the marks are drawn anew.
  b.HandleKey('n');
  b.Redraw();
  EXPECT_EQ(b.top(), 12);
  EXPECT_EQ(pc_.Attr(1, 1), kYellowOnRed);
  EXPECT_EQ(pc_.Attr(5, 1), other);
  EXPECT_EQ(b.hit_number(), 4) << "the two hits after the first on line 10 are passed over";
  EXPECT_EQ(pc_.Row(25, 1, 24), " Top= 12/60 hit 4 of 7  ");

  // A key that does not move the view keeps the marks and the count.
  b.HandleKey('x');
  b.Redraw();
  EXPECT_EQ(pc_.Attr(5, 1), other);
  EXPECT_EQ(pc_.Row(25, 1, 24), " Top= 12/60 hit 4 of 7  ");
  // The second bar is left as it is; the first has the count again.
  b.HandleKey('m');
  b.Redraw();
  EXPECT_EQ(pc_.Row(25), InfoBarText(true, 2).replace(6, 5, "12/60"));
  b.HandleKey('m');
  b.Redraw();
  EXPECT_EQ(pc_.Row(25, 1, 24), " Top= 12/60 hit 4 of 7  ");

  // Moving the view ends the marks, as it ends the hit.
  b.HandleKey(platform::keys::kDown);
  b.Redraw();
  for (int r = 1; r <= 24; ++r)
    for (int c = 1; c <= 80; ++c) {
      ASSERT_NE(pc_.Attr(c, r), other) << c << "," << r;
      ASSERT_NE(pc_.Attr(c, r), kYellowOnRed) << c << "," << r;
    }
  EXPECT_EQ(b.hit_total(), 0);
  EXPECT_EQ(pc_.Row(25, 1, 13), " Top= 13/60  ");
  EXPECT_EQ(pc_.Row(25, 14, 80), InfoBarText(true, 1).substr(13));
}

TEST_F(BrowserTest, TheHitCountOnTheBarWithoutPrinting) {
  Numbered(100);
  lines_->line[79].Assign("the keeper's keeper");
  Browser b = Make(false);
  b.Redraw();
  pc_.Type("keeper<Enter>");
  b.HandleKey('f');
  b.Redraw();
  EXPECT_EQ(b.top(), 77);
  // Up to the blank before <H>yperT: no word of the bar is cut.
  EXPECT_EQ(pc_.Row(25, 1, 42), " Top= 77/100 hit 1 of 2           <H>yperT");
}

TEST_F(BrowserTest, OtherHitsStandOutOnEveryKindOfTerminal) {
  const platform::ColourCapability terminals[] = {{256, 256}, {8, 64}, {0, 0}};
  for (const auto& terminal : terminals) {
    const platform::ColourPlan plan(terminal);
    auto same = [&](uint8_t a, uint8_t b) {
      platform::CellStyle x = plan.Style(a), y = plan.Style(b);
      return x.pair == y.pair && x.bold == y.bold && x.reverse == y.reverse;
    };
    for (int bg = 0; bg < 8; ++bg) {
      const uint8_t other = OtherHitAttr(bg);
      EXPECT_FALSE(same(other, kYellowOnRed)) << terminal.colours << " colours, the hit";
      for (int fg = 0; fg < 16; ++fg) {
        if (fg == bg) continue;  // text nobody could read
        EXPECT_FALSE(same(other, platform::MakeAttr(fg, bg)))
            << terminal.colours << " colours, text " << fg << " on " << bg;
      }
    }
  }
}

}  // namespace
}  // namespace tw::reader

namespace tw::reader {
namespace {

// The compile's notes read a chapter's marks as this browser draws them: the buttons it
// gathers are the ones drawn, and a line it notes for a lone backquote is drawn bold to its
// end.
TEST_F(BrowserTest, TheCompilesNotesSeeTheButtonsAndBoldTheBrowserDraws) {
  const std::vector<std::string> text = {
      "See |North Point| now",
      "|" + std::string(29, 'a') + "| is the longest",
      "|" + std::string(30, 'b') + "| is too long",
      "|lamp| and |almanac|",
      "~ |tilde| line",
      "She said `wait' and ran.",
      "`bold` |lamp`s| x",
      "lone | bar",
  };
  SetLines(text);
  values_.text_fg = kYellow;
  values_.bold = kWhite;
  Browser b = Make();
  b.Redraw();

  const std::vector<std::string_view> views(text.begin(), text.end());
  std::vector<compiler::ChapterButton> gathered;
  const std::vector<compiler::SourceNote> notes =
      compiler::CheckChapterMarks("ch.txt", views, &gathered);
  std::vector<std::string> words;
  for (const compiler::ChapterButton& button : gathered) words.push_back(button.word);
  EXPECT_EQ(words, b.buttons());

  for (const compiler::SourceNote& note : notes) {
    if (note.text.find("backquote") == std::string::npos) continue;
    SCOPED_TRACE(note.text);
    // The last character drawn: the columns after it are the blanks the skipped backquotes
    // left over.
    const std::string& line = text[static_cast<size_t>(note.line - 1)];
    const int last = 80 - static_cast<int>(std::count(line.begin(), line.end(), '`'));
    EXPECT_EQ(pc_.Fg(last, note.line), kWhite) << "the row is bold to its end";
  }
  EXPECT_EQ(pc_.Fg(79, 1), kYellow);
}

}  // namespace
}  // namespace tw::reader
