/*
 * Checks how the bytes of a text file become CP437 lines. The text stops at the end mark, 1Ah, a
 * leading byte-order mark is dropped, the rest counts as UTF-8 if all of it is valid and as CP437
 * otherwise, and tabs become blanks. The same rules are tried from memory, from a file read whole,
 * and from a file read line by line, with results compared to literals or to each other. A global
 * switch selects wide or narrow scans, and both have to agree with a simple byte-by-byte model.
 */
#include "book/text_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace tw::book {
namespace {

// A CR LF pair is one line end, but LF CR is two, with an empty line between them. A line end
// closes the line before it and opens none, so a text that ends in one has no extra empty line.
TEST(TextFile, SplitsLinesAtEveryKindOfLineEnd) {
  struct SplitCase {
    const char* what;
    std::string text;
    std::vector<std::string_view> lines;
  };
  const SplitCase cases[] = {
      {"empty", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"LF, last line unended", "a\nb", {"a", "b"}},
      {"a lone CR", "a\rb\r\n", {"a", "b"}},
      {"a lone CR at the end", "a\rb\r", {"a", "b"}},
      {"CR CR LF: a lone CR, then CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"LF CR: two line ends", "a\n\rb", {"a", "", "b"}},
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"a line end alone", "\n", {""}},
      {"NUL, ^Z and 0xEA are not line ends",
       std::string("a\0b\x1A"
                   "c\xEA"
                   "d",
                   7),
       {std::string_view("a\0b\x1A"
                         "c\xEA"
                         "d",
                         7)}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The lines are views into the text they were split from, so that text has to outlive them;
    // here it is the case's own string.
    EXPECT_EQ(SplitTextLines(c.text), c.lines);
  }
}

// The lines of a text found byte by byte: a CR ends a line, and so does an LF unless it follows
// a CR.
std::vector<std::string_view> ModelLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    // In a, CR, LF, b the CR stores the line a, and the LF right behind it stores nothing.
    if (text[i] == '\r' || i == 0 || text[i - 1] != '\r')
      lines.push_back(text.substr(start, i - start));
    // The start moves past the LF of a CR LF as well, or the next line would begin with that LF.
    start = i + 1;
  }
  // What follows the last line end is a line only if it holds something.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// The text readings' wide and narrow ways (AllowWideTextScans).
class TextScans : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { AllowWideTextScans(GetParam()); }
  // The switch outlasts the test, so it is set back to wide for the tests outside this fixture.
  void TearDown() override { AllowWideTextScans(true); }
};
// Bool gives false and then true, so each TEST_P of this fixture runs once narrow and once wide,
// and the suffix in its name tells which one failed.
INSTANTIATE_TEST_SUITE_P(BothWays, TextScans, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& way) {
                           return way.param ? "Wide" : "Narrow";
                         });

TEST_P(TextScans, SplitsLongTextsAsTheByteByByteRule) {
  // Line ends at every place of the many bytes looked at together: a CR LF across the step's
  // edge, line ends as its first and last bytes, texts ending just before and after an edge,
  // and texts of several pieces of 4 KB.
  std::mt19937 random(7);
  for (int round = 0; round < 2100; ++round) {
    // The first 2000 texts are under 200 bytes and the last 100 have 4000 to 12999, so both the
    // short ends and the passage from piece to piece are met.
    const size_t length = round < 2000 ? random() % 200 : 4000 + random() % 9000;
    std::string text;
    for (size_t i = 0; i < length; ++i) {
      const uint32_t kind = random() % 8;
      // A quarter of the bytes are line ends, which makes CR LF pairs and runs of empty lines
      // frequent.
      text.push_back(kind == 0 ? '\r' : kind == 1 ? '\n' : static_cast<char>('a' + kind));
    }
    SCOPED_TRACE(::testing::PrintToString(text));
    ASSERT_EQ(SplitTextLines(text), ModelLines(text));
  }
  // The lengths set line ends against the edges at 32 and 4096 bytes. After 31 letters a CR is
  // byte 31 and its LF byte 32, on the other side of the edge; after 4094 letters the pair ends
  // exactly at 4096.
  const std::string x31(31, 'x'), x32(32, 'x'), x4095(4095, 'x'), x4094(4094, 'x');
  for (const std::string& text :
       {x31 + "\r\n" + x32, x32 + "\r\n", x31 + "\r", x32 + "\n\r" + x31, x4095 + "\r\n" + x31,
        x4094 + "\r\n" + x31, x4095 + "\r", x4095 + "\n\n\n", std::string(5000, '\r'),
        std::string(5000, '\n'), std::string(3000, 'a') + "\r\n\r\n\r\n\r\n"}) {
    EXPECT_EQ(SplitTextLines(text), ModelLines(text));
  }
}

