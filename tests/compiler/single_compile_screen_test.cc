#include "compiler/single_compile_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/book_format.h"
#include "platform/files.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::compiler {
namespace {

constexpr size_t kReaderSize = 1200;

class SingleCompileTest : public ::testing::Test {
 protected:
  SingleCompileTest() : dir_(true) {
    dir_.Write("reader.bin", std::string(kReaderSize, 'R'));
    dir_.Write("chapter.txt", "A first line\r\nA second line\r\n");
  }
  void Compile(const std::string& keys) {
    pc_.Type(keys);
    CompileSingleChapter(names_, ReaderSource{dir_ / "reader.bin", 0, kReaderSize});
  }
  book::BookIndex Index(const std::string& book) {
    book::BookIndexResult r = book::LoadBookIndex(book, kReaderSize);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.index;
  }
  std::string Shown(int row, int c1, int c2) { return pc_.console().Presented().Text(row, c1, c2); }

  testing::TempDir dir_;
  testing::HeadlessPc pc_;
  SingleCompileNames names_;
};

TEST_F(SingleCompileTest, ScreenLabelsAndDefaults) {
  Compile("<Esc>");
  const platform::VideoMemory s = pc_.console().Presented();
  EXPECT_NE(s.Text(2).find("* * *  COMPILE  A  TEXT  FILE  * * *"), std::string::npos);
  EXPECT_EQ(s.Text(5, 5, 33), "   Name of EXECUTABLE file : ");
  EXPECT_EQ(s.Text(20, 2, 32), "Information Background color : ");
  EXPECT_EQ(s.Text(23, 1, 33), "                  Font Filename :");
  EXPECT_EQ(s.Attr(5, 5), 0x0E);
  EXPECT_EQ(s.Text(9, 36, 36), "Y");
  EXPECT_EQ(s.Text(10, 36, 36), "N");
  EXPECT_EQ(s.Text(12, 36, 37), "14");
  EXPECT_EQ(s.Text(13, 36, 36), "1");
  EXPECT_EQ(s.Text(14, 36, 37), "15");
  EXPECT_EQ(s.Text(25, 1, 10), "F1 - Help ");
  EXPECT_FALSE(platform::FileExists("book.EXE"));
}

TEST_F(SingleCompileTest, CompilesWithTheExtensionAndTheChosenValues) {
  struct Case {
    const char* output;
    const char* print;
    int want_print;
    const char* file;
  } cases[] = {{"book", "Y", 1, "book.EXE"},
               {"BOOK.TXT", "N", 0, "BOOK.EXE"},
               {"other.txt", "x", 0, "other.EXE"}};
  for (const auto& c : cases) {
    names_ = {};
    // Output, text, printing, bookmark Y, text colours 2 on 3.
    Compile(std::string(c.output) + "<Enter>chapter.txt<Enter>" + c.print +
            "<Enter>Y<Enter>2<Enter>3<F10>");
    std::string expected = c.file;
    ASSERT_TRUE(platform::FileExists(expected)) << c.output << "\n" << pc_.Dump();
    book::BookIndex index = Index(expected);
    ASSERT_EQ(index.chapter_count, 1);
    const book::ChapterEntry& e = index.entries[0];
    EXPECT_EQ(e.allow_print, c.want_print) << c.output;
    EXPECT_EQ(e.book_mark_enabled, 1);
    EXPECT_EQ(e.text_foreground, 2);
    EXPECT_EQ(e.text_background, 3);
    EXPECT_EQ(e.text_bold_color, 15);
    EXPECT_EQ(index.hypertext_offset, 0u);
    EXPECT_EQ(index.font_offset, 0u);
    EXPECT_EQ(names_.output_name, expected) << "kept for the next compile, with its extension";
  }
}

TEST_F(SingleCompileTest, RefusalsWriteNothing) {
  struct Case {
    const char* keys;
    const char* message;  // on row 19, or "" for none
  } cases[] = {
      {"book<Enter><F10>", ""},         // no text file: stop quietly
      {"<Enter>chapter.txt<F10>", ""},  // no output name
      {"book<Enter>missing.txt<F10>k", "The file missing.txt was not found."},
      {"book<Enter>ch*.txt<F10>k", "Wild cards are not supported."},
      {"book<Enter>long.txt<F10>k", "A line in "},
      {"book<Enter>chapter.txt<Up><Up><Up>help.xyz<F10>k", "HyperText File "},
  };
  dir_.Write("long.txt", std::string(81, 'x') + "\r\n");
  for (const auto& c : cases) {
    names_ = {};
    Compile(c.keys);
    EXPECT_FALSE(platform::FileExists("book.EXE")) << c.keys;
    EXPECT_EQ(pc_.console().Pending(), 0u) << c.keys;
    if (c.message[0] != '\0') {
      EXPECT_NE(pc_.console().Presented().Text(19).find(c.message), std::string::npos)
          << c.keys << ": " << pc_.console().Presented().Text(19);
    }
  }
  EXPECT_EQ(names_.hypertext_name, "help.hyp") << "looked for with .hyp in place of .xyz";
}

TEST_F(SingleCompileTest, TellsOfCharactersWithNoScreenFormAndCompilesAllTheSame) {
  struct Case {
    const char* what;
    std::string text;
    const char* note;
  } cases[] = {
      {"an ellipsis and a snowman", "one\r\ntwo\r\nwait\xE2\x80\xA6 \xE2\x98\x83\r\n",
       "odd.txt: 2 characters have no screen form (first on line 3)."},
      {"tabs are blanks and not counted", "\t\r\n\xE2\x80\xA6\t\r\n",
       "odd.txt: 1 character has no screen form (first on line 2)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.Write("odd.txt", c.text);
    names_ = {};
    // The script runs out at the note: the book is already written.
    EXPECT_THROW(Compile("book<Enter>odd.txt<F10>"), platform::ScriptExhausted);
    EXPECT_NE(Shown(19, 1, 80).find(c.note), std::string::npos) << Shown(19, 1, 80);
    EXPECT_EQ(Index("book.EXE").chapter_count, 1);
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
    std::filesystem::remove("book.EXE");

    names_ = {};
    Compile("book<Enter>odd.txt<F10> ");
    EXPECT_EQ(pc_.console().Pending(), 0u) << "one note, closed by its key";
    EXPECT_TRUE(platform::FileExists("book.EXE"));
    EXPECT_EQ(toolkit::WindowCount(), 0);
    std::filesystem::remove("book.EXE");
  }
}

// A directory named where a file belongs is reported in plain words, and the form comes back
// with everything as typed: once the name is put right, the book has the answers and colours
// typed before the message.
TEST_F(SingleCompileTest, ADirectoryInPlaceOfAFileIsReportedAndTheFormComesBackAsTyped) {
  // Bookmark Y, text colours 2 on 3, then F10 from field 6.
  const std::string kAnswers = "<Enter>Y<Enter>Y<Enter>2<Enter>3";
  const std::string kToField12 = "<Enter><Enter><Enter><Enter><Enter><Enter>";
  struct Case {
    const char* what;
    const char* directory;
    std::string keys;     // up to F10
    const char* message;  // row 19
    std::string fix;      // from field 1 of the form shown again
  };
  const Case kCases[] = {
      {"the chapter text", "folder", "book<Enter>folder" + kAnswers + "<F10>",
       "folder is a directory, not a readable text file.", "<Enter>chapter.txt<F10>"},
      {"the output", "shelf.EXE", "shelf<Enter>chapter.txt" + kAnswers + "<F10>",
       "shelf.EXE is a directory: no book can be written under that name.", "book<F10>"},
      {"the hypertext file", "help.hyp",
       "book<Enter>chapter.txt" + kAnswers + kToField12 + "help<F10>",
       "help.hyp is not a compiled HyperText file.", "<Up><Up><Alt-D><F10>"},
      {"the font file", "font.com",
       "book<Enter>chapter.txt" + kAnswers + kToField12 + "<Enter>font<F10>",
       "font.com is not a Font file.", "<Up><Alt-D><F10>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directory(c.directory);
    // First as far as the message, which waits for its key.
    names_ = {};
    EXPECT_THROW(Compile(c.keys), platform::ScriptExhausted);
    EXPECT_NE(Shown(19, 1, 80).find(c.message), std::string::npos) << pc_.Dump();
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
    // Then on: a key for the message, and the name put right on the form shown again.
    names_ = {};
    Compile(c.keys + "k" + c.fix);
    EXPECT_EQ(pc_.console().Pending(), 0u);
    ASSERT_TRUE(platform::FileExists("book.EXE")) << pc_.Dump();
    book::BookIndex index = Index("book.EXE");
    ASSERT_EQ(index.chapter_count, 1);
    EXPECT_EQ(index.entries[0].book_mark_enabled, 1)
        << "the answers typed before the message were lost";
    EXPECT_EQ(index.entries[0].text_foreground, 2);
    EXPECT_EQ(index.entries[0].text_background, 3);
    std::filesystem::remove("book.EXE");
    std::filesystem::remove(c.directory);
  }
}

// A file picked with F1 goes into the chapter field only when its path fits the 44 columns the
// field shows (made relative to the current directory when that is shorter); a longer one is
// refused with a message and the field keeps what it had.
TEST_F(SingleCompileTest, APickedPathMustFitTheFieldItIsShownIn) {
  struct Case {
    size_t directory_length;  // of a directory here holding x.txt
    const char* field;        // what field 2 shows afterwards, or nullptr when refused
  };
  const Case kCases[] = {{30, "/x.txt"}, {38, "/x.txt"}, {39, nullptr}, {50, nullptr}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.directory_length);
    const std::string directory(c.directory_length, 'd');
    std::filesystem::create_directory(directory);
    dir_.Write(directory + "/x.txt", "A line\r\n");
    // Field 2, F1; in the picker the directory (after ..), then x.txt (after ..).
    const std::string pick = "<Enter>old.txt<F1><Down><Enter><Down><Enter>";
    EXPECT_THROW(Compile(pick), platform::ScriptExhausted);
    if (c.field != nullptr) {
      EXPECT_EQ(Shown(7, 36, 79), toolkit::PadRight(directory + c.field, 44)) << pc_.Dump();
    } else {
      EXPECT_NE(
          Shown(19, 1, 80).find("The path of that file is longer than the field's 44 characters."),
          std::string::npos)
          << pc_.Dump();
    }
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
    if (c.field == nullptr) {
      // The message closed, the field is as it was.
      EXPECT_THROW(Compile(pick + "k"), platform::ScriptExhausted);
      EXPECT_EQ(Shown(7, 36, 79), toolkit::PadRight("old.txt", 44)) << pc_.Dump();
      while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
    }
    std::filesystem::remove_all(directory);
  }
}

// Names typed or picked with letters outside ASCII reach the disk in UTF-8: the chapter found
// whatever its case, the book written under its UTF-8 name, a picked chapter whose name CP437
// cannot show read all the same.
TEST_F(SingleCompileTest, NamesBeyondAsciiAreUtf8OnDisk) {
  std::filesystem::create_directory("\xC3\x96");                        // Ö/
  dir_.Write("\xC3\x96/\xE6\x97\xA5\xE6\x9C\xAC.txt", "Far east\r\n");  // Ö/日本.txt
  dir_.Write("Kapitel-\xC3\xA4.txt", "Ein Kapitel\r\n");                // Kapitel-ä.txt
  struct Case {
    const char* keys;
    const char* book;  // the file written, in the disk's bytes
  } cases[] = {
      {"B\xC3\xBC"
       "cher<Enter>Kapitel-\xC3\xA4.txt<F10>",
       "B\xC3\xBC"
       "cher.EXE"},  // Bücher, Kapitel-ä.txt
      {"\xC3\xA9t\xC3\xA9<Enter>KAPITEL-\xC3\x84.TXT<F10>",
       "\xC3\xA9t\xC3\xA9.EXE"},                                     // été, KAPITEL-Ä.TXT
      {"far<Enter><F1><Down><Enter><Down><Enter><F10>", "far.EXE"},  // F1: the picker, Ö, 日本.txt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    names_ = {};
    Compile(c.keys);
    ASSERT_TRUE(platform::FileExists(c.book)) << pc_.Dump();
    EXPECT_EQ(Index(c.book).chapter_count, 1);
    EXPECT_EQ(pc_.console().Pending(), 0u);
  }
  EXPECT_EQ(dir_.Names(),
            (std::vector<std::string>{"B\xC3\xBC"
                                      "cher.EXE",
                                      "Kapitel-\xC3\xA4.txt", "chapter.txt", "far.EXE",
                                      "reader.bin", "\xC3\x96", "\xC3\xA9t\xC3\xA9.EXE"}));
}

TEST_F(SingleCompileTest, F1Helps) {
  struct Case {
    const char* keys;  // the script stops while the help is on screen
    int row, col;
    const char* text;
  } cases[] = {
      {"<F1>", 12, 16, "The extension .EXE will be added automatically."},
      {"<Enter><Enter><F1>", 12, 11, "Enter Y if the reader is allowed to print this Text file."},
      {"<Enter><Enter><Enter><F1>", 12, 11,
       "Enter Y to enable the BookMark feature in this Text file."},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(Compile(c.keys), platform::ScriptExhausted);
    std::string text(c.text);
    EXPECT_EQ(Shown(c.row, c.col, c.col + static_cast<int>(text.size()) - 1), text) << c.keys;
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
  }
  EXPECT_EQ(pc_.console().Presented().Attr(16, 12), 0x70) << "black on light grey";
}

}  // namespace
}  // namespace tw::compiler
