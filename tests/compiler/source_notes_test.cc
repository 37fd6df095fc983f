// The notes on a book's sources: the chapters' marks read as the reader reads them, the
// buttons looked up as the reader looks them up, and the hypertext commands a book runs
// otherwise than the hypertext utility's View shows them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/file_list.h"
#include "compiler/source_checks.h"
#include "hypertext/hypertext_file.h"
#include "support/temp_dir.h"

namespace tw::compiler {

// GoogleTest finds this through the namespace of SourceNote and uses it to print notes in
// failures. Inside the unnamed namespace below it would not be found, and failures would show raw
// bytes or fields instead of the note's text.
void PrintTo(const SourceNote& note, std::ostream* out) { *out << NoteLine(note); }

namespace {

using testing::TempDir;

// Runs the check under the fixed name ch.txt, which is why every expected note carries it. Tests
// that only want the notes leave buttons null.
std::vector<SourceNote> Marks(const std::vector<std::string>& lines,
                              std::vector<ChapterButton>* buttons = nullptr) {
  // The views point into lines, which outlives the call.
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  return CheckChapterMarks("ch.txt", views, buttons);
}

// Columns and lines count from 1, and backquotes pair up anew on each line. A line that starts
// with a tilde is passed over whatever marks it holds. A chapter whose first line is a # command
// is passed over whole, so the odd backquote and the second button on its next line give no notes.
TEST(ChapterMarks, NotesWhatTheReaderWillNotShowAsWritten) {
  // The distance runs from bar to bar: 31 apart leaves 30 characters between them, one more than a
  // button holds. After "See " these bars stand in columns 5 and 36, the numbers in the expected
  // note.
  const std::string bars_31_apart = "|" + std::string(30, 'w') + "|";
  const std::string bars_30_apart = "|" + std::string(29, 'w') + "|";
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<SourceNote> notes;
  } cases[] = {
      {"plain text", {"The lamp was lit.", ""}, {}},
      {"paired backquotes", {"A `bold` word and `another`."}, {}},
      {"a quote `like this' has no partner",
       {"first", "They said `like this' twice."},
       {{"ch.txt", 2,
         "The backquote in column 11 has no partner on its line: the rest of the "
         "line shows bold."}}},
      {"of three backquotes the last has none",
       {"`a` and `b"},
       {{"ch.txt", 1,
         "The backquote in column 9 has no partner on its line: the rest of the "
         "line shows bold."}}},
      {"bold does not carry over, so each line counts alone",
       {"`open", "close`"},
       {{"ch.txt", 1,
         "The backquote in column 1 has no partner on its line: the rest of the "
         "line shows bold."},
        {"ch.txt", 2,
         "The backquote in column 6 has no partner on its line: the rest of the "
         "line shows bold."}}},
      {"a tilde line is shown without marks", {"~ `odd |" + bars_31_apart + " |a| |b|"}, {}},
      {"bars 30 apart make a button", {"See " + bars_30_apart + " now"}, {}},
      {"bars 31 apart make none",
       {"See " + bars_31_apart + " now"},
       {{"ch.txt", 1,
         "The bars in columns 5 and 36 are too far apart for a button: it holds "
         "at most 29 characters."}}},
      {"a lone bar is a character", {"a | b"}, {}},
      {"a bar after the button is a character", {"|lamp| or |"}, {}},
      {"a second button is none",
       {"The |lamp| and the |almanac|."},
       {{"ch.txt", 1, "|almanac| after |lamp| is no button: only the first on a line is one."}}},
      {"a command chapter is run, never shown", {"#Zviewsnap title.snp", "`odd |lamp| |x|"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Marks(c.lines), c.notes);
  }
}

TEST(ChapterMarks, GathersTheButtonsAsTheReaderFindsThem) {
  std::vector<ChapterButton> buttons;
  const std::vector<std::string> lines = {"|North Point| light", "no button",
                                          "two |lamp| |x|",      "~ |tilde|",
                                          "`b` |keeper's mark|", "||"};
  Marks(lines, &buttons);
  std::vector<std::string> seen;
  for (const ChapterButton& b : buttons)
    seen.push_back(b.file + ":" + std::to_string(b.line) + " " + b.word);
  EXPECT_EQ(seen, (std::vector<std::string>{"ch.txt:1 North Point", "ch.txt:3 lamp",
                                            "ch.txt:5 keeper's mark", "ch.txt:6 "}));
}

// A compiled hypertext file of a source, in dir.
hypertext::HypertextIndex Compiled(const TempDir& dir, const std::string& source) {
  // The compile puts book.HYP beside the source, so a second call on the same directory replaces
  // both files. Failures are reported with EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  dir.Write("book.HYS", source);
  hypertext::Result made = hypertext::CompileHypertext(dir / "book.HYS", 0, 3);
  EXPECT_TRUE(made.ok()) << made.error;
  hypertext::IndexResult loaded = hypertext::LoadHypertextIndex(dir / "book.HYP");
  EXPECT_TRUE(loaded.ok()) << loaded.error;
  return loaded.index;
}

TEST(ButtonDefinitions, LooksEachButtonUpAsTheReaderDoes) {
  TempDir dir;
  // CP437: e acute 0x82, E acute 0x90; the lookup folds a to z only.
  const hypertext::HypertextIndex index =
      Compiled(dir,
               "Lamp\r\n A light.\r\n\r\nNorth Point\r\n North.\r\n\r\n\xC3\xA9t\xC3\xA9\r\n "
               "Summer.\r\n\r\n");
  auto check = [&](std::vector<ChapterButton> buttons) {
    return CheckButtonDefinitions(buttons, index);
  };
  struct Case {
    const char* what;
    std::vector<ChapterButton> buttons;
    std::vector<SourceNote> notes;
  } cases[] = {
      {"no buttons", {}, {}},
      {"every button defined, a-z folded",
       {{"a.txt", 3, "LAMP"}, {"a.txt", 9, "north point"}, {"b.txt", 1, "lamp"}},
       {}},
      {"spaces count",
       {{"a.txt", 3, "lamp"}, {"b.txt", 7, "North  Point"}},
       {{"b.txt", 7,
         "1 of 2 buttons has no definition in the hypertext file, the first |North  Point|."}}},
      {"letters beyond a to z are not folded",
       {{"a.txt", 2, "\x90t\x90"}, {"a.txt", 4, "\x82t\x82"}},
       {{"a.txt", 2,
         "1 of 2 buttons has no definition in the hypertext file, the first |\x90t\x90|."}}},
      {"counted over every chapter, the first named",
       {{"a.txt", 3, "lamp"}, {"a.txt", 5, "lantern"}, {"b.txt", 1, "Lantern"}, {"b.txt", 2, "x"}},
       {{"a.txt", 5,
         "3 of 4 buttons have no definition in the hypertext file, the first |lantern|."}}},
      {"one button alone",
       {{"a.txt", 1, "gone"}},
       {{"a.txt", 1, "1 of 1 button has no definition in the hypertext file, the first |gone|."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(check(c.buttons), c.notes);
  }
}

// Compiles the source and hands the check an index with a function that loads entry k from the
// compiled file. That function refers to locals of this call, so it must not be kept after the
// check returns.
std::vector<SourceNote> Commands(const TempDir& dir, const std::string& source) {
  const hypertext::HypertextIndex index = Compiled(dir, source);
  const std::string compiled = dir / "book.HYP";
  return CheckHypertextCommands(
      "book.hyp", index, [&](int k) { return hypertext::LoadHypertextEntry(compiled, index, k); });
}

TEST(HypertextCommands, PlayAndWaitLinesRunAsProgramsInABook) {
  struct Case {
    const char* what;
    std::string source;
    std::vector<SourceNote> notes;
  } cases[] = {
      {"launch lines and text entries do as the View shows",
       "lamp\r\n #Zmedley.exe,lighthouse.pcx\r\n #Uviewsnap title.snp\r\n\r\n"
       "mark\r\n #P is text here? no: a line starting # makes a command entry\r\n\r\n"
       "text\r\n Plain text, #P inside.\r\n\r\n",
       {{"book.hyp", 0,
         "Entry \"mark\", line 1: \"#P is text here? no: a line starting # makes a command "
         "entry\" plays music in the utility's View, but the book runs \" is text here? no: a "
         "line starting # makes a command entry\" as a program."}}},
      {"#P and #D, one note a line, the first comma a space",
       "tune\r\n #Pfanfare.MUS\r\n #D2.5\r\n #Zviewsnap,title.snp\r\n #Dx,y\r\n\r\n",
       {{"book.hyp", 0,
         "Entry \"tune\", line 1: \"#Pfanfare.MUS\" plays music in the utility's View, but the "
         "book runs \"fanfare.MUS\" as a program."},
        {"book.hyp", 0,
         "Entry \"tune\", line 2: \"#D2.5\" waits in the utility's View, but the book runs "
         "\"2.5\" as a program."},
        {"book.hyp", 0,
         "Entry \"tune\", line 4: \"#Dx,y\" waits in the utility's View, but the book runs \"x "
         "y\" as a program."}}},
      {"an entry a later one of the same word hides is never shown",
       "tune\r\n #Pfanfare.MUS\r\n\r\nTUNE\r\n A text now.\r\n\r\n",
       {}},
      {"the later one is what the book shows",
       "tune\r\n A text.\r\n\r\nTune\r\n #D0\r\n\r\n",
       {{"book.hyp", 0,
         "Entry \"Tune\", line 1: \"#D0\" waits in the utility's View, but the book runs \"0\" "
         "as a program."}}},
      {"lines after the entry's last text line are not looked at", "w\r\n #Zls\r\n\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A directory for each case, so none can read a book.HYP compiled for another.
    TempDir dir;
    EXPECT_EQ(Commands(dir, c.source), c.notes);
  }
}

// Notes come in a fixed order: the marks of each chapter in list order, then the button
// definitions, then the hypertext commands. ch2.txt starts with a command, so neither its
// backquote nor |gone| counts. That leaves |Lamp| and |lantern| as the two buttons, with only the
// second undefined; |lamp| after |lantern| is not a button and is not counted.
TEST(CheckSources, ReadsTheChaptersAndTheHypertextAsTheCompileDoes) {
  // The names given to CheckSources below have no directory, so they must be found from here.
  TempDir dir(true);
  dir.Write("ch1.txt", "The |Lamp| room.\r\nShe said `wait'.\r\n");
  dir.Write("ch2.txt", "#Zviewsnap title.snp\r\n|gone| `\r\n");
  dir.Write("ch3.txt", "The |lantern| and |lamp|.\r\n");
  // Only the file matters here, not the index returned. It is written as book.HYP and asked for
  // below as book.hyp.
  Compiled(dir, "lamp\r\n #D2\r\n\r\n");
  const std::vector<SourceNote> expected = {
      {"ch1.txt", 2,
       "The backquote in column 10 has no partner on its line: the rest of the line shows bold."},
      {"ch3.txt", 1, "|lamp| after |lantern| is no button: only the first on a line is one."},
      {"ch3.txt", 1,
       "1 of 2 buttons has no definition in the hypertext file, the first |lantern|."},
      {"book.hyp", 0,
       "Entry \"lamp\", line 1: \"#D2\" waits in the utility's View, but the book runs \"2\" as "
       "a program."},
  };
  // Names as a file list gives them: looked for case-blind, trailing blanks ignored.
  EXPECT_EQ(CheckSources({"ch1.txt", "CH2.TXT", "ch3.txt  "}, "book.hyp").size(), 4u);
  EXPECT_EQ(CheckSources({"ch1.txt", "ch2.txt", "ch3.txt"}, "book.hyp"), expected);
  EXPECT_EQ(NoteLine(expected[0]),
            "ch1.txt:2: The backquote in column 10 has no partner on its line: the rest of the "
            "line shows bold.");
  EXPECT_EQ(NoteLine(expected[3]).substr(0, 18), "book.hyp: Entry \"l");

  // Without a hypertext file the buttons are not looked up.
  EXPECT_EQ(CheckSources({"ch1.txt", "ch3.txt"}, ""),
            (std::vector<SourceNote>{expected[0], expected[1]}));
  // A damaged file is told, not raised.
  dir.Write("bad.hyp", std::string("\x03H\x04P", 4) + std::string(40, '\xFF'));
  // The signature is right and the bytes after it are not, so the fault shows only when the index
  // is read. The chapter's own note is kept and comes first.
  const std::vector<SourceNote> damaged = CheckSources({"ch1.txt"}, "bad.hyp");
  // The next line reads the second note, so the test must stop here if there is none.
  ASSERT_EQ(damaged.size(), 2u);
  EXPECT_EQ(damaged[1], (SourceNote{"bad.hyp", 0, "The file is not a Hypertext file."}));
}

// The sample book's sources hold no fault a note would tell of: every button is defined, every
// backquote has its partner and its hypertext launches programs only.
TEST(CheckSources, TheSampleBookHasNoNotes) {
  // TW_SOURCE_DIR must be defined by the build as a string literal naming the directory that holds
  // examples/.
  const std::string examples = std::string(TW_SOURCE_DIR) + "/examples/";
  FileList list = ReadFileListFile(examples + "lighthouse.EBL");
  // A list that failed to load might name no chapters and so give no notes, which would look like
  // success.
  ASSERT_TRUE(list.ok()) << list.error;
  EXPECT_EQ(CheckSources(list.chapter_files, examples + "lighthouse.hyp"),
            std::vector<SourceNote>{});
}

}  // namespace
}  // namespace tw::compiler