// This form lets a caller reuse one vector. The old views have to go even when the new text has no
// lines at all.
TEST(TextFile, SplitIntoAVectorReplacesWhatItHeld) {
  std::vector<std::string_view> lines = {"old", "lines", "here"};
  SplitTextLines("one\r\ntwo\rthree\nfour", lines);
  EXPECT_EQ(lines, (std::vector<std::string_view>{"one", "two", "three", "four"}));
  SplitTextLines("", lines);
  EXPECT_TRUE(lines.empty());
}

TEST(TextFile, OneUtf8CharacterAnywhereInALongTextMakesItUtf8) {
  // The text is looked at many bytes at a time to see whether it is plain ASCII: an é (UTF-8
  // C3 A9, CP437 82h) is found at every place of a 200-byte text, and a ^Z before it hides it.
  for (size_t at = 0; at + 2 <= 200; ++at) {
    SCOPED_TRACE("at " + std::to_string(at));
    // With the two bytes of the character the file is 200 bytes long wherever it stands; the
    // converted text is one shorter, since CP437 needs one byte.
    const std::string before(at, 'x'), after(198 - at, 'y');
    ASSERT_EQ(TextFileContent(before + "\xC3\xA9" + after), before + "\x82" + after);
    // Here the end mark comes first, so neither the character nor the letters after it reach the
    // text.
    const std::string hidden = before + "\x1A\xC3\xA9" + after;
    ASSERT_EQ(TextFileContent(hidden), before);
  }
}

// The fixture runs this with both scans, and each file is read twice, as one string and as lines,
// so that both readings are held to the same result.
TEST_P(TextScans, AFileIsReadUpToItsEndMarkWithItsTabsAndUtf8WhereverTheyLie) {
  // A file's bytes are looked at many at a time for the end mark, high bits and tabs: each is
  // put at every place of a 200-byte file (both files' readings), and hidden behind a ^Z.
  testing::TempDir dir;
  for (size_t at = 0; at + 2 <= 200; ++at) {
    SCOPED_TRACE("at " + std::to_string(at));
    const std::string before(at, 'x'), after(198 - at, 'y');
    struct Placed {
      std::string bytes;
      std::string text;
    };
    // The number of blanks depends on the place: a tab after 5 letters gives 3, and after 8
    // letters it gives 8.
    const Placed placed[] = {
        {before + "\x1A" + after, before},
        {before + "\t" + after, before + std::string(8 - at % 8, ' ') + after},
        {before + "\xC3\xA9" + after, before + "\x82" + after},
        {before + "\x1A\t\xC3\xA9" + after, before},
    };
    for (const Placed& p : placed) {
      const std::string name = dir.Write("chapter.txt", p.bytes);
      ASSERT_EQ(ReadTextFile(name), p.text);
      // The empty last argument reserves no codes, so no character is turned into a question mark
      // on that account and the text can be compared with the plain reading.
      TextLines read;
      ReadTextLinesInto(name, read, "");
      ASSERT_EQ(read.text, p.text);
    }
  }
}

