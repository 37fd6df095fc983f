// The notes on the sources after a compile: offered in a box once the book is written, shown a
// page at a time in the notes list.
#include "compiler/source_notes_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "book/book_format.h"
#include "compiler/multi_compile_screen.h"
#include "compiler/single_compile_screen.h"
#include "hypertext/hypertext_file.h"
#include "platform/files.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::compiler {
namespace {

constexpr char kReader[] = "READER-STUB-STAND-IN";
// sizeof counts the closing null, which is no part of the text. The compile and LoadBookIndex are
// both given this length and have to agree on it.
constexpr size_t kReaderLength = sizeof kReader - 1;
// The 2 depends on the sources the fixture writes: both faults are in ch1.txt and ch2.txt has
// none, so the single chapter and the list of both chapters offer the same count.
constexpr char kOffer[] =
    "Book written; 2 notes on its sources.  V - View them, any other key - Go on";

class SourceNotesScreenTest : public ::testing::Test {
 protected:
  SourceNotesScreenTest() {
    dir_.Write("reader.bin", kReader);
    // An unpaired backquote on line 2, and a button the hypertext does not define on line 3.
    dir_.Write("ch1.txt", "The |Lamp| room.\r\nShe said `wait'.\r\nThe |lantern|.\r\n");
    dir_.Write("ch2.txt", "Rain.\r\n");
    dir_.Write("book.HYS", "lamp\r\n A light.\r\n\r\n");
    // EXPECT, because the ASSERT macros return from the function they are in and cannot be used in
    // a constructor.
    EXPECT_TRUE(hypertext::CompileHypertext(dir_ / "book.HYS", 0, 3).ok());
    dir_.Write("two.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n^MTwo ^Fch2.txt ^PY ^BN\r\n");
  }
  // The keys are queued before the screen runs and are taken as it asks for them. If they run out
  // while it waits, ScriptExhausted comes out of this call with the windows still open, so a test
  // can read the screen and must then call CloseWindows.
  void CompileSingle(const std::string& keys) {
    pc_.Type(keys);
    CompileSingleChapter(names_, ReaderSource{dir_ / "reader.bin", 0, kReaderLength});
  }
  void CompileList(const std::string& keys) {
    pc_.Type(keys);
    const std::string reader = dir_ / "reader.bin";
    // The path is captured by value, so the function does not depend on how long this call's
    // locals live.
    CompileFileList([reader] { return ReaderSource{reader, 0, kReaderLength}; });
  }
  // A book that cannot be read fails the test here, but a count is still returned and the caller
  // goes on.
  int Chapters(const std::string& book) {
    book::BookIndexResult r = book::LoadBookIndex(dir_ / book, kReaderLength);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.index.chapter_count;
  }
  // Windows left by an interrupted screen would otherwise still be there in the next run and spoil
  // its count of 0.
  void CloseWindows() {
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
  }

