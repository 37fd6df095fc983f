/*
 * Plays whole sessions of the hypertext utility from key scripts and checks the files and screens
 * that result. A script answers the file name prompt, picks menu items, fills in the forms they
 * open and ends with one of the menu's two ways out; HypertextUtility reads it all in a single
 * call. Afterwards the compiled file is loaded again from disk, so words, lines and colours are
 * checked as stored. Tables run each case in a session of its own, while single tests share the
 * fixture's Run, which also insists that no key is left over. Leftover keys matter because they
 * show that a form or question did not appear where the script expected it.
 */
#include "hypertext/hypertext_utility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hypertext/hypertext_file.h"
#include "hypertext/hypertext_session.h"
#include "platform/cp437.h"
#include "toolkit/windows.h"

namespace tw::hypertext {
namespace {
using testing::DumpUtf8;
using testing::Entry;
using testing::kSnap;
using testing::RowText;
using testing::Session;
using tw::testing::ReadAll;
using Words = std::vector<std::string>;
using Lines = std::vector<std::string>;

// The menu's items by their hot letters, and its two ways out.
const std::string kAdd = "a<Enter>", kView = "v<Enter>", kModify = "m<Enter>", kDelete = "d<Enter>";
// The two ways out differ on disk: Return deletes the .HYS source and Escape leaves it. A test
// that checks the directory's names must pick the one it means.
const std::string kReturn = "r<Enter>", kLeave = "<Esc>";
// The colours form as it opens (black on cyan), finished.
const std::string kColours = "<F10>";

// Text in the kit's character set, written here as UTF-8.
std::string Cp437(std::string_view utf8) { return platform::TextBytesToCp437(utf8); }

// The stored lines of an entry typed into the given lines of the form (from 1): up to the last
// of them, each after one space, the lines between as one space, and the empty line after.
Lines StoredLines(const std::map<int, std::string>& typed) {
  // The map is ordered, so its last key is the lowest line used; it must not be empty. For {16,
  // "last"} this makes sixteen " " lines, the sixteenth becomes " last", and the closing empty
  // line brings the result to 17.
  Lines out(static_cast<size_t>(typed.rbegin()->first), " ");
  for (const auto& [line, text] : typed) out[static_cast<size_t>(line - 1)] = " " + text;
  out.push_back("");
  return out;
}

// Each text is its word's own number, so after entries move or disappear a test can still tell
// whether a word kept its own lines.
const std::vector<Entry> kThree = {{"one", {"1"}}, {"two", {"2"}}, {"three", {"3"}}};

// GoogleTest builds a new fixture for each test, so s_ begins with an empty directory every time.
// A test may call Run more than once, and the later run finds the files the earlier one left.
class HypertextUtilityTest : public ::testing::Test {
 protected:
  // Runs the utility over the script; every key must be used and the utility must return.
  void Run(const std::string& script) {
    // The script is queued first because the utility does not come back until it has read its way
    // out of the prompt or the menu.
    s_.Type(script);
    HypertextUtility();
    EXPECT_EQ(s_.Pending(), 0u) << "keys left over";
    // No window may stay open after the return, whichever way the script went out.
    EXPECT_EQ(toolkit::WindowCount(), 0);
  }
  // Loads from disk, so the colours and the count are those a later program would find, not what
  // the utility held in memory.
  static HypertextHeader Header(const std::string& compiled) {
    IndexResult loaded = LoadHypertextIndex(compiled);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    return loaded.index.header;
  }
  Session s_;
};

// The name is what follows the last slash, backslash or drive colon; its extension is replaced by
// .HYP and its letters keep their case. C:\BOOKS\LAMP.TXT becomes LAMP.TXT, then LAMP.HYP.
TEST(UtilityFileNameTest, TheNamePartWithHypInTheCurrentDirectory) {
  struct Case {
    const char* answer;
    // Empty when the answer ends in a separator and so has no name part. The utility refuses such
    // an answer as an illegal file name.
    const char* name;
  } cases[] = {
      {"lamp", "lamp.HYP"},
      {"lamp.hyp", "lamp.HYP"},
      {"LAMP.TXT", "LAMP.HYP"},
      {"C:\\BOOKS\\LAMP.TXT", "LAMP.HYP"},
      {"/tmp/books/story.hys", "story.HYP"},
      {"books/story", "story.HYP"},
      {"A:lamp", "lamp.HYP"},
      {"averyveryverylongname", "averyveryverylongname.HYP"},  // no cut to eight characters
      {"my book.x", "my book.HYP"},
      {"C:\\BOOKS\\", ""},
      {"/tmp/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(UtilityFileName(c.answer), c.name);
  }
}

TEST_F(HypertextUtilityTest, StartAndMenuScreens) {
  Run(kSnap + std::string("lamp<Enter>") + kSnap + kLeave);
  const platform::VideoMemory& prompt = s_.Snap(0);
  // The row is read from column 2 and find counts from 0, so 22 puts the title's first star in
  // column 24.
  EXPECT_EQ(RowText(prompt, 2, 2, 79).find("* * *   HYPERTEXT  Utility   * * *"), 22u)
      << DumpUtf8(prompt);
  EXPECT_EQ(prompt.Attr(40, 2), 0x1F);
  EXPECT_EQ(prompt.Char(5, 10), 178) << "the title screen's fill";
  EXPECT_EQ(RowText(prompt, 15, 25, 54), "Enter name of HYPERTEXT file. ") << DumpUtf8(prompt);
  EXPECT_EQ(RowText(prompt, 18, 27, 52), "Press Enter for Directory.");

  const platform::VideoMemory& menu = s_.Snap(1);
  EXPECT_EQ(RowText(menu, 2, 2, 79).find("* * *   HYPERTEXT  Utility   * * *"), 22u)
      << DumpUtf8(menu);
  const char* items[] = {"Add an Entry", "View an Entry", "Modify an Entry", "Delete an Entry",
                         "Return"};
  // Items stand on rows 8 to 12 in a field of 20 columns. Comparing the padded text shows that
  // nothing of the prompt remains beside a short item such as Return.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(RowText(menu, 8 + i, 31, 50),
              items[i] + std::string(20 - std::string(items[i]).size(), ' '))
        << DumpUtf8(menu);
  }
  EXPECT_TRUE(s_.Names().empty()) << "nothing is written before an entry is added";
}

TEST_F(HypertextUtilityTest, NoNameOrAnUnusableNameReturnsAtOnce) {
  struct Case {
    const char* keys;
    // Decides the script as well as the check: only a case with a message gets a mark and the k
    // that closes it. Where no message is due, a k would be left over.
    const char* message;  // nullptr: none
  } cases[] = {
      {"<Esc>", nullptr},
      {"lamp<Esc>", nullptr},
      {"<Enter><Esc>", nullptr},  // the directory picker, left
      {"*.hyp<Enter>", "Wild cards are not supported."},
      {"la?p<Enter>", "Wild cards are not supported."},
      {"C:\\BOOKS\\<Enter>", "Illegal file name C:\\BOOKS\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Session s;
    s.Type(c.keys + std::string(c.message ? std::string(kSnap) + "k" : ""));
    HypertextUtility();
    // This is how a missing menu is seen: no script here holds a key for leaving it.
    EXPECT_EQ(s.Pending(), 0u) << "the menu never showed";
    if (c.message) {
      EXPECT_NE(RowText(s.Snap(0), 19).find(c.message), std::string::npos) << DumpUtf8(s.Snap(0));
    }
    EXPECT_TRUE(s.Names().empty());
  }
}

// A directory where the compiled file or its source would be cannot be read, replaced or
// removed: the name is refused before the menu, as any unusable name is, and the directory
// stays as it was.
TEST_F(HypertextUtilityTest, ADirectoryUnderTheFilesNamesIsRefusedAtTheStart) {
  // The check ignores case and covers both names the utility would use. The message gives the
  // directory's own spelling: for the answer notes.txt it names NOTES.hyp, not notes.HYP.
  struct Case {
    const char* directory;
    const char* answer;
    const char* message;
  } cases[] = {
      {"notes.HYP", "notes", "Illegal file name notes.HYP"},
      {"notes.HYS", "notes", "Illegal file name notes.HYS"},
      {"NOTES.hyp", "notes.txt", "Illegal file name NOTES.hyp"},
      {"Notes.hys", "books/NOTES", "Illegal file name Notes.hys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    Session s;
    std::filesystem::create_directory(s.dir() / c.directory);
    // The file inside lets the test tell an untouched directory from one that was removed and made
    // again.
    s.dir().Write(std::string(c.directory) + "/inside", "kept");
    s.Type(c.answer + std::string("<Enter>") + kSnap + "k");
    HypertextUtility();
    EXPECT_EQ(s.Pending(), 0u) << "the menu never showed";
    EXPECT_NE(RowText(s.Snap(0), 19).find(c.message), std::string::npos) << DumpUtf8(s.Snap(0));
    EXPECT_EQ(s.Names(), Words{c.directory});
    EXPECT_EQ(ReadAll(s.dir() / (std::string(c.directory) + "/inside")), "kept");
  }
  // A directory of another name is no hindrance.
  Session s;
  std::filesystem::create_directory(s.dir() / "notes");
  // A complete session: name, Add, the word and one line, F10 to finish the form, n for no further
  // entry, the colours as offered, Return. The names afterwards show a compiled file beside the
  // directory.
  s.Type("notes<Enter>" + kAdd + "lamp<Down>A lamp.<F10>n" + kColours + kReturn);
  HypertextUtility();
  EXPECT_EQ(s.Pending(), 0u);
  EXPECT_EQ(s.Names(), (Words{"notes", "notes.HYP"}));
}

TEST_F(HypertextUtilityTest, AddToANewFileLeavesTheCompiledFileAndNoSource) {
  // In the colours form the first field is the text colour and the second the background, so
  // "14<Down>1" has to come back from the header as 14 and 1.
  Run("lamp<Enter>" + kAdd + "lamp<Down>A brass lamp.<F10>n" + "14<Down>1<F10>" + kReturn);
  EXPECT_EQ(s_.Names(), Words{"lamp.HYP"});
  EXPECT_EQ(Session::Words("lamp.HYP"), Words{"lamp"});
  // Text is stored with one space before it, and an empty line closes the entry. The form itself
  // takes the line without that space.
  EXPECT_EQ(Session::Lines("lamp.HYP", 1), (Lines{" A brass lamp.", ""}));
  HypertextHeader header = Header("lamp.HYP");
  EXPECT_EQ(header.text_fg, 14);
  EXPECT_EQ(header.text_bg, 1);
}

// An entry is added only if it has both a word and some text, and spaces alone count as neither.
// The question about another entry comes even after a form that added nothing. The colours form
// comes only when the file has something to compile, which is why the cases without any entry type
// no colours.
TEST_F(HypertextUtilityTest, WhatTheFormsHoldIsWhatIsAdded) {
  struct Case {
    const char* what;
    std::string keys;   // from the first form on, ending where the menu is back
    // Only complete entries are listed. Escape in a second form loses that form alone, and the
    // first entry is still compiled.
    Words words;        // empty: no compiled file
    // Empty lines above or between the text are stored as one space, because a line that is quite
    // empty ends the entry. Unused lines below the last text are not stored.
    Lines first_lines;  // the first entry's stored lines
  } cases[] = {
      {"one entry", "lamp<Down>A brass lamp.<F10>n" + kColours, {"lamp"}, {" A brass lamp.", ""}},
      {"two entries",
       "lamp<Down>A lamp.<F10>ydoor<Down>A door.<F10>n" + kColours,
       {"lamp", "door"},
       {" A lamp.", ""}},
      {"Escape in the first form", "lamp<Down>A lamp.<Esc>", {}, {}},
      {"Escape in the second form drops it",
       "lamp<Down>A lamp.<F10>ydoor<Down>A door.<Esc>" + kColours,
       {"lamp"},
       {" A lamp.", ""}},
      {"the next form starts empty",
       "lamp<Down>x<F10>ydoor<F10>n" + kColours,
       {"lamp"},
       {" x", ""}},
      {"no button word", "<Down>A lamp.<F10>n", {}, {}},
      {"a word of spaces", "   <Down>A lamp.<F10>n", {}, {}},
      {"sixteen empty lines", "lamp<F10>n", {}, {}},
      {"lines of spaces", "lamp<Down>   <Down>  <F10>n", {}, {}},
      {"the question waits for Y or N",
       "lamp<Down>x<F10>kq1<Enter>n" + kColours,
       {"lamp"},
       {" x", ""}},
      {"lower-case y", "a<Down>x<F10>yb<Down>y<F10>N" + kColours, {"a", "b"}, {" x", ""}},
      {"a blank line between",
       "lamp<Down>one<Down><Down>three<F10>n" + kColours,
       {"lamp"},
       {" one", " ", " three", ""}},
      {"Up from the word is line 16",
       "lamp<Up>last<F10>n" + kColours,
       {"lamp"},
       StoredLines({{16, "last"}})},
      {"Left from the word is line 16",
       "<Left>last<Down>lamp<F10>n" + kColours,
       {"lamp"},
       StoredLines({{16, "last"}})},
      {"Left from inside a line is the field before",
       "lamp<Down>one<Down>two<Left>ONE<F10>n" + kColours,
       {"lamp"},
       {" ONE", " two", ""}},
      {"Right from inside a field is the field after",
       "lamp<Right>one<Right>two<Right>three<F10>n" + kColours,
       {"lamp"},
       {" one", " two", " three", ""}},
      {"Right from line 16 is the word",
       "<Up>z<Right>lamp<F10>n" + kColours,
       {"lamp"},
       StoredLines({{16, "z"}})},
      {"Home and End move inside a line",
       "lamp<Down>brass lamp<Home>A <End>.<F10>n" + kColours,
       {"lamp"},
       {" A ass lamp.", ""}},
      {"Down from line 16 is the word",
       "<Up>z<Down>lamp<Down>a<F10>n" + kColours,
       {"lamp"},
       StoredLines({{1, "a"}, {16, "z"}})},
      {"a line of 70 characters",
       "lamp<Down>" + std::string(75, 'x') + "<F10>n" + kColours,
       {"lamp"},
       {" " + std::string(70, 'x'), ""}},
      {"a word of 30 characters",
       std::string(35, 'w') + "<Down>x<F10>n" + kColours,
       {std::string(30, 'w')},
       {" x", ""}},
      {"letters outside ASCII",
       "caf\u00e9<Down>cr\u00e8me br\u00fbl\u00e9e<F10>n" + kColours,
       {Cp437("caf\u00e9")},
       {Cp437(" cr\u00e8me br\u00fbl\u00e9e"), ""}},
      {"Alt-D empties a field",
       "lamp<Down>gone<Alt-D>kept<F10>n" + kColours,
       {"lamp"},
       {" kept", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    // Each case runs from the prompt to Return, so its keys must end where the menu is back;
    // otherwise Return's own keys would go to a form.
    s.Type("lamp<Enter>" + kAdd + c.keys + kReturn);
    HypertextUtility();
    EXPECT_EQ(s.Pending(), 0u);
    if (c.words.empty()) {
      EXPECT_TRUE(s.Names().empty()) << "no compiled file, and no source after Return";
      continue;
    }
    EXPECT_EQ(s.Names(), Words{"lamp.HYP"});
    EXPECT_EQ(Session::Words("lamp.HYP"), c.words);
    EXPECT_EQ(Session::Lines("lamp.HYP", 1), c.first_lines);
  }
}

// Adding to a file that already has entries leads to the colours form even when the entry form was
// left with Escape, and the file is then compiled with the answer.
TEST_F(HypertextUtilityTest, AddToAFileAppendsAndAlwaysAsksForTheColours) {
  s_.MakeCompiled("lamp", kThree, 14, 1);
  // Two rounds of Add. The first appends "four" and sets colours 12 and 2; the second leaves the
  // entry form with Escape and changes only the text colour. The 7 replaces the 12 shown in the
  // field and does not become 72, and the background stays at 2.
  Run("lamp<Enter>" + kAdd + "four<Down>4<F10>n" + "12<Down>2<F10>" + kAdd + "<Esc>" + "7<F10>" +
      kReturn);
  EXPECT_EQ(Session::Words("lamp.HYP"), (Words{"one", "two", "three", "four"}));
  EXPECT_EQ(Session::Lines("lamp.HYP", 2), (Lines{" 2", ""})) << "the others are kept as they were";
  HypertextHeader header = Header("lamp.HYP");
  EXPECT_EQ(header.text_fg, 7)
      << "nothing added the second time, but compiled with the colours asked";
  EXPECT_EQ(header.text_bg, 2) << "the form started from the file's colours";
  EXPECT_EQ(s_.Names(), Words{"lamp.HYP"});
}

// The form must offer the file's present colours on every path that leads to it, so that F10 alone
// changes nothing.
TEST_F(HypertextUtilityTest, TheColoursFormStartsFromTheFilesColours) {
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {
      {"add", kAdd + "four<Down>4<F10>n" + kSnap + "<F10>"},
      {"add, Escape in the form", kAdd + "<Esc>" + kSnap + "<F10>"},
      {"modify", kModify + "<Down><Enter><F10>" + kSnap + "<F10>"},
      {"modify, the entry dropped", kModify + "<Down><Enter><Esc>y" + kSnap + "<F10>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.MakeCompiled("lamp", kThree, 10, 5);
    s.Type("lamp<Enter>" + c.keys + kReturn);
    HypertextUtility();
    EXPECT_EQ(s.Pending(), 0u);
    // The text colour stands on row 10 and the background on row 12, both from column 36.
    EXPECT_EQ(RowText(s.Snap(0), 10, 36, 37), "10") << DumpUtf8(s.Snap(0));
    EXPECT_EQ(RowText(s.Snap(0), 12, 36, 36), "5");
    // Loaded after F10 was pressed on an untouched form: the values on show are also the ones
    // written.
    HypertextHeader header = Header("lamp.HYP");
    EXPECT_EQ(header.text_fg, 10) << "the file keeps its colours";
    EXPECT_EQ(header.text_bg, 5);
  }
  // The only entry, modified: the file is gone while the form is open, its colours are not.
  Session s;
  s.MakeCompiled("lamp", {{"one", {"1"}}}, 12, 6);
  // Enter picks the only entry, Down goes from the word to its first line, and x overwrites the 1.
  // The colours therefore have to be known before the entry is taken out of the file.
  s.Type("lamp<Enter>" + kModify + "<Enter><Down>x<F10>" + kSnap + "<F10>" + kReturn);
  HypertextUtility();
  EXPECT_EQ(s.Pending(), 0u);
  EXPECT_EQ(RowText(s.Snap(0), 10, 36, 37), "12") << DumpUtf8(s.Snap(0));
  EXPECT_EQ(Header("lamp.HYP").text_fg, 12);
  EXPECT_EQ(Header("lamp.HYP").text_bg, 6);
  EXPECT_EQ(Session::Lines("lamp.HYP", 1), (Lines{" x", ""}));
}

TEST_F(HypertextUtilityTest, TheFilesNameShowsOnTheUtilitysScreens) {
  s_.MakeCompiled("lamp", kThree);
  // The menu, the entry form, the question, the colours form.
  Run(std::string("lamp<Enter>") + kSnap + kAdd + kSnap + "four<Down>4<F10>" + kSnap + "n" + kSnap +
      "<F10>" + kReturn);
  // The loop below uses four snapshots, so a missing one stops the test here.
  ASSERT_EQ(s_.snaps().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    std::string row = RowText(s_.Snap(i), 3);
    EXPECT_NE(row.find(" lamp.HYP "), std::string::npos) << DumpUtf8(s_.Snap(i));
    // find counts from 0 and screen columns from 1, hence the added 1. The attribute is that of
    // the name's first letter, 0x0F: bright white on black.
    EXPECT_EQ(s_.Snap(i).Attr(static_cast<int>(row.find("lamp.HYP")) + 1, 3), 0x0F);
  }
}

TEST_F(HypertextUtilityTest, TheSourceStaysUntilReturn) {
  // The run ends with Escape, so the source can be looked at afterwards. It holds the word on a
  // line, each text line after one space, and CR LF ends.
  Run("lamp<Enter>" + kAdd + "lamp<Down>x<F10>n" + kColours + kLeave);
  EXPECT_EQ(s_.Names(), (Words{"lamp.HYP", "lamp.HYS"})) << "Escape leaves the menu and the source";
  EXPECT_NE(ReadAll(s_.dir() / "lamp.HYS").find("lamp\r\n x\r\n"), std::string::npos);
  // This run does nothing but open the name and choose Return, which shows that a source left by
  // an earlier run is deleted too.
  Run("lamp<Enter>" + kReturn);
  EXPECT_EQ(s_.Names(), Words{"lamp.HYP"}) << "Return deletes it";
}

TEST_F(HypertextUtilityTest, LettersOutsideAsciiSurviveTheSourceAndEveryCompile) {
  s_.MakeCompiled("lamp", {{"caf\u00e9", {"cr\u00e8me"}}});  // a source written as UTF-8
  // The rest depends on this start: the UTF-8 letter has become the single byte 0x82 in the
  // compiled file.
  ASSERT_EQ(Session::Words("lamp.HYP"), Words{"caf\x82"});
  // Add an entry typed with letters outside ASCII, then modify the first one.
  Run("lamp<Enter>" + kAdd + "na\u00efve<Down>\u00fcber<F10>n" + kColours + kModify +
      "<Enter><Down><End>\u00e0<F10>" + kColours + kReturn);
  // The added entry comes first because modifying the old one moves it to the end. Had any step
  // converted the text twice, the letters of the old entry would differ here.
  EXPECT_EQ(Session::Words("lamp.HYP"), (Words{Cp437("na\u00efve"), Cp437("caf\u00e9")}));
  EXPECT_EQ(Session::Lines("lamp.HYP", 1), (Lines{Cp437(" \u00fcber"), ""}));
  EXPECT_EQ(Session::Lines("lamp.HYP", 2), (Lines{Cp437(" cr\u00e8me\u00e0"), ""}));
}

// Omega typed into an entry: a packed entry cannot hold its code, the line end, so it is stored
// as "?" and the compile says so. The line is not split.
TEST_F(HypertextUtilityTest, ACharacterAnEntryCannotHoldIsNotedAndSplitsNothing) {
  // The second mark of the session's end is not needed: the note comes after the colours are
  // accepted, the mark before k keeps it, and k closes it before Return is typed at the menu.
  Run("ohm<Enter>" + kAdd + "ohm<Down>5 \u03a9 here<F10>n" + kColours + kSnap + "k" + kReturn);
  EXPECT_NE(RowText(s_.Snap(0), 19)
                .find("1 character has no screen form (first in hypertext entry ohm)."),
            std::string::npos)
      << DumpUtf8(s_.Snap(0));
  // One entry and, below, one text line: the replaced character neither ended the line nor started
  // another entry.
  EXPECT_EQ(Session::Words("ohm.HYP"), Words{"ohm"});
  EXPECT_EQ(Session::Lines("ohm.HYP", 1), (Lines{" 5 ? here", ""}));
}

TEST_F(HypertextUtilityTest, TheFileIsTheNamePartInTheCurrentDirectory) {
  // The path is relative, so these directories lie inside the session's own. The folder the answer
  // names exists, and the utility still must not write there.
  std::filesystem::create_directories("sub/dir");
  Run("sub/dir/Lamp.txt<Enter>" + kAdd + "lamp<Down>x<F10>n" + kColours + kReturn);
  EXPECT_EQ(s_.Names(), (Words{"Lamp.HYP", "sub"}));
  EXPECT_TRUE(std::filesystem::is_empty("sub/dir"));
  // A DOS name: the same file, found whatever the case.
  Run("C:\\BOOKS\\LAMP.EXE<Enter>" + kAdd + "door<Down>y<F10>n" + kColours + kReturn);
  // LAMP.EXE leads to LAMP.HYP, which is matched with the existing Lamp.HYP. Without the search
  // that ignores case, a second file would appear on a file system that tells the cases apart.
  EXPECT_EQ(s_.Names(), (Words{"Lamp.HYP", "sub"}));
  // The second run appended to the file it found and did not start a new one.
  EXPECT_EQ(Session::Words("Lamp.HYP"), (Words{"lamp", "door"}));
}

// A name typed with letters outside ASCII is the file's UTF-8 name on disk, for the compiled
// file and for its source beside it, and the same file when typed again in another case.
TEST_F(HypertextUtilityTest, NamesBeyondAsciiAreUtf8OnDisk) {
  // Leaving with Escape keeps the source, so the names of both files can be checked. It also gives
  // the second run, which ends with Return, a source to remove.
  Run("l\u00e4mpe<Enter>" + kAdd + "lamp<Down>x<F10>n" + kColours + kLeave);
  // A hex escape takes in as many hex digits as follow it. Here "\xA4" ends at the m; a name going
  // on with a letter from a to f would need the string split.
  EXPECT_EQ(s_.Names(), (Words{"l\xC3\xA4mpe.HYP", "l\xC3\xA4mpe.HYS"}))
      << "Escape leaves the source";
  Run("L\u00c4MPE<Enter>" + kAdd + "door<Down>y<F10>n" + kColours + kReturn);
  // The capital letter typed the second time led to the same file: no other name appears, and the
  // source left by the first run is gone.
  EXPECT_EQ(s_.Names(), Words{"l\xC3\xA4mpe.HYP"});
  EXPECT_EQ(Session::Words("l\xC3\xA4mpe.HYP"), (Words{"lamp", "door"}));
}

TEST_F(HypertextUtilityTest, AFileThatDiffersOnlyInCaseIsTheOneWorkedOn) {
  s_.MakeCompiled("lamp", kThree);
  // MakeCompiled writes the extension in capitals, so the file is renamed to get one that differs
  // from the name the utility builds.
  std::filesystem::rename("lamp.HYP", "lamp.hyp");
  // This old source must be neither compiled nor left behind. If its text were used, the entry
  // "stale" would turn up among the words.
  s_.dir().Write("lamp.hys", "stale\r\n left over\r\n\r\n");  // a source of its own case too
  // Add puts "four" at the end, then Delete with Enter takes the first entry, so both a compile
  // and a removal have to find the file by its lower-case name.
  Run("lamp<Enter>" + kAdd + "four<Down>4<F10>n" + kColours + kDelete + "<Enter>" + kReturn);
  EXPECT_EQ(s_.Names(), Words{"lamp.hyp"});
  EXPECT_EQ(Session::Words("lamp.hyp"), (Words{"two", "three", "four"}));
}

TEST_F(HypertextUtilityTest, AFullFileShowsNoFormAndIsCompiledAgain) {
  std::vector<Entry> entries;
  // The file holds exactly as many entries as are allowed, so there is no room for the one Add
  // would make.
  for (int i = 1; i <= kMaxEntries; ++i) entries.push_back({"w" + std::to_string(i), {"x"}});
  s_.MakeCompiled("lamp", entries, 2, 0);
  // The mark directly after Add keeps the next screen that waits for a key. It has to be the
  // colours form, and the 9 goes into its first field.
  Run("lamp<Enter>" + kAdd + kSnap + "9<F10>" + kReturn);
  EXPECT_NE(RowText(s_.Snap(0), 10).find("HyperText Text color"), std::string::npos)
      << DumpUtf8(s_.Snap(0));
  EXPECT_EQ(Header("lamp.HYP").count, kMaxEntries);
  EXPECT_EQ(Header("lamp.HYP").text_fg, 9) << "compiled again with the colours asked";
}

TEST_F(HypertextUtilityTest, TheEntryThatFillsTheFileEndsAddingWithoutTheQuestion) {
  // One entry short of the limit, so the form still opens once.
  std::vector<Entry> entries;
  for (int i = 1; i < kMaxEntries; ++i) entries.push_back({"w" + std::to_string(i), {"x"}});
  s_.MakeCompiled("lamp", entries);
  // After F10 the script holds no n. If the question did appear, the F10 meant for the colours
  // form would meet it instead, and the snapshot would show the wrong screen.
  Run("lamp<Enter>" + kAdd + "last<Down>y<F10>" + kSnap + kColours + kReturn);
  EXPECT_NE(RowText(s_.Snap(0), 10).find("HyperText Text color"), std::string::npos)
      << DumpUtf8(s_.Snap(0));
  Words words = Session::Words("lamp.HYP");
  // Stops the test on a wrong count before the last word is looked at.
  ASSERT_EQ(words.size(), static_cast<size_t>(kMaxEntries));
  EXPECT_EQ(words.back(), "last");
}

// Modifying takes the entry out of its place and adds the edited one after the others, so entry
// numbers change: "two" goes from 2 to 3 and "three" from 3 to 2.
TEST_F(HypertextUtilityTest, ModifyMovesTheEditedEntryToTheEnd) {
  s_.MakeCompiled("lamp", kThree);
  // Choose "two", add "b" after its line, and finish.
  Run("lamp<Enter>" + kModify + "<Down><Enter>" + kSnap + "<Down><End>b<F10>" + kColours + kReturn);
  EXPECT_EQ(Session::Words("lamp.HYP"), (Words{"one", "three", "two"}));
  // Down goes from the word to the line "2", End moves behind it and b is added there. Without End
  // the b would overwrite the 2.
  EXPECT_EQ(Session::Lines("lamp.HYP", 3), (Lines{" 2b", ""}));
  EXPECT_EQ(Session::Lines("lamp.HYP", 1), (Lines{" 1", ""}));
  const platform::VideoMemory& form = s_.Snap(0);
  EXPECT_EQ(RowText(form, 5, 20, 49), "two" + std::string(27, ' ')) << DumpUtf8(form);
  // The form shows the text without the space stored before it. If that space were loaded as text,
  // each save would push the line one column further right.
  EXPECT_EQ(RowText(form, 7, 5, 74), "2" + std::string(69, ' '));
  EXPECT_EQ(RowText(form, 8, 5, 74), std::string(70, ' '));
  EXPECT_EQ(s_.Names(), Words{"lamp.HYP"});
}

TEST_F(HypertextUtilityTest, ModifyLoadsEveryLineOfTheEntry) {
  Lines sixteen;
  for (int i = 1; i <= 16; ++i) sixteen.push_back(i % 5 == 0 ? "" : "line " + std::to_string(i));
  s_.MakeCompiled("lamp", {{"full", sixteen}});
  // F10 is pressed without an edit, so loading and saving must give back the same lines.
  Run("lamp<Enter>" + kModify + "<Enter>" + kSnap + "<F10>" + kColours + kReturn);
  const platform::VideoMemory& form = s_.Snap(0);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(RowText(form, 7 + i, 5, 74), sixteen[i] + std::string(70 - sixteen[i].size(), ' '))
        << i;
  Lines stored;
  for (const std::string& line : sixteen) stored.push_back(" " + line);
  stored.push_back("");
  EXPECT_EQ(Session::Lines("lamp.HYP", 1), stored) << "saved unchanged";
}

// Escape in the form does not simply cancel: by then the entry has been taken out, and the answer
// decides whether it is dropped or added again with its edits. Either way the file is compiled and
// the colours are asked, unless no entry is left. Escape in the list comes earlier and changes
// nothing.
TEST_F(HypertextUtilityTest, EscapeInTheModifyFormAsksWhetherToDelete) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::string keys;  // from the menu on
    Words words;       // empty: no compiled file
  } cases[] = {
      {"N keeps the edits, at the end",
       kThree,
       kModify + "<Enter><Down><End>a<Esc>n" + kColours,
       {"two", "three", "one"}},
      {"Y drops the entry", kThree, kModify + "<Down><Enter><Esc>y" + kColours, {"one", "three"}},
      {"the answer waits for Y or N",
       kThree,
       kModify + "<Down><Enter><Esc>kY" + kColours,
       {"one", "three"}},
      {"Y on the only entry leaves no file", {{"only", {"x"}}}, kModify + "<Enter><Esc>y", {}},
      {"N on the only entry keeps it",
       {{"only", {"x"}}},
       kModify + "<Enter><Esc>n" + kColours,
       {"only"}},
      {"Escape in the list changes nothing",
       kThree,
       kModify + "<Down><Esc>",
       {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    s.MakeCompiled("lamp", c.entries);
    // Kept for the case that must not write at all; comparing bytes would notice even a compile
    // that gave the same entries.
    std::string before = ReadAll(s.dir() / "lamp.HYP");
    s.Type("lamp<Enter>" + c.keys + kReturn);
    HypertextUtility();
    EXPECT_EQ(s.Pending(), 0u);
    if (c.words.empty()) {
      EXPECT_TRUE(s.Names().empty());
      continue;
    }
    EXPECT_EQ(s.Names(), Words{"lamp.HYP"});
    EXPECT_EQ(Session::Words("lamp.HYP"), c.words);
    if (c.words.front() == "two") {
      EXPECT_EQ(Session::Lines("lamp.HYP", 3), (Lines{" 1a", ""})) << "the edit is kept";
    }
    // True for a description that begins with "Escape", which is the list case alone.
    if (std::string(c.what).rfind("Escape", 0) == 0) {
      EXPECT_EQ(ReadAll(s.dir() / "lamp.HYP"), before);
    }
  }
}

// Delete works at once on the entry chosen in the list. The scripts hold no answer and no colours,
// so an extra question would take the keys meant for Return.
TEST_F(HypertextUtilityTest, DeleteRemovesTheChosenEntry) {
  struct Case {
    std::string list_keys;
    Words words;  // empty: no compiled file
  } cases[] = {
      {"<Enter>", {"two", "three"}},
      {"<Down><Enter>", {"one", "three"}},
      {"<End><Enter>", {"one", "two"}},
      {"<Esc>", {"one", "two", "three"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list_keys);
    Session s;
    s.MakeCompiled("lamp", kThree, 10, 2);
    s.Type("lamp<Enter>" + kDelete + c.list_keys + kReturn);
    HypertextUtility();
    EXPECT_EQ(s.Pending(), 0u) << "no question, no colours";
    EXPECT_EQ(Session::Words("lamp.HYP"), c.words);
    // After "one" is deleted, entry 1 is "two" and must lead to the text 2. The loop would notice
    // entries whose words moved up while their text stayed behind.
    for (size_t k = 1; k <= c.words.size(); ++k) {
      std::string digit = c.words[k - 1] == "one" ? "1" : c.words[k - 1] == "two" ? "2" : "3";
      EXPECT_EQ(Session::Lines("lamp.HYP", static_cast<int>(k)), (Lines{" " + digit, ""}));
    }
    // No colours form is shown here, so the compile has to take the colours from the file itself.
    EXPECT_EQ(Header("lamp.HYP").text_fg, 10) << "the colours stay";
    EXPECT_EQ(s.Names(), Words{"lamp.HYP"});
  }
  Session s;
  s.MakeCompiled("lamp", {{"only", {"x"}}});
  // A compiled file without entries is not kept: once the last one goes, the file goes too, and
  // Return leaves the directory empty.
  s.Type("lamp<Enter>" + kDelete + "<Enter>" + kReturn);
  HypertextUtility();
  EXPECT_TRUE(s.Names().empty()) << "deleting the only entry deletes the file";
}

TEST_F(HypertextUtilityTest, ViewShowsTheChosenEntries) {
  s_.MakeCompiled("lamp", {{"lamp", {"A brass lamp."}}, {"door", {"An oak door.", "Locked."}}}, 14,
                  1);
  // The marks catch the list, the box of the second entry and the menu. The k closes the box, the
  // first Escape leaves the list and the last one leaves the menu.
  Run("lamp<Enter>" + kView + kSnap + "<Down><Enter>" + kSnap + "k<Esc>" + kSnap + kLeave);
  const platform::VideoMemory& list = s_.Snap(0);
  EXPECT_EQ(RowText(list, 7, 25, 54), "lamp" + std::string(26, ' ')) << DumpUtf8(list);
  EXPECT_EQ(list.Char(23, 9), 0xC8) << "two entries: the box ends on row 9";
  const platform::VideoMemory& door = s_.Snap(1);
  // The longest line sets the box's width: 12 characters with two blanks on each side fill columns
  // 33 to 48. The shorter "Locked." is filled with blanks to the same width.
  EXPECT_EQ(RowText(door, 12, 33, 48), "  An oak door.  ") << DumpUtf8(door);
  EXPECT_EQ(RowText(door, 13, 33, 48), "  Locked.       ");
  // The file's colours 14 and 1 make 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(door.Attr(40, 12), 0x1E);
  const platform::VideoMemory& menu = s_.Snap(2);
  EXPECT_NE(RowText(menu, 8).find("Add an Entry"), std::string::npos) << DumpUtf8(menu);
  EXPECT_EQ(s_.Names(), Words{"lamp.HYP"}) << "viewing writes nothing";
}

TEST_F(HypertextUtilityTest, MissingAndDamagedFilesAreReported) {
  struct Case {
    // A null pointer and an empty string are different cases: no file gives the "not found"
    // message, an empty file the "not a Hypertext file" one. Add has no null case, since for Add a
    // missing file means a new one.
    const char* file;  // what lamp.HYP holds; nullptr: there is none
    std::string item;
    const char* message;
  } cases[] = {
      {nullptr, kView, "The file lamp.HYP was not found."},
      {nullptr, kModify, "The file lamp.HYP was not found."},
      {nullptr, kDelete, "The file lamp.HYP was not found."},
      {"not hypertext", kAdd, "lamp.HYP is not a Hypertext file."},
      {"not hypertext", kView, "lamp.HYP is not a Hypertext file."},
      {"not hypertext", kModify, "lamp.HYP is not a Hypertext file."},
      {"not hypertext", kDelete, "lamp.HYP is not a Hypertext file."},
      {"ab", kModify, "lamp.HYP is not a Hypertext file."},
      {"", kDelete, "lamp.HYP is not a Hypertext file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file ? c.file : "no file") + " / " + c.item);
    Session s;
    if (c.file) s.dir().Write("lamp.HYP", c.file);
    // The first mark keeps the message and the second the menu after k has closed it, which shows
    // that a failed item does not end the utility.
    s.Type("lamp<Enter>" + c.item + kSnap + "k" + kSnap + kLeave);
    HypertextUtility();
    EXPECT_EQ(s.Pending(), 0u) << "back to the menu after the message";
    EXPECT_NE(RowText(s.Snap(0), 19).find(c.message), std::string::npos) << DumpUtf8(s.Snap(0));
    EXPECT_NE(RowText(s.Snap(1), 8).find("Add an Entry"), std::string::npos) << DumpUtf8(s.Snap(1));
    if (c.file) {
      // Damaged contents are left byte for byte as they were, even by Add, Modify and Delete,
      // which write to a sound file.
      EXPECT_EQ(ReadAll(s.dir() / "lamp.HYP"), c.file) << "the file is untouched";
      EXPECT_EQ(s.Names(), Words{"lamp.HYP"}) << "and no source is written";
    } else {
      EXPECT_TRUE(s.Names().empty());
    }
  }
}

TEST_F(HypertextUtilityTest, EntryFormScreen) {
  // Escape in the empty form goes straight back to the menu, since a new file has nothing to
  // compile. The menu is then left with Escape, because Return would delete the source checked at
  // the end.
  Run("lamp<Enter>" + kAdd + kSnap + "<Esc>" + kLeave);
  const platform::VideoMemory& form = s_.Snap(0);
  SCOPED_TRACE(DumpUtf8(form));
  EXPECT_EQ(RowText(form, 2, 2, 79).find("* * *   HYPERTEXT  Utility   * * *"), 22u);
  EXPECT_EQ(form.Attr(40, 2), 0x1F);
  EXPECT_EQ(form.Char(1, 1), 0xC9);
  EXPECT_EQ(form.Char(40, 24), ' ') << "the screen is cleared";
  EXPECT_EQ(form.Attr(40, 24), 0x0E) << "in yellow on black";
  EXPECT_EQ(RowText(form, 5, 5, 18), "Button Word : ");
  EXPECT_EQ(form.Attr(5, 5), 0x0E);
  // Only the active field is white on blue. The lines below, checked in the loop, are black on
  // light grey until the cursor reaches them.
  EXPECT_EQ(form.Attr(20, 5), 0x1F) << "the button word is the active field";
  EXPECT_EQ(form.Attr(49, 5), 0x1F);
  EXPECT_NE(form.Attr(50, 5), 0x1F) << "thirty columns";
  // Both edges of each line are checked from inside and outside, so a field one column too wide or
  // too narrow fails.
  for (int row = 7; row <= 22; ++row) {
    EXPECT_EQ(form.Attr(5, row), 0x70) << row;
    EXPECT_EQ(form.Attr(74, row), 0x70) << row;
    EXPECT_NE(form.Attr(75, row), 0x70) << "seventy columns";
    EXPECT_NE(form.Attr(4, row), 0x70);
  }
  EXPECT_NE(form.Attr(5, 6), 0x70);
  EXPECT_NE(form.Attr(5, 23), 0x70) << "sixteen lines, rows 7 to 22";
  EXPECT_EQ(RowText(form, 25, 2, 10), "F1-HELP. ");
  EXPECT_EQ(RowText(form, 25, 11, 16), std::string(6, ' '));
  EXPECT_EQ(RowText(form, 25, 17, 78),
            "\x18 \x19, <ENTER> to move.               F10  to continue.         ");
  // The key line's 0x4E is yellow on red, apart from the form's yellow on black.
  EXPECT_EQ(form.Attr(40, 25), 0x4E);
  EXPECT_EQ(s_.Names(), Words{"lamp.HYS"}) << "Add on a new file begins with an empty source";
}

TEST_F(HypertextUtilityTest, HelpWindowsOfTheWordAndTheLines) {
  // F1 is pressed once in the word and once in a line, since each has its own help. Each k closes
  // a help window, and the third mark keeps the form after the second one.
  Run("lamp<Enter>" + kAdd + "<F1>" + kSnap + "k" + "lamp<Down>" + "<F1>" + kSnap + "k" + kSnap +
      "x<F10>n" + kColours + kReturn);
  const platform::VideoMemory& word = s_.Snap(0);
  // The opposite corners fix the window: columns 12 to 68, rows 11 to 15, with three lines of text
  // between the frames.
  EXPECT_EQ(word.Char(12, 11), 0xC9) << DumpUtf8(word);
  EXPECT_EQ(word.Char(68, 15), 0xBC);
  EXPECT_EQ(word.Attr(30, 13), 0x4E) << "yellow on red";
  EXPECT_EQ(RowText(word, 12, 14, 67), "This Button must be identical in spelling and spaces  ");
  EXPECT_EQ(RowText(word, 13, 14, 66),
            "to the word(s) used in the text. But it is not Case" + std::string(2, ' '));
  EXPECT_EQ(RowText(word, 14, 14, 66), "sensitive. Upper and lower case are treated the same.");

  const platform::VideoMemory& lines = s_.Snap(1);
  EXPECT_EQ(lines.Char(12, 4), 0xC9) << DumpUtf8(lines);
  // A taller window than the word's: its frame rows 4 and 22 leave rows 5 to 21 for the 17 lines
  // of text.
  EXPECT_EQ(lines.Char(68, 22), 0xBC);
  const char* text[] = {
      "HyperText can be Text or an .EXE .COM or .BAT file",
      "e.g. a Graphic or other program launched with #Z.",
      "The #Z Commmand must be entered in the first column",
      "of a line and the format is #Zprogname.exe or",
      "#Zprogname.EXE,parameters. Up to 16 Commands can be ",
      "entered, each on its own line. If there are no #Z ",
      "Commands found, the HyperText will be assumed to be ",
      "Text.  Text and #Z Commands cannot be mixed.",
      "The text can be large enough to fill all the fields",
      "or just a single word. Text entered in this screen",
      "is automatically formatted. A box is drawn around",
      "the text to accommodate the longest single line and",
      "the total number of lines. If your text is only one",
      "or two lines long, you may want to break the lines",
      "into shorter lines starting at the left edge. This",
      "will produce a smaller deeper box in the center of",
      "the screen.",
  };
  for (int i = 0; i < 17; ++i) {
    std::string t = text[i];
    // The text starts in column 14, so a line of n characters ends in column 13 + n; only those
    // columns are compared, not the blanks after them.
    EXPECT_EQ(RowText(lines, 5 + i, 14, 13 + static_cast<int>(t.size())), t) << DumpUtf8(lines);
  }
  EXPECT_EQ(RowText(s_.Snap(2), 5, 20, 23), "lamp") << "the form comes back as it was";
  // If the k that closed the first help had reached the field, the word would be "klamp".
  EXPECT_EQ(Session::Words("lamp.HYP"), Words{"lamp"});
  EXPECT_EQ(Session::Lines("lamp.HYP", 1), (Lines{" x", ""}))
      << "the key that closed the help typed nothing";
}

TEST_F(HypertextUtilityTest, TheQuestionScreen) {
  // The mark after F10 keeps the question before n answers it. The keys that follow only bring the
  // session to its end.
  Run("lamp<Enter>" + kAdd + "lamp<Down>x<F10>" + kSnap + "n" + kColours + kReturn);
  const platform::VideoMemory& q = s_.Snap(0);
  SCOPED_TRACE(DumpUtf8(q));
  EXPECT_EQ(RowText(q, 2, 2, 79).find("* * *   HYPERTEXT  Utility   * * *"), 22u);
  EXPECT_EQ(q.Char(5, 20), 178) << "the title screen";
  EXPECT_EQ(q.Char(18, 10), 0xC9);
  EXPECT_EQ(q.Char(63, 14), 0xBC);
  // The column just left of the frame still shows the title screen's fill, so the box starts at
  // column 18.
  EXPECT_EQ(q.Char(17, 10), 178);
  EXPECT_EQ(q.Attr(18, 10), 0x1E) << "yellow on blue";
  // The text fills the whole inside of the box: 3 blanks, 34 characters and 7 blanks make the 44
  // columns from 19 to 62.
  EXPECT_EQ(RowText(q, 12, 19, 62), "   Do you want to add another (Y/N) ?" + std::string(7, ' '));
  EXPECT_EQ(q.Attr(22, 12), 0x1E);
  // The cursor is kept together with the screen at each mark. It has to be visible while the
  // question waits, and it stands in the blanks after the question mark, inside the frame.
  platform::CursorState cursor = s_.SnapCursor(0);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.col, 60);
  EXPECT_EQ(cursor.row, 12);
}

}  // namespace
}  // namespace tw::hypertext