TEST(TextFile, ContentEndsAtCharacter26AndIsCp437) {
  struct ContentCase {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // The end mark is applied before the encoding is decided: the bad byte FFh behind it does not
  // stop C3h A9h from being read as one character. A leading byte-order mark is dropped even when
  // the rest turns out to be CP437.
  const ContentCase cases[] = {
      {"cut at character 26",
       "ab\x1A"
       "cd",
       "ab"},
      {"UTF-8 box drawing", "\xE2\x94\x80", "\xC4"},
      {"not UTF-8: CP437 as it stands", "\xC4\xFF", "\xC4\xFF"},
      {"bytes after the end mark do not decide whether the text is UTF-8", "\xC3\xA9\x1A\xFF",
       "\x82"},
      {"a byte-order mark is no part of the text", "\xEF\xBB\xBF^MIntro ^Fa.txt",
       "^MIntro ^Fa.txt"},
      {"a byte-order mark before CP437 bytes", "\xEF\xBB\xBF\xC4\xFF", "\xC4\xFF"},
  };
  for (const ContentCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextFileContent(c.bytes), c.text);
  }
}

TEST(TextFile, ReadsAFileAsCp437UpToItsEndMark) {
  testing::TempDir dir;
  struct FileCase {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // One bad byte decides for the whole file, so in C3h A9h FFh the first two bytes stay two CP437
  // characters. Away from the start, the byte-order mark's bytes are an ordinary character that
  // CP437 lacks, hence the question mark. Line ends pass through unchanged.
  const FileCase cases[] = {
      {"CR LF lines as they are", "ABBA\r\nCAB\r\n", "ABBA\r\nCAB\r\n"},
      {"LF lines as they are", "ABBA\nCAB", "ABBA\nCAB"},
      {"cut at character 26", "ABBA\r\nCAB\r\n\x1AZZZZZZ", "ABBA\r\nCAB\r\n"},
      {"an empty file", "", ""},
      {"UTF-8 turned into CP437", "\xC3\xA9t\xC3\xA9\r\n\xE2\x94\x80\r\n", "\x82t\x82\r\n\xC4\r\n"},
      {"CP437 bytes as they are", "\x82\x82\xFF\r\n", "\x82\x82\xFF\r\n"},
      {"a file that is not all UTF-8 is all CP437", "\xC3\xA9\xFF", "\xC3\xA9\xFF"},
      {"UTF-8 up to the end mark, other bytes after it", "\xC3\xA9\x1A\xFF", "\x82"},
      {"a byte-order mark before a command line", "\xEF\xBB\xBF#Zviewsnap title.snp\r\n",
       "#Zviewsnap title.snp\r\n"},
      {"a byte-order mark before UTF-8 text", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9\r\n", "\x82t\x82\r\n"},
      {"a byte-order mark and nothing else", "\xEF\xBB\xBF", ""},
      {"the same bytes later on are text", "a\xEF\xBB\xBF\r\n", "a?\r\n"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadTextFile(dir.Write("chapter.txt", c.bytes)), c.text);
  }
}

TEST(TextFile, CountsWhatTheBookCannotShowAndTheFirstLineThatHoldsIt) {
  testing::TempDir dir;
  struct Case {
    const char* what;
    std::string bytes;
    UnshownCharacters unshown;  // count, first line
  };
  const Case cases[] = {
      {"plain ASCII", "one\r\ntwo\r\n", {0, 0}},
      {"look-alikes and CP437 letters",
       "caf\xC3\xA9 \xE2\x80\x94 \xE2\x80\x9Cok\xE2\x80\x9D\r\n",
       {0, 0}},
      {"tabs are blanks, not unshown", "one\r\ntwo\tthree\r\n\t\r\n", {0, 0}},
      {"a tab in a CP437 file", "\x82\r\n\r\n\t\xFF\r\n", {0, 0}},
      {"an ellipsis on line 3 of LF lines", "a\nb\nwait\xE2\x80\xA6\n", {1, 3}},
      {"lone CR line ends", "a\rb\r\xE2\x98\x83", {1, 3}},
      {"CR LF is one line end", "a\r\n\r\nx\xE2\x98\x83", {1, 3}},
      {"the first miss decides the line", "\xE2\x80\xA6\r\n\t\r\n\xE2\x80\xA6\r\n", {2, 1}},
      {"a tab before the first miss moves it, not its line", "a\r\n\tb\t\xE2\x80\xA6\r\n", {1, 2}},
      {"after a byte-order mark", "\xEF\xBB\xBF\xE2\x80\xA6\r\n", {1, 1}},
      {"after the end mark nothing counts", "ok\r\n\x1A\t\xE2\x80\xA6", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both numbers start at 99 so that a reading which leaves them alone, or adds to them, fails
    // the cases that expect zeros.
    UnshownCharacters from_content{99, 99};
    TextFileContent(c.bytes, &from_content);
    EXPECT_EQ(from_content, c.unshown);
    UnshownCharacters from_file{99, 99};
    ReadTextFile(dir.Write("chapter.txt", c.bytes), &from_file);
    EXPECT_EQ(from_file, c.unshown);
  }
}

// Every CP437 code from 00h to FFh, written as the kit writes text files: each code as its
// character, in four lines of 64 with CR LF.
std::string AllCodesFile() {
  std::string file;
  for (int line = 0; line < 4; ++line) {
    std::string codes;
    // The first line includes the codes 09h, 0Ah, 0Dh and 1Ah. Written as their glyphs they are
    // plain characters, so the file still has just four line ends and no end mark.
    for (int i = line * 64; i < line * 64 + 64; ++i) codes += static_cast<char>(i);
    platform::AppendUtf8Line(file, codes);
  }
  return file;
}

TEST(TextFile, EveryCodeWrittenAsItsCharacterReadsBackWithItsLinesApart) {
  testing::TempDir dir;
  const std::string path = dir.Write("codes.txt", AllCodesFile());
  struct Case {
    const char* what;
    std::string_view reserved;
    size_t unshown;
  } cases[] = {
      {"nothing reserved: every code comes back", "", 0},
      {"packed text: the line end's own code becomes ?", "\xEA", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextLines read;
    UnshownCharacters unshown;
    // A reserved code is one the caller needs for itself. A UTF-8 character that would become it
    // is replaced by a question mark and counted; EAh is 234, which lies in the fourth line, 192
    // to 255.
    ReadTextLinesInto(path, read, c.reserved, &unshown);
    ASSERT_EQ(read.lines.size(), 4u);
    EXPECT_TRUE(read.utf8);
    // A CR or LF inside a line means that splitting the text again would find other lines than
    // these, so the line list has to be used.
    EXPECT_FALSE(read.line_ends_only) << "lines hold CR and LF as characters";
    for (int line = 0; line < 4; ++line) {
      std::string want;
      for (int i = line * 64; i < line * 64 + 64; ++i) {
        want += c.reserved.find(static_cast<char>(i)) != std::string_view::npos
                    ? '?'
                    : static_cast<char>(i);
      }
      EXPECT_EQ(read.lines[static_cast<size_t>(line)], want) << "line " << line + 1;
    }
    EXPECT_EQ(unshown.count, c.unshown);
    EXPECT_EQ(unshown.first_line, c.unshown == 0 ? 0u : 4u);
  }
}

TEST(TextFile, GlyphsOfControlCodesAreCharactersNotLineEndsTabsOrTheEndMark) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string_view> lines;
    UnshownCharacters unshown;
  };
  // A control code has its usual meaning when it stands in the file as a raw byte, and is a mere
  // glyph when it comes from a UTF-8 character. Reserving follows the same split: Omega in UTF-8
  // becomes a question mark, while a raw EAh in a CP437 file stays and is not counted.
  const Case cases[] = {
      {"a musical note is not a CR",
       "Music \xE2\x99\xAA plays on\r\nnext\r\n",
       {"Music \x0D plays on", "next"},
       {0, 0}},
      {"an inverse circle is not an LF",
       "a\xE2\x97\x99"
       "b\n",
       {"a\x0A"
        "b"},
       {0, 0}},
      {"an arrow is not the end mark",
       "a \xE2\x86\x92 b\r\nafter\r\n",
       {"a \x1A b", "after"},
       {0, 0}},
      {"a circle is not a tab", "\xE2\x97\x8Bx", {"\x09x"}, {0, 0}},
      {"a real tab counts a character a column", "\xC3\xA9\tx\r\n", {"\x82       x"}, {0, 0}},
      {"Omega is not the line end",
       "Resistance is 5 \xCE\xA9 here\r\n",
       {"Resistance is 5 ? here"},
       {1, 1}},
      {"a CP437 file's own bytes keep their meanings",
       "a\xEA"
       "b\rc\x1A"
       "d",
       {"a\xEA"
        "b",
        "c"},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextLines read;
    UnshownCharacters unshown;
    TextFileLines(c.bytes, read, "\xEA", &unshown);
    EXPECT_EQ(read.lines, c.lines);
    EXPECT_EQ(unshown, c.unshown);
  }
  // A text kept whole has its lines end as the file's do: a glyph that would be a CR or an LF
  // there becomes "?" and is counted.
  UnshownCharacters unshown;
  // The arrow and the circle keep their codes 1Ah and 09h, since these end no line. The result is
  // therefore not fit to be converted a second time, as they would then count as an end mark and a
  // tab.
  EXPECT_EQ(TextFileContent("a\xE2\x99\xAA\xE2\x97\x99\xE2\x86\x92\xE2\x97\x8B\r\n", &unshown),
            "a??\x1A\x09\r\n");
  EXPECT_EQ(unshown, (UnshownCharacters{2, 1}));
}

TEST(TextFile, TabsAreBlanksToTheNextMultipleOfEight) {
  testing::TempDir dir;
  struct TabCase {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // Columns count converted characters from the start of the line, not bytes. The word with the
  // accented letter is 5 bytes in UTF-8 but 4 columns, so its tab gives 4 blanks where counting
  // bytes would give 3. A tab already at a multiple of 8 gives 8 blanks, and no line is cut at 80
  // here.
  const TabCase cases[] = {
      {"at the start of a line", "\tx\r\n", std::string(8, ' ') + "x\r\n"},
      {"after some characters", "abc\tx", "abc     x"},
      {"after seven: one blank", "abcdefg\tx", "abcdefg x"},
      {"after eight: a whole stop", "abcdefgh\tx", "abcdefgh        x"},
      {"two in a row", "\t\tx", std::string(16, ' ') + "x"},
      {"each line counts from its start", "abcde\r\n\tx\nab\ty\rabc\tz",
       "abcde\r\n        x\nab      y\rabc     z"},
      {"a tab alone on the last line", "a\r\n\t", "a\r\n        "},
      {"a CP437 letter takes one column", "\x82\tx\r\n", "\x82       x\r\n"},
      {"UTF-8 letters take one column each", "caf\xC3\xA9\tx\r\n", "caf\x82    x\r\n"},
      {"after a byte-order mark", "\xEF\xBB\xBF\tx", std::string(8, ' ') + "x"},
      {"after the end mark nothing is expanded", "a\tb\x1A\tc", "a       b"},
      {"a line grows past 80 columns", std::string(76, 'a') + "\tb",
       std::string(80, 'a').replace(76, 4, 4, ' ') + "b"},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextFileContent(c.bytes), c.text);
    EXPECT_EQ(ReadTextFile(dir.Write("chapter.txt", c.bytes)), c.text);
    std::string reused = "held before";
    // This reads the file written just above, into a string that already holds text, which must be
    // replaced and not added to.
    ReadTextFileInto(dir / "chapter.txt", reused);
    EXPECT_EQ(reused, c.text);
  }
}

TEST(TextFile, ReadsANameAsWrittenOtherwiseCaseInsensitivelyOtherwiseNotFound) {
  testing::TempDir dir;
  dir.Write("Chapter.txt", "as written\r\n");
  // Blanks at the end of a name are ignored, also together with a difference in case.
  const char* const names[] = {"Chapter.txt", "Chapter.txt  ", "CHAPTER.TXT", "chapter.txt "};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadTextFile(dir / name), "as written\r\n");
  }
  try {
    ReadTextFile(dir / "missing.txt");
    ADD_FAILURE() << "a missing chapter was read";
  } catch (const platform::RunError& error) {
    // The code is compared because a missing file has to be told apart from other errors of the
    // same type.
    EXPECT_EQ(error.code, 2);
  }
}

}  // namespace
}  // namespace tw::book

