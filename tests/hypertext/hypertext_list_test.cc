/*
 * Runs HypertextList against a simulated machine and checks the characters and colours it leaves
 * in video memory. A test compiles entries into a file in a fresh directory, queues a whole key
 * script, then calls the list, which returns once a scripted key ends it. The script has to be
 * typed before the call, and a kSnap mark keeps the screen only when the key after it is read, so
 * a mark needs a following key. The helpers reduce such a screen to the first word on show, the
 * lit word and the scroll column, which the tables of key scripts compare with the expected
 * values.
 */
#include "hypertext/hypertext_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hypertext/hypertext_session.h"
#include "toolkit/windows.h"

namespace tw::hypertext {
namespace {
using testing::DumpUtf8;
using testing::Entry;
using testing::kSnap;
using testing::RowText;
using testing::Session;

// The high half of a text attribute is the background and the low half the foreground, so 0x71 is
// background 7 under foreground 1. Read finds the highlight by this value alone.
constexpr int kLit = 0x71;  // blue on light grey

// Entries named "Word 01", "Word 02", ...
std::vector<Entry> Numbered(int count) {
  std::vector<Entry> entries;
  for (int i = 1; i <= count; ++i) {
    char word[16];
    // Two digits with a leading zero make these names equal in width, and the scrolling test can
    // read the number back from the sixth character on.
    std::snprintf(word, sizeof word, "Word %02d", i);
    entries.push_back({word, {"text of " + std::string(word)}});
  }
  return entries;
}

// What a list screen shows: the first entry on show, the lit one, and the scroll column.
struct Shown {
  std::string top_word;
  std::string lit_word;  // empty when no row is lit
  std::string scroll;    // the scroll column's characters, rows 7 on
};
// The rows argument must be the number of entry rows the box shows: with three entries, a fourth
// row would read the bottom frame on row 10 as part of the scroll column.
Shown Read(const platform::VideoMemory& vm, int rows) {
  Shown out;
  out.top_word = RowText(vm, 7, 25, 54);
  for (int r = 7; r < 7 + rows; ++r) {
    // One cell decides whether a row is lit, the first of the word's 30 columns. If several rows
    // were lit, the lowest would be reported.
    if (vm.Attr(25, r) == kLit) out.lit_word = RowText(vm, r, 25, 54);
    // The cast turns character 178 into the same char as "\xB2", so the expected columns can be
    // written as plain strings.
    out.scroll.push_back(static_cast<char>(vm.Char(57, r)));
  }
  return out;
}
// Screen rows come back with their trailing blanks, so expected words are filled to the field's 30
// columns. A word may have at most 30 characters, because the subtraction is unsigned and would
// wrap to a huge count.
std::string Padded(const std::string& word) { return word + std::string(30 - word.size(), ' '); }
std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// The height follows from the entry count: frame, title and separator take rows 4 to 6, three
// entries take rows 7 to 9, and the bottom frame lands on row 10.
TEST(HypertextListTest, ThreeEntriesMakeABoxFromRow4To10WithoutArrows) {
  Session s;
  s.MakeCompiled("three", {{"lamp", {"a"}}, {"door", {"b"}}, {"Old Chest", {"c"}}});
  s.Type(kSnap + std::string("<Esc>"));
  EXPECT_EQ(HypertextList("three.HYP", ListMode::kView), 0);
  // Nothing left over means the list read the script up to its Escape and did not return early.
  EXPECT_EQ(s.Pending(), 0u);
  // The mark stands before Escape, the first key, so this is the list as it opens.
  const platform::VideoMemory& vm = s.Snap(0);
  SCOPED_TRACE(DumpUtf8(vm));

  // The title screen behind it.
  EXPECT_EQ(RowText(vm, 2, 2, 79).find("* * *  VIEW  A  HYPERTEXT  ENTRY  * * *"), 19u);
  EXPECT_EQ(vm.Attr(40, 2), 0x1F);
  EXPECT_EQ(vm.Char(10, 12), 178);

  // The frame, columns 23 to 58, rows 4 to 10, light grey on blue.
  EXPECT_EQ(vm.Char(23, 4), 0xC9);
  EXPECT_EQ(vm.Char(58, 4), 0xBB);
  EXPECT_EQ(vm.Char(23, 10), 0xC8);
  EXPECT_EQ(vm.Char(58, 10), 0xBC);
  EXPECT_EQ(vm.Char(40, 4), 0xCD);
  EXPECT_EQ(vm.Char(23, 8), 0xBA);
  EXPECT_EQ(vm.Char(58, 8), 0xBA);
  EXPECT_EQ(vm.Char(23, 11), 178) << "nothing below row 10";
  EXPECT_EQ(vm.Char(22, 7), 178) << "nothing left of column 23";
  EXPECT_EQ(vm.Char(59, 7), 178) << "nothing right of column 58";
  EXPECT_EQ(vm.Attr(23, 4), 0x17);
  EXPECT_EQ(vm.Attr(40, 10), 0x17);

  // The separator under the title and the divider before the scroll column.
  EXPECT_EQ(vm.Char(23, 6), 204);
  // Column 56 alone differs, because the divider before the scroll column hangs from the separator
  // there.
  for (int c = 24; c <= 57; ++c) EXPECT_EQ(vm.Char(c, 6), c == 56 ? 203 : 205) << "column " << c;
  EXPECT_EQ(vm.Char(58, 6), 185);
  for (int r = 7; r <= 9; ++r) EXPECT_EQ(vm.Char(56, r), 186) << "row " << r;
  EXPECT_EQ(vm.Char(56, 10), 202);
  EXPECT_EQ(vm.Attr(56, 8), 0x17);

  // The title, centred between columns 23 and 58.
  EXPECT_EQ(RowText(vm, 5, 24, 57), std::string(10, ' ') + "Hypertext List" + std::string(10, ' '));
  // The 14 letters of the title leave 20 of the 34 inner columns blank, 10 on each side, so its
  // first letter is in column 34.
  EXPECT_EQ(vm.Attr(34, 5), 0x1F);

  // The entries, the first lit, and the marker beside it; no arrows.
  EXPECT_EQ(RowText(vm, 7, 25, 54), Padded("lamp"));
  EXPECT_EQ(RowText(vm, 8, 25, 54), Padded("door"));
  EXPECT_EQ(RowText(vm, 9, 25, 54), Padded("Old Chest"));
  EXPECT_EQ(vm.Attr(25, 7), kLit);
  // Columns 25 and 54 are the two ends of the highlight; column 24, checked below, has to keep the
  // frame's colour.
  EXPECT_EQ(vm.Attr(54, 7), kLit);
  EXPECT_EQ(vm.Attr(25, 8), 0x1F);
  EXPECT_EQ(vm.Char(24, 7), ' ');
  EXPECT_EQ(vm.Attr(24, 7), 0x17) << "the highlight is the word's 30 columns";
  // Three entries fit at once, so there is nothing to scroll to and the rows without the marker
  // stay blank.
  EXPECT_EQ(Read(vm, 3).scroll, "\xB2  ");
  EXPECT_EQ(vm.Attr(57, 7), 0x1F);

  // The keys, black on light grey across rows 24 and 25.
  EXPECT_EQ(RowText(vm, 24),
            std::string(8, ' ') +
                "\x18 \x19 PgUp PgDn Home End Mouse or First Letter to move Highlight." +
                std::string(9, ' '));
  // Blanks are part of the comparison: 3 before, 73 characters of text and 4 after fill the 80
  // columns, so a shifted line fails too.
  EXPECT_EQ(RowText(vm, 25),
            std::string(3, ' ') +
                "Enter or Mouse Left Button to Select.  Esc or Mouse Right Button to Quit." +
                std::string(4, ' '));
  EXPECT_EQ(vm.Attr(1, 24), 0x70);
  EXPECT_EQ(vm.Attr(80, 25), 0x70);
}

TEST(HypertextListTest, LeavingPutsTheScreenBack) {
  Session s;
  s.MakeCompiled("three", {{"lamp", {"a"}}, {"door", {"b"}}, {"chest", {"c"}}});
  s.Type("<Down><Esc>");
  HypertextList("three.HYP", ListMode::kView);
  // This is the live screen after the return, so no mark is needed. Column 30 on rows 7 and 24 was
  // covered by the list and its key lines, and must show the title screen's fill again.
  const platform::VideoMemory& title_only = s.screen();
  EXPECT_EQ(title_only.Char(30, 7), 178) << DumpUtf8(title_only);
  EXPECT_EQ(title_only.Char(30, 24), 178);
  EXPECT_EQ(RowText(title_only, 2, 2, 79).find("* * *  VIEW  A  HYPERTEXT  ENTRY  * * *"), 19u);
  EXPECT_EQ(toolkit::WindowCount(), 0);
}

// Fifteen of the forty entries fit, so the last possible top is 40 - 15 + 1 = 26. A page key moves
// top and highlight by 15; where that would pass an end, the view stops there and the first or
// last entry is lit. From Word 16, PgDn would put Word 31 on top, so Word 26 is on top and Word 40
// lit.
TEST(HypertextListTest, FortyEntriesScrollByKeys) {
  struct Case {
    std::string keys;
    const char* top;
    const char* lit;
    // An arrow shows only where entries lie beyond that edge, and the marker takes its place when
    // both fall on the same cell. The expected marker rows agree with (lit - 1) * 15 / 40 rounded
    // down: Word 25 gives 24 * 15 / 40 = 9, one arrow and eight blanks down.
    std::string scroll;  // rows 7 to 21 of the scroll column
  } cases[] = {
      {"", "Word 01", "Word 01", "\xB2" + std::string(13, ' ') + "\x19"},
      {"<End>", "Word 26", "Word 40", "\x18" + std::string(13, ' ') + "\xB2"},
      {"<End><PgUp>", "Word 11", "Word 25",
       "\x18" + std::string(8, ' ') + "\xB2" + std::string(4, ' ') + "\x19"},
      {"<End><PgUp><PgUp>", "Word 01", "Word 01", "\xB2" + std::string(13, ' ') + "\x19"},
      {"<End><Home>", "Word 01", "Word 01", "\xB2" + std::string(13, ' ') + "\x19"},
      {"<PgDn>", "Word 16", "Word 16",
       "\x18" + std::string(4, ' ') + "\xB2" + std::string(8, ' ') + "\x19"},
      {"<PgDn><PgDn>", "Word 26", "Word 40", "\x18" + std::string(13, ' ') + "\xB2"},
      {"<PgDn><Up>", "Word 15", "Word 15",
       "\x18" + std::string(4, ' ') + "\xB2" + std::string(8, ' ') + "\x19"},
      {"<Down><Down><Down>", "Word 01", "Word 04", " \xB2" + std::string(12, ' ') + "\x19"},
      {Repeat("<Down>", 16), "Word 03", "Word 17",
       "\x18" + std::string(5, ' ') + "\xB2" + std::string(7, ' ') + "\x19"},
      {"<Up>", "Word 01", "Word 01", "\xB2" + std::string(13, ' ') + "\x19"},
      {"<End><Down>", "Word 26", "Word 40", "\x18" + std::string(13, ' ') + "\xB2"},
      {"<MouseDown><MouseDown><MouseUp>", "Word 01", "Word 02",
       "\xB2" + std::string(13, ' ') + "\x19"},
      {"<MouseLeft><F5>x1", "Word 01", "Word 01", "\xB2" + std::string(13, ' ') + "\x19"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new session for each case gives it a new directory and an empty key queue, so no case
    // depends on the one before.
    Session s;
    s.MakeCompiled("forty", Numbered(40));
    s.Type(c.keys + kSnap + "<Esc>");
    EXPECT_EQ(HypertextList("forty.HYP", ListMode::kView), 0);
    EXPECT_EQ(s.Pending(), 0u);
    const platform::VideoMemory& vm = s.Snap(0);
    Shown shown = Read(vm, 15);
    EXPECT_EQ(shown.top_word, Padded(c.top)) << DumpUtf8(vm);
    EXPECT_EQ(shown.lit_word, Padded(c.lit)) << DumpUtf8(vm);
    EXPECT_EQ(shown.scroll, c.scroll) << DumpUtf8(vm);
    EXPECT_EQ(vm.Char(23, 22), 0xC8) << "fifteen rows: the box ends on row 22";
    // The fifteen rows show fifteen entries in order from the top one.
    int first = std::stoi(std::string(c.top).substr(5));
    // Checking every row, not just the top one, catches a list that scrolls its first line but
    // leaves old words below it.
    for (int r = 0; r < 15; ++r) {
      char word[16];
      std::snprintf(word, sizeof word, "Word %02d", first + r);
      EXPECT_EQ(RowText(vm, 7 + r, 25, 54), Padded(word)) << "row " << 7 + r;
    }
  }
}

// A letter moves to the next entry below the highlight that begins with it, in either case, and
// the highlight stays put when there is none. With "mm" the first m goes from Apple to Mango, and
// the second starts after Mango and finds Melon.
TEST(HypertextListTest, FirstLetterSearchesForwardWithoutWrapping) {
  const std::vector<Entry> entries = {
      {"Apple", {"1"}}, {"Mango", {"2"}}, {"banana", {"3"}}, {"avocado", {"4"}}, {"Melon", {"5"}}};
  struct Case {
    const char* keys;
    const char* lit;
  } cases[] = {
      {"", "Apple"},    {"<Down>m", "Melon"},  // from the entry after the highlight
      {"m", "Mango"},   {"mm", "Melon"},
      {"mmm", "Melon"},                    // no M after Melon: the search does not wrap
      {"mma", "Melon"},                    // nor back to Apple or avocado
      {"b", "banana"},                     // a lower-case word is found by its capital
      {"B", "banana"},  {"a", "avocado"},  // not Apple, the highlighted one
      {"z", "Apple"},   {"<End>a", "Melon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    s.MakeCompiled("fruit", entries);
    s.Type(c.keys + std::string(kSnap) + "<Esc>");
    HypertextList("fruit.HYP", ListMode::kView);
    EXPECT_EQ(Read(s.Snap(0), 5).lit_word, Padded(c.lit)) << DumpUtf8(s.Snap(0));
  }

  // The one entry with an M, highlighted: typing M leaves it there.
  Session s;
  s.MakeCompiled("one-m", {{"apple", {"1"}}, {"Mango", {"2"}}, {"cherry", {"3"}}});
  // The first snapshot is taken when M is read, after Down has lit Mango, and the second when
  // Escape is read, after M has been handled.
  s.Type("<Down>" + std::string(kSnap) + "M" + kSnap + "<Esc>");
  HypertextList("one-m.HYP", ListMode::kView);
  EXPECT_EQ(Read(s.Snap(0), 3).lit_word, Padded("Mango"));
  EXPECT_EQ(Read(s.Snap(1), 3).lit_word, Padded("Mango"));
  // Whole screens are compared, so a redraw that moved the scroll marker or changed a colour would
  // fail as well.
  EXPECT_EQ(s.Snap(0), s.Snap(1)) << "nothing on the screen changes";
}

// Zebra is entry 40. Putting it on the top row would leave 14 rows empty, so the view stops with
// Word 26 on top and Zebra on the last row.
TEST(HypertextListTest, ALetterNearTheEndKeepsTheLastPageFull) {
  std::vector<Entry> entries = Numbered(39);
  entries.push_back({"Zebra", {"z"}});
  Session s;
  s.MakeCompiled("zoo", entries);
  s.Type("z" + std::string(kSnap) + "<Esc>");
  HypertextList("zoo.HYP", ListMode::kView);
  Shown shown = Read(s.Snap(0), 15);
  EXPECT_EQ(shown.lit_word, Padded("Zebra"));
  EXPECT_EQ(shown.top_word, Padded("Word 26")) << DumpUtf8(s.Snap(0));
}

// The mouse buttons stand in for keys here: the left one chooses as Enter does, the right one
// leaves as Escape does.
TEST(HypertextListTest, ChooseModeReturnsTheChosenEntryOrNothing) {
  struct Case {
    const char* keys;
    // Entries count from 1, which leaves 0 free to mean that nothing was chosen.
    int chosen;
  } cases[] = {
      {"<Enter>", 1}, {"<Down><Down><Enter>", 3}, {"<Down><LeftButton>", 2}, {"<End><Enter>", 3},
      {"<Esc>", 0},   {"<Down><Esc>", 0},         {"<RightButton>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    s.MakeCompiled("three", {{"lamp", {"a"}}, {"door", {"b"}}, {"chest", {"c"}}});
    s.Type(c.keys);
    EXPECT_EQ(HypertextList("three.HYP", ListMode::kChoose), c.chosen);
    EXPECT_EQ(s.Pending(), 0u);
    EXPECT_EQ(toolkit::WindowCount(), 0);
  }
}

TEST(HypertextListTest, ViewModeShowsEachChosenEntryAndGoesOn) {
  Session s;
  // The colours 15 and 4 are compiled into the file, so an entry's box must show attribute 4 * 16
  // + 15 = 0x4F.
  s.MakeCompiled(
      "three", {{"lamp", {"A brass lamp."}}, {"door", {"An oak door."}}, {"chest", {"c"}}}, 15, 4);
  // Each k closes an open entry box and is not taken as a first letter. The four marks catch the
  // lamp box, the list after it, the door box and the list again.
  s.Type("<Enter>" + std::string(kSnap) + "k" + kSnap + "<Down><LeftButton>" + kSnap + "k" + kSnap +
         "<Esc>");
  EXPECT_EQ(HypertextList("three.HYP", ListMode::kView), 0);
  EXPECT_EQ(s.Pending(), 0u);
  const platform::VideoMemory& lamp = s.Snap(0);
  EXPECT_NE(RowText(lamp, 12).find(" A brass lamp."), std::string::npos) << DumpUtf8(lamp);
  EXPECT_EQ(lamp.Attr(40, 12), 0x4F) << "white on red, the file's colours";
  // The highlight is on row 7 and the box's text on row 12, so row 8 shows that the list was not
  // cleared.
  EXPECT_EQ(RowText(lamp, 8, 25, 54), Padded("door")) << "the list stays behind the box";
  const platform::VideoMemory& back = s.Snap(1);
  EXPECT_EQ(RowText(back, 12).find("brass"), std::string::npos) << "the box is gone";
  EXPECT_EQ(Read(back, 3).lit_word, Padded("lamp"));
  const platform::VideoMemory& door = s.Snap(2);
  EXPECT_NE(RowText(door, 12).find(" An oak door."), std::string::npos) << DumpUtf8(door);
  // The highlight stays on the entry just viewed, so the list goes on from there and not from the
  // top.
  EXPECT_EQ(Read(s.Snap(3), 3).lit_word, Padded("door"));
}

TEST(HypertextListTest, AFileThatIsNotHypertextIsReportedAndNoListShows) {
  // Plain text, two bytes and an empty file: one that is too short to hold much must give the same
  // message as one with the wrong contents.
  for (const char* bytes : {"not hypertext", "ab", ""}) {
    SCOPED_TRACE(bytes);
    Session s;
    s.dir().Write("junk.HYP", bytes);
    s.Type(kSnap + std::string("k"));
    // Choose mode answers 0 here too, the value for nothing chosen, so a caller learns of the
    // damage only through the message on the screen.
    EXPECT_EQ(HypertextList("junk.HYP", ListMode::kChoose), 0);
    // The k was read by the message, which waits for a key before the call returns.
    EXPECT_EQ(s.Pending(), 0u);
    const platform::VideoMemory& vm = s.Snap(0);
    EXPECT_NE(RowText(vm, 19).find("junk.HYP is not a Hypertext file."), std::string::npos)
        << DumpUtf8(vm);
    EXPECT_NE(vm.Char(23, 4), 0xC9) << "no list";
    EXPECT_EQ(vm.Char(23, 4), 178);
  }
}

}  // namespace
}  // namespace tw::hypertext
