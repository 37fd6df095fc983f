/*
 * Drives the music editor's help with scripted keys and checks what ends up in text-mode video
 * memory. An EditorSession gets its whole key script before the code under test runs; each kSnap
 * in the script keeps a copy of the screen at that point, and the checks read these copies
 * afterwards by index. Field help and the menu are reached through MusicEditor, while the single
 * pages are called directly. ExpectWindow holds the shared check of frame, colour and text, and
 * the drawn pages are also read back cell by cell.
 */
#include "music/music_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "music/editor_session.h"
#include "music/music_editor.h"

namespace tw::music {
namespace {
using testing::DumpUtf8;
using testing::EditorSession;
using testing::kSnap;
using testing::RowText;

// A text-mode attribute has the background in its high four bits and the foreground in its low
// four: 3 is cyan, 0 is black.
constexpr uint8_t kBlackOnCyan = 0x30;

// The match is exact from col rightwards, so leading and inner spaces of the text count.
struct Text {
  int col, row;
  std::string text;
};
// Both corners belong to the frame: {18, 8, 62, 14} leaves rows 9 to 13 for text.
struct Rect {
  int x1, y1, x2, y2;
};

// A double frame in black on cyan, every text inside it and within the frame.
void ExpectWindow(const platform::VideoMemory& vm, Rect r, const std::vector<Text>& texts,
                  const std::string& what) {
  // The codes are those of code page 437: 0xC9 is the double upper left corner, 0xBC the lower
  // right one and 0xBA the upright side.
  EXPECT_EQ(vm.Char(r.x1, r.y1), 0xC9) << what << "\n" << DumpUtf8(vm);
  EXPECT_EQ(vm.Char(r.x2, r.y2), 0xBC) << what;
  EXPECT_EQ(vm.Attr(r.x1, r.y1), kBlackOnCyan) << what;
  // Both sides are checked on every row between the corners, so rows with no listed text, such as
  // 10 and 11 of the duration page, are covered too.
  for (int row = r.y1 + 1; row < r.y2; ++row) {
    EXPECT_EQ(vm.Char(r.x1, row), 0xBA) << what << " row " << row << ": text over the left frame";
    EXPECT_EQ(vm.Char(r.x2, row), 0xBA) << what << " row " << row << ": text over the right frame";
  }
  for (const Text& t : texts) {
    // RowText includes its last column, hence the minus 1: 39 characters from column 21 end at
    // column 59, left of a frame at 62.
    EXPECT_EQ(RowText(vm, t.row, t.col, t.col + static_cast<int>(t.text.size()) - 1), t.text)
        << what;
    EXPECT_EQ(vm.Attr(t.col, t.row), kBlackOnCyan) << what;
    EXPECT_GT(t.col, r.x1);
    EXPECT_LT(t.col + static_cast<int>(t.text.size()) - 1, r.x2) << what << ": " << t.text;
  }
}

// The form goes from tempo to style to octave and then to the music lines, so three steps down
// from tempo reach the first line.
const std::string kToLine1 = "<Down><Down><Down>";

TEST(MusicHelpTest, FieldHelpOpensOnF1AndAnyKeyCloses) {
  struct Case {
    const char* field;
    // Keys that lead from tempo, where the form starts, to the field under test.
    std::string to_field;
    Rect window;
    std::vector<Text> texts;
  } cases[] = {
      {"tempo",
       "",
       {18, 8, 62, 14},
       {{21, 9, "Tempo takes a value between 40 and 240."},
        {21, 10, "The higher the value, the faster the"},
        {21, 11, "music is played. The program default is"},
        {21, 12, "120 but you may have to experiment to"},
        {21, 13, "get the right tempo."}}},
      {"style",
       "<Down>",
       {22, 10, 58, 13},
       {{25, 11, "  Style is N for Normal or"}, {25, 12, "S for Stacatto. Default is N."}}},
      {"octave",
       "<Down><Down>",
       {18, 10, 62, 13},
       {{21, 11, "Octave has a value between 1 and 8."},
        {21, 12, "The default is 4 which is Middle C."}}},
  };
  for (const auto& c : cases) {
    EditorSession s;
    // Snapshot 0 is the form before F1, 1 the open help and 2 the form after x has closed it. The
    // x must be used up by the window: if it also reached the field, snapshots 0 and 2 would
    // differ.
    s.Type("c<Enter>song<Enter>" + c.to_field + kSnap + "<F1>" + kSnap + "x" + kSnap +
           "<Esc><Esc>");
    MusicEditor();
    EXPECT_EQ(s.Pending(), 0u) << c.field;
    // The assertion ends the test here when a snapshot is missing, before the code below indexes
    // it.
    ASSERT_EQ(s.snaps().size(), 3u);
    ExpectWindow(s.snaps()[1], c.window, c.texts, c.field);
    EXPECT_EQ(s.snaps()[2], s.snaps()[0])
        << c.field << ": the form comes back as it was, F1 not typed\n"
        << DumpUtf8(s.snaps()[2]);
  }
}

TEST(MusicHelpTest, MusicLinesOpenTheSheetMusicMenu) {
  EditorSession s;
  // Each page in turn from the menu, then Quit; then again, left with Escape.
  s.Type("c<Enter>song<Enter>" + kToLine1 + "<Down>" + kSnap + "<F1>" + kSnap +
         "<Enter>x<Down><Enter>x" + "<Down><Enter>x<Down><Enter>x" + kSnap + "<Down><Enter>" +
         kSnap + "<F1><Esc>" + kSnap + "<Esc><Esc>");
  MusicEditor();
  EXPECT_EQ(s.Pending(), 0u);
  ASSERT_EQ(s.snaps().size(), 5u);
  const platform::VideoMemory& menu = s.snaps()[1];
  const char* items[] = {"Translating Sheet Music", "Musical Notes and Octaves",
                         "Duration of Notes", "Musical Pauses", "Quit"};
  EXPECT_EQ(menu.Char(46, 17), 0xDA) << DumpUtf8(menu);
  // Finding the item at position 0 ties it to column 50 exactly; the five items take rows 18 to
  // 22.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(RowText(menu, 18 + i, 50, 74).find(items[i]), 0u) << DumpUtf8(menu);
  // Two columns beside the menu, one row above the first item to one row below the last, must be
  // blank with attribute 0, and snapshot 3 then shows that closing the menu brings their old
  // contents back.
  for (int col = 77; col <= 78; ++col) {
    for (int row = 17; row <= 23; ++row) {
      EXPECT_EQ(menu.Char(col, row), ' ') << "the corner is blanked";
      EXPECT_EQ(menu.Attr(col, row), 0x00);
    }
  }
  EXPECT_NE(RowText(s.snaps()[2], 22, 50, 74).find("Quit"), std::string::npos)
      << "the menu keeps its place";
  EXPECT_EQ(s.snaps()[3], s.snaps()[0]) << "Quit: back in the field, the corner restored\n"
                                        << DumpUtf8(s.snaps()[3]);
  EXPECT_EQ(s.snaps()[4], s.snaps()[0]) << "Escape: the same";
}

TEST(MusicHelpTest, TranslatingAndDurationPages) {
  struct Case {
    const char* page;
    // The pages are plain functions, so each can be run without going through the editor and its
    // menu.
    void (*show)();
    Rect window;
    std::vector<Text> texts;
  } cases[] = {
      {"Translating Sheet Music",
       ShowTranslatingPage,
       {4, 6, 76, 20},
       {{6, 7, "This program was designed to make it easy to convert sheet music"},
        {6, 8, "to computer music files. It follows, as closely as possible, the"},
        {6, 9, "sheet music notation used in \" EZ Play Today (R) \" musical scores"},
        {6, 10, "written for organs, piano and guitar, which are available at"},
        {6, 11, "music stores everywhere."},
        {6, 12, std::string(69, ' ')},
        {6, 13, "To convert a musical score you first define the Tempo, Style and"},
        {6, 14, "starting Octave.  Then enter the Notes, including any modifier, and"},
        {6, 15, "the duration of that Note.  Pauses and their duration must also be"},
        {6, 16, "entered."},
        {6, 18, "The other sections on this Help Menu will explain how to translate"},
        {6, 19, "sheet music notation to computer music."}}},
      {"Duration of Notes",
       ShowDurationPage,
       {1, 4, 79, 25},
       {{3, 5, "In this program the default duration is 1 beat. In sheet music, this is a"},
        {3, 6, "black note with a stalk.  A white note with a stalk is 2 beats and a white"},
        {3, 7, "note without a stalk is 4 beats."},
        {3, 9, "A black note with a stalk and 1 'flag' is half a beat, and with 2 'flags'"},
        {3, 12, "beat notes."},
        {3, 14, "Any note followed by . is half as long again i.e. a black note with a"},
        {3, 15, "stalk followed by a . is 1 1/2 beats."},
        {3, 17, "Integers 1 .. 9 represent beat duration.  C2 means play C for 2 beats."},
        {3, 18, "The letter by itself means 1 beat."},
        {3, 20, "* is half a beat and @ is a quarter beat.  C* is C for half a beat."},
        {3, 21, "C1* is C for 1 and a half beats."},
        {3, 23, "Duration signs are added after any flat or sharp and can be accumulated"},
        {3, 24, "i.e.  C-2*@ means C flat for a duration of 2 and 3/4 beats."}}},
  };
  for (const auto& c : cases) {
    EditorSession s;
    // The second snapshot comes after the mouse event. If that event closed the page, show would
    // return with keys still pending and just one snapshot taken.
    s.Type(kSnap + std::string("<MouseUp>") + kSnap + "x");
    c.show();
    EXPECT_EQ(s.Pending(), 0u) << c.page << ": a mouse movement does not close it";
    ASSERT_EQ(s.snaps().size(), 2u);
    ExpectWindow(s.snaps()[1], c.window, c.texts, c.page);
    // The session's screen starts out equal to a default VideoMemory, so equality here means that
    // the page put back all the cells it covered.
    EXPECT_EQ(s.screen(), platform::VideoMemory()) << c.page << ": the screen under it comes back";
  }
}

TEST(MusicHelpTest, NotesPageDrawsTheStaffAndTheOctaves) {
  EditorSession s;
  s.Type(std::string(kSnap) + "x");
  ShowNotesPage();
  ASSERT_EQ(s.snaps().size(), 1u);
  const platform::VideoMemory& page = s.snaps()[0];
  ExpectWindow(
      page, {1, 1, 80, 25},
      {{3, 2, "In standard sheet music notation, musical notes are A through G."},
       {3, 18, "Octave 4 {O4} is the default. The Octave is raised by one by using O+. and"},
       {3, 19, "lowered by one by using O-. Once changed, it stays at its new level until"},
       {3, 20, "changed again. (Note it is O+  NOT 0+)"},
       {3, 22, "Musical notes can be normal, flat or sharp. In sheet music sharp is # and"},
       {3, 23, "flat looks like a b. In this program sharp is +   flat is -."},
       {3, 24, " C sharp is C+       C flat is C-       C normal is C"}},
      "Musical Notes and Octaves");
  // Reading the drawing from the top down: the notes, one a row, lines and spaces in turn.
  std::string notes, on_lines;
  // Capital letters A to G in columns 8 to 52 are taken as notes, so other text in that area must
  // not contain any. A row with a horizontal line character, 0xC4, marks its note L, a row without
  // one marks it s.
  for (int row = 3; row <= 17; ++row) {
    std::string text = RowText(page, row, 8, 52);
    for (char ch : text) {
      if (ch >= 'A' && ch <= 'G') {
        notes += ch;
        on_lines += text.find('\xC4') != std::string::npos ? 'L' : 's';
      }
    }
  }
  EXPECT_EQ(notes, "FEDCBAGFEDCB") << DumpUtf8(page);
  EXPECT_EQ(on_lines, "LsLsLsLsLsLs") << "notes alternate between lines and spaces\n"
                                      << DumpUtf8(page);
  int staff_lines = 0;
  // Of the twelve notes six lie on a line, but the lowest of these, the C, has just a short extra
  // line. Asking for more than 30 line characters in the 43 columns leaves that one out and gives
  // five.
  for (int row = 3; row <= 17; ++row) {
    std::string text = RowText(page, row, 8, 50);
    if (std::count(text.begin(), text.end(), '\xC4') > 30) ++staff_lines;
  }
  EXPECT_EQ(staff_lines, 5) << "a five-line staff";
  // Column 4 is read downwards and blanks are skipped, so the word may start on any row but its
  // letters must come in order.
  std::string down;
  for (int row = 3; row <= 17; ++row) {
    if (page.Char(4, row) != ' ') down += static_cast<char>(page.Char(4, row));
  }
  EXPECT_EQ(down, "standard") << "written downwards at the left";
  std::string page_text;
  for (int row = 3; row <= 17; ++row) page_text += RowText(page, row) + "\n";
  EXPECT_NE(page_text.find("extra lines if needed"), std::string::npos);
  // The octave brackets on the right: vertical bars (179) and their labels.
  const std::pair<const char*, int> kLabels[] = {{"{O5}", 5}, {"{O4}", 11}, {"{O3}", 15}};
  for (const auto& [label, row] : kLabels)
    EXPECT_EQ(RowText(page, row, 74, 77), label) << DumpUtf8(page);
  int bars = 0;
  // The comparison gives 0 or 1, so the sum counts the upright bars in column 72.
  for (int row = 3; row <= 17; ++row) bars += page.Char(72, row) == 179;
  EXPECT_GE(bars, 6) << DumpUtf8(page);
  // Each octave starts at a C: the rows of F E D C are bracketed apart from B A G F E D C.
  EXPECT_EQ(page.Char(72, 7), 0xD9);
  EXPECT_EQ(page.Char(72, 8), 0xBF);
}

TEST(MusicHelpTest, PausesPageDrawsTheFiveRests) {
  EditorSession s;
  s.Type(std::string(kSnap) + "x");
  ShowPausesPage();
  ASSERT_EQ(s.snaps().size(), 1u);
  const platform::VideoMemory& page = s.snaps()[0];
  ExpectWindow(page, {2, 4, 78, 25},
               {{4, 5, "In sheet music there are 5 pause signs."},
                {4, 23, "P1 .. P9 are full beats.   * is 1/2 and @ is 1/4.  These can be added"},
                {4, 24, "together.  P1*@ means a 1 3/4 beat pause.  P*@ means 3/4 of a beat."}},
               "Musical Pauses");
  struct Rest {
    const char* meaning;
    const char* notation;
  } rests[] = {
      {"means silence for four beats.", "{ P4 }"},
      {"means silence for two beats.", "{ P2 }"},
      {"means 1 beat", "{ P1 }"},
      {"means 1/2 beat", "{ *  }"},
      {"means 1/4 beat", "{ @  }"},
  };
  // The row is kept across the rests instead of starting again at 7. As the loop steps on once
  // more after a match, the next rest must be on a later row, which checks the order. A rest that
  // isn't found uses up the rows, so those after it fail as well.
  int row = 7;
  for (const Rest& r : rests) {
    bool found = false;
    for (; row <= 21 && !found; ++row) {
      std::string text = RowText(page, row);
      size_t m = text.find(r.meaning);
      // A missing notation gives npos, the largest size_t, which is also greater than m; the
      // second test is what rejects it.
      found = m != std::string::npos && text.find(r.notation) > m &&
              text.find(r.notation) != std::string::npos;
    }
    EXPECT_TRUE(found) << r.meaning << " (in order, rows 7-21)\n" << DumpUtf8(page);
  }
  // The whole rest hangs from its line (a lower half block, 220), the half rest stands on its
  // line (an upper half block, 223); each is drawn on the row of its meaning.
  auto row_of = [&page](const std::string& text) {
    for (int r = 7; r <= 21; ++r)
      if (RowText(page, r).find(text) != std::string::npos) return r;
    return 0;
  };
  // Columns 3 to 19 hold the drawing to the left of the explanation, so the words can't affect the
  // search for blocks.
  std::string whole = RowText(page, row_of("four beats"), 3, 19);
  std::string half = RowText(page, row_of("two beats"), 3, 19);
  // The block must directly follow a line character, and the opposite half block must be absent,
  // so the two rests can't be swapped or drawn alike.
  EXPECT_NE(whole.find("\xC4\xDC"), std::string::npos) << DumpUtf8(page);
  EXPECT_EQ(whole.find('\xDF'), std::string::npos);
  EXPECT_NE(half.find("\xC4\xDF"), std::string::npos) << DumpUtf8(page);
  EXPECT_EQ(half.find('\xDC'), std::string::npos);
}

}  // namespace
}  // namespace tw::music