  // With true, names typed without a directory are found and written here: the tests type "book"
  // and look for dir_ / "book.EXE". Being declared first, the directory is also the last of the
  // three members to be destroyed.
  testing::TempDir dir_{true};
  testing::HeadlessPc pc_;
  SingleCompileNames names_;
};

// Each case compiles four times with the same answers: up to the box, past it, into the list, and
// out of the list again. The third and fourth runs write over the book the second one left, and no
// key is needed for that.
TEST_F(SourceNotesScreenTest, BothCompilesOfferTheNotesOnceTheBookIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> compile;
    std::string keys;  // up to the end of the compile
    const char* book;
    int chapters;
  } cases[] = {
      {"a single chapter", [this](const std::string& k) { CompileSingle(k); },
       "book<Enter>ch1.txt<F10>", "book.EXE", 1},
      {"a file list", [this](const std::string& k) { CompileList(k); },
       "two<Enter>list<Enter>book<F10><Enter>", "list.EXE", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    names_ = {};
    // This serves the single compile only. The file list does not get names_ and takes its
    // hypertext name from the typed keys.
    names_.hypertext_name = "book";
    EXPECT_THROW(c.compile(c.keys), platform::ScriptExhausted);
    EXPECT_NE(pc_.Row(19).find(kOffer), std::string::npos) << pc_.Dump();
    EXPECT_EQ(pc_.Attr(2, 19), 0x1F) << "white on blue: a note, not an error";
    EXPECT_EQ(Chapters(c.book), c.chapters) << "the book is written before the notes";
    CloseWindows();
    std::filesystem::remove(dir_ / c.book);

    // Any other key goes on without the list.
    names_ = {};
    names_.hypertext_name = "book";
    c.compile(c.keys + "x");
    // No key left over and no window open: the one key closed the box and nothing else was waited
    // for.
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(toolkit::WindowCount(), 0);

    // V shows the list, Escape leaves it.
    names_ = {};
    names_.hypertext_name = "book";
    // A small v does what the V named in the box does.
    EXPECT_THROW(c.compile(c.keys + "v"), platform::ScriptExhausted);
    EXPECT_NE(pc_.Row(1).find(" Notes on the sources "), std::string::npos) << pc_.Dump();
    // Each note on rows of its own, broken between words, the rest indented.
    EXPECT_EQ(
        pc_.Row(2, 3, 78),
        toolkit::PadRight(
            "ch1.txt:2: The backquote in column 10 has no partner on its line: the rest", 76));
    // The row above ends at 74 columns, as " of" would make it 77 and the list is 76 wide.
    // PadRight also proves that the remainder of each row is blank.
    EXPECT_EQ(pc_.Row(3, 3, 78), toolkit::PadRight("  of the line shows bold.", 76));
    EXPECT_EQ(
        pc_.Row(4, 3, 78),
        toolkit::PadRight(
            "ch1.txt:3: 1 of 2 buttons has no definition in the hypertext file, the first", 76));
    EXPECT_EQ(pc_.Row(5, 3, 78), toolkit::PadRight("  |lantern|.", 76));
    // Notes and rows are counted separately: here two notes take two rows each.
    EXPECT_NE(pc_.Row(24).find(" 2 notes, rows 1-4 of 4 "), std::string::npos) << pc_.Row(24);
    EXPECT_NE(pc_.Row(25).find("Esc Q Enter - Back"), std::string::npos) << pc_.Row(25);
    CloseWindows();
    names_ = {};
    names_.hypertext_name = "book";
    c.compile(c.keys + "v<Esc>");
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(toolkit::WindowCount(), 0);
    std::filesystem::remove(dir_ / c.book);
  }
}

// The keys end with F10, so a box waiting for a key would throw ScriptExhausted; returning
// normally is the proof that none came up.
TEST_F(SourceNotesScreenTest, NoNotesNoBox) {
  names_.hypertext_name = "book";
  CompileSingle("book<Enter>ch2.txt<F10>");
  EXPECT_EQ(pc_.console().Pending(), 0u) << "no key is asked for";
  EXPECT_EQ(Chapters("book.EXE"), 1);
}

// Each note fits one row, so row k of the list is note k and also names line k.
std::vector<SourceNote> ManyNotes(int n) {
  std::vector<SourceNote> notes;
  for (int i = 1; i <= n; ++i) notes.push_back({"ch.txt", i, "Note " + std::to_string(i) + "."});
  return notes;
}

// 22 rows show at a time, so the furthest first row is 50 - 22 + 1 = 29. A second PgDn from row 23
// therefore stops at 29 and not at 45, and Up on the first row stays there.
TEST_F(SourceNotesScreenTest, TheListPages) {
  const std::vector<SourceNote> notes = ManyNotes(50);
  struct Case {
    const char* keys;
    const char* row2;   // the first note shown
    const char* where;  // the lower frame
  } cases[] = {
      {"", "ch.txt:1: Note 1.", " 50 notes, rows 1-22 of 50 "},
      {"<PgDn>", "ch.txt:23: Note 23.", " 50 notes, rows 23-44 of 50 "},
      {"<PgDn><PgDn>", "ch.txt:29: Note 29.", " 50 notes, rows 29-50 of 50 "},
      {"<End><Up>", "ch.txt:28: Note 28.", " 50 notes, rows 28-49 of 50 "},
      {"<End><PgUp><Home><Down>", "ch.txt:2: Note 2.", " 50 notes, rows 2-23 of 50 "},
      {"<Up>", "ch.txt:1: Note 1.", " 50 notes, rows 1-22 of 50 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    pc_.Type(c.keys);
    EXPECT_THROW(ShowSourceNotes(notes), platform::ScriptExhausted);
    EXPECT_EQ(pc_.Row(2, 3, 78), toolkit::PadRight(c.row2, 76));
    EXPECT_NE(pc_.Row(24).find(c.where), std::string::npos) << pc_.Row(24);
    CloseWindows();
  }
  for (const char* leave : {"<Esc>", "q", "Q", "<Enter>"}) {
    SCOPED_TRACE(leave);
    pc_.Type(std::string("<PgDn>") + leave);
    ShowSourceNotes(notes);
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(toolkit::WindowCount(), 0);
  }
}

TEST(NoteRows, WrapsAtSpacesAndIndentsTheRest) {
  const std::vector<SourceNote> notes = {
      {"a.txt", 1, "short"},
      {"b.hyp", 0, "one two three four five"},
      {"c.txt", 2, std::string(30, 'x')},
  };
  EXPECT_EQ(
      NoteRows(notes, 12),
      (std::vector<std::string>{"a.txt:1:", "  short", "b.hyp: one", "  two three", "  four five",
                                "c.txt:2:", "  xxxxxxxxxx", "  xxxxxxxxxx", "  xxxxxxxxxx"}));
}

}  // namespace
}  // namespace tw::compiler
