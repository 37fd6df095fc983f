/*
 * Puts tables of inputs through the checks on memory, chapter text, hypertext and font files, and
 * compares the message each one returns; an empty string means the input is accepted. Tests that
 * need files make a temporary directory of their own and write there what their cases describe,
 * and a failed case is named while the rest still run. Whole messages are compared, so a change of
 * wording in a check has to be made here as well. Most limits are tried from both sides, which
 * shows whether the limit itself is still allowed.
 */
#include "compiler/source_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "book/text_file.h"
#include "hypertext/hypertext_file.h"
#include "support/temp_dir.h"

namespace tw::compiler {
namespace {

// Every line gets its end, the last one too, so results can be joined with + without two lines
// running together: Lines(2, 3) is "www\r\nwww\r\n". A length of 0 gives bare line ends.
std::string Lines(int count, size_t length, const char* end = "\r\n") {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::string(length, 'w') + end;
  return text;
}

// 60000 itself is enough; the pair of values holds the comparison to "less than".
TEST(SourceChecks, Memory) {
  EXPECT_EQ(CheckMemory(59999), "Insufficient memory to execute");
  EXPECT_EQ(CheckMemory(60000), "");
}

TEST(SourceChecks, ChapterText) {
  testing::TempDir dir;
  // The messages repeat the name as it was passed, directory included, so they are built from this
  // same full path.
  const std::string name = dir / "chapter.txt";
  const std::string too_long_line = "A line in " + name + " is longer than 80 characters.";
  const std::string too_many_lines = name + " is longer than 790 lines.";
  struct TextCase {
    const char* what;
    std::string text;
    std::string message;
  };
  // In the tab cases, 70 letters and a tab reach column 72; 8 more letters make 80, which passes,
  // and 9 make 81, which does not.
  const TextCase cases[] = {
      {"empty file", "", ""},
      {"a line of 80", Lines(1, 80), ""},
      {"a line of 81", Lines(1, 81), too_long_line},
      {"a line of 81 without a line end", std::string(81, 'w'), too_long_line},
      {"790 lines", Lines(790, 80), ""},
      {"790 LF lines", Lines(790, 80, "\n"), ""},
      {"791 lines", Lines(791, 10), too_many_lines},
      {"791 lines, the 791st too long", Lines(790, 10) + Lines(1, 81), too_long_line},
      {"lines after the end-of-file mark do not count", Lines(790, 10) + "\x1A" + Lines(5, 90), ""},
      // 80 characters of two-byte UTF-8 are 80 CP437 characters.
      {"characters count after conversion",
       Lines(1, 0) + std::string("\xC3\xA9") +
           [] {
             std::string s;
             for (int i = 0; i < 79; ++i) s += "\xC3\xA9";
             return s;
           }() +
           "\r\n",
       ""},
      {"a byte-order mark is no character of the first line", "\xEF\xBB\xBF" + Lines(1, 80), ""},
      // A tab is blanks to the next multiple of 8: the line is as long as it shows.
      {"a line that reaches 80 with a tab's blanks",
       std::string(70, 'w') + "\t" + std::string(8, 'w') + "\r\n", ""},
      {"a line of 79 that grows to 81 with a tab's blanks",
       std::string(70, 'w') + "\t" + std::string(9, 'w') + "\r\n", too_long_line},
      {"ten tabs are a line of 80", std::string(10, '\t') + "\r\n", ""},
      {"a tab after 80 blanks' worth", std::string(10, '\t') + "\tw\r\n", too_long_line},
      // The signs that share a code with a line end are characters of their line.
      {"790 lines with a musical note, an inverse circle and Omega",
       [] {
         // In CP437 the musical note is code 13 and the inverse circle code 10, the same as CR and
         // LF. Splitting into lines after conversion would break each of these 790 lines apart and
         // push the text over the limit. The arrow in the next case is code 26, the end-of-file
         // mark, in the same way.
         std::string s;
         for (int i = 0; i < 790; ++i) s += "a \xE2\x99\xAA b \xE2\x97\x99 c \xCE\xA9\r\n";
         return s;
       }(),
       ""},
      {"an arrow is no end-of-file mark", Lines(790, 10) + "\xE2\x86\x92\r\n", too_many_lines},
  };
  for (const TextCase& c : cases) {
    dir.Write("chapter.txt", c.text);
    EXPECT_EQ(CheckChapterText(name), c.message) << c.what;
  }
}

// The note must fit one row of 80, and it is the name that gives way: first its directory goes,
// then the front of the file name. In the last case the sentence after the name takes 53 columns,
// which leaves 27: three dots and the last 24 characters.
TEST(SourceChecks, NoteOnCharactersWithNoScreenForm) {
  // 48 characters long: with ch1.txt and the 54 that follow the name, the note would come to 109.
  const std::string long_dir = "/books/" + std::string(40, 'd') + "/";
  struct Case {
    const char* what;
    std::string name;
    book::UnshownCharacters unshown;  // count, first line
    std::string note;
  };
  const Case cases[] = {
      {"nothing to tell", "ch1.txt", {0, 0}, ""},
      {"one character",
       "ch1.txt",
       {1, 12},
       "ch1.txt: 1 character has no screen form (first on line 12)."},
      {"several characters",
       "ch1.txt",
       {3, 12},
       "ch1.txt: 3 characters have no screen form (first on line 12)."},
      {"on the last line a chapter may have",
       "a.txt",
       {2, 790},
       "a.txt: 2 characters have no screen form (first on line 790)."},
      {"the blanks after a list's file name are dropped",
       "ch1.txt  ",
       {1, 1},
       "ch1.txt: 1 character has no screen form (first on line 1)."},
      {"a path that fits is kept",
       "C:\\BOOKS\\CH1.TXT",
       {1, 1},
       "C:\\BOOKS\\CH1.TXT: 1 character has no screen form (first on line 1)."},
      {"a path too long for the line gives the file's own name",
       long_dir + "ch1.txt",
       {3, 12},
       "ch1.txt: 3 characters have no screen form (first on line 12)."},
      {"a DOS path too long likewise",
       "C:\\" + std::string(40, 'D') + "\\CH1.TXT",
       {3, 12},
       "CH1.TXT: 3 characters have no screen form (first on line 12)."},
      {"a file name too long alone is cut at the front",
       std::string(50, 'n') + ".txt",
       {5, 4},
       "...nnnnnnnnnnnnnnnnnnnn.txt: 5 characters have no screen form (first on line 4)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string note = UnshownCharactersNote(c.name, c.unshown);
    EXPECT_EQ(note, c.note);
    // Tested apart from the wording, so that a case added with too long an expected note fails as
    // well.
    EXPECT_LE(note.size(), 80u);
  }
}

// Only a name that leads to a directory is refused. A name that leads nowhere passes, so an empty
// result does not mean that the file exists.
TEST(SourceChecks, NotDirectory) {
  testing::TempDir dir;
  dir.Write("chapter.txt", "text\r\n");
  std::filesystem::create_directories(dir / "Shelf/Inner");
  std::filesystem::create_directory(dir / "Caf\xC3\xA9");  // "Café", as Linux names it
  // Byte 0x82 is e acute in CP437 but not valid UTF-8 by itself. The directory above is reached by
  // converting that byte to UTF-8, this one only if the bytes are also tried unconverted.
  std::filesystem::create_directory(dir / "Old\x82");      // named by a DOS copy, in CP437
  struct DirectoryCase {
    const char* what;
    std::string name;
    bool refused;
  };
  const DirectoryCase cases[] = {
      {"a file as written", dir / "chapter.txt", false},
      {"a file found case-blind", dir / "CHAPTER.TXT", false},
      {"a directory as written", dir / "Shelf", true},
      {"a directory found case-blind", dir / "SHELF", true},
      {"a directory within one, the DOS way, case-blind", dir / "shelf\\INNER", true},
      {"a directory named in CP437, case-blind", dir / "caf\x82", true},
      {"a directory found by its bytes as they stand", dir / "Old\x82", true},
      {"nothing of that name", dir / "none", false},
      {"nothing under a file", dir / "chapter.txt/inner", false},
      {"an empty name", "", false},
  };
  for (const DirectoryCase& c : cases) {
    // The expected message is built from the name as asked for, not from the spelling found on
    // disk.
    EXPECT_EQ(CheckNotDirectory(c.name), c.refused ? book::DirectoryInPlaceOfText(c.name) : "")
        << c.what;
  }
}

// Two messages that look alike mark two stages. Too few bytes or a wrong signature give "not a
// compiled HyperText file"; from 27 bytes on, with the right signature, a bad header or index
// gives "not a Hypertext file". The size limit comes before the index: 64001 bytes with nothing
// but zeros after the signature are called too large.
TEST(SourceChecks, HypertextFile) {
  testing::TempDir dir;
  const std::string signature("\x03H\x04P", 4);
  // A sound compiled file of one entry, and the same with its entry count set to 0.
  dir.Write("source.HYS", "lamp\r\n A lamp.\r\n\r\n");
  // The compile leaves source.HYP beside its source. Several cases below are that file padded, cut
  // or altered, so the test stops here if it was not made.
  ASSERT_TRUE(hypertext::CompileHypertext(dir / "source.HYS", 0, 3).ok());
  const std::string compiled = testing::ReadAll(dir / "source.HYP");
  // The count is in bytes 4 and 5, right after the signature; all other bytes stay as they were,
  // so nothing else can cause the refusal.
  const std::string no_entries = compiled.substr(0, 4) + std::string(2, '\0') + compiled.substr(6);
  struct HypertextCase {
    const char* what;
    std::string file;  // empty: the file is not made
    std::string bytes;
    std::string name;
    std::string message;
  };
  const std::string book = dir / "book.hyp";
  const HypertextCase cases[] = {
      {"a compiled file", "book.hyp", compiled, book, ""},
      {"exactly 64000 bytes", "book.hyp", compiled + std::string(64000 - compiled.size(), '\0'),
       book, ""},
      {"64001 bytes", "book.hyp", signature + std::string(64001 - 4, '\0'), book,
       book + " is too large to be appended."},
      {"26 bytes", "book.hyp", signature + std::string(22, '\0'), book,
       book + " is not a compiled HyperText file."},
      {"the wrong signature", "book.hyp", "\x03HYP" + std::string(40, '\0'), book,
       book + " is not a compiled HyperText file."},
      {"the signature and a header of zeros", "book.hyp", signature + std::string(23, '\0'), book,
       book + " is not a Hypertext file."},
      {"an entry count of 0", "book.hyp", no_entries, book, book + " is not a Hypertext file."},
      {"an index cut short", "book.hyp", compiled.substr(0, compiled.size() - 1), book,
       book + " is not a Hypertext file."},
      {"missing", "", "", dir / "none.hyp",
       "HyperText File " + dir / "none.hyp" + " was not found"},
      {"a wild card", "", "", dir / "*.hyp", "Wild cards are not supported."},
      {"a name that cannot be made", "", "", dir / "no/such/dir.hyp",
       "Illegal file name " + dir / "no/such/dir.hyp"},
      {"found whatever its case", "BOOK.HYP", compiled, book, ""},
  };
  for (const HypertextCase& c : cases) {
    // Names are looked up without regard to case, so a file left by an earlier case under either
    // spelling could be found in place of the one this case writes.
    std::filesystem::remove(book);
    std::filesystem::remove(dir / "BOOK.HYP");
    if (!c.file.empty()) dir.Write(c.file, c.bytes);
    EXPECT_EQ(CheckHypertextFile(c.name), c.message) << c.what;
  }
  // Asking about a missing name must leave the directory as it was, even though the check also
  // tells names that cannot be made from those that are merely absent.
  EXPECT_FALSE(std::filesystem::exists(dir / "none.hyp")) << "the legal-name test left a file";
}

// The size alone decides: the content is one byte repeated, and a single byte more or less than
// 8291 is refused.
TEST(SourceChecks, FontFile) {
  testing::TempDir dir;
  const std::string font = dir / "font.com";
  struct FontCase {
    const char* what;
    size_t size;  // 0: no file
    std::string message;
  };
  const FontCase cases[] = {
      {"8291 bytes", 8291, ""},
      {"8290 bytes", 8290, font + " is not a Font file."},
      {"8292 bytes", 8292, font + " is not a Font file."},
      {"missing", 0, "Font File " + font + " was not found"},
  };
  for (const FontCase& c : cases) {
    // Without this the "missing" case would find the 8292 bytes of the case before it.
    std::filesystem::remove(font);
    if (c.size != 0) dir.Write("font.com", std::string(c.size, '\x5A'));
    EXPECT_EQ(CheckFontFile(font), c.message) << c.what;
  }
  EXPECT_EQ(CheckFontFile(dir / "f?nt.com"), "Wild cards are not supported.");
}

}  // namespace
}  // namespace tw::compiler