namespace tw::book {
namespace {

// The line reader holds a file a piece of 64 KiB at a time; these texts put what is hard to
// cut (a CR LF, a UTF-8 character, a tab) on the edge between two pieces.
TEST(TextFile, TheLineReaderGivesTheLinesOfTheWholeFileReader) {
  constexpr size_t kPiece = 64 * 1024;
  // One letter short of a piece: the next byte is the last of the first piece, and the one after
  // it opens the second. So the CR and LF, or the two bytes of a character, land on different
  // sides.
  const std::string fill(kPiece - 1, 'a');
  // Just over three pieces of short lines, so that what a case puts behind them is met long after
  // the first lines.
  const std::string fill_lines = [] {
    std::string s;
    while (s.size() < 3 * kPiece) s += "some words of a line\r\n";
    return s;
  }();
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one line without an end", "abc"},
      {"every kind of line end", "a\r\nb\nc\rd\r\r\ne\n\rf"},
      {"a CR LF split between pieces", fill + "\r\nnext\r\n"},
      {"a lone CR at the end of a piece", fill + "\rnext"},
      {"a CR at the very end", fill + "\r"},
      {"a UTF-8 character split between pieces", fill + "\xC3\xA9t\xC3\xA9\n" + fill_lines},
      {"a UTF-8 text with a byte-order mark",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\r\n" +
           fill_lines},
      {"a byte-order mark before ASCII",
       "\xEF\xBB\xBF"
       "plain\n"},
      {"a UTF-8 text made CP437 by a bad byte in its third piece",
       "caf\xC3\xA9\n" + fill_lines + "\xFF\n"},
      {"a bad UTF-8 sequence split between pieces", fill + "\xC3"
                                                           "z\n"},
      {"a UTF-8 character cut by the file's end", "caf\xC3"},
      {"the end-of-file mark in a later piece", fill_lines + "\x1A"
                                                             "after the mark\n"},
      {"tabs, in CP437 and in UTF-8", "\ta\tb\n\xC3\xA9\tx\n"},
      {"a line longer than a piece", std::string(3 * kPiece, 'w') + "\nend"},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("text.txt", c.bytes);
    TextLines whole;
    // The whole-file reading is the measure here. It reserves no codes, since the line reader is
    // not given any either.
    ReadTextLinesInto(path, whole, "");
    TextLineReader reader(path);
    // The encoding is asked for before any line is taken, so it must already rest on the whole
    // file: a bad byte far behind the first piece makes even the first line CP437.
    EXPECT_EQ(reader.utf8(), whole.utf8);
    std::vector<std::string> lines;
    // One string is passed to every call of Next, so each line is copied into the list before the
    // next call replaces it.
    std::string line;
    while (reader.Next(line)) lines.push_back(line);
    // The counts are asserted first because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(lines.size(), whole.lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
      ASSERT_EQ(lines[i], whole.lines[i]) << "line " << i + 1;
  }
}

}  // namespace
}  // namespace tw::book
