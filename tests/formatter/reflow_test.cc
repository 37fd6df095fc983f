/*
 * Runs ReflowText on real files: each test writes an input into a temporary directory, formats it
 * with a pair of margins and a justify flag, then compares the output's bytes or the lines read
 * back from it. The margins decide the outcome. A right margin of 0 only shifts the lines, one
 * beyond the left margin wraps paragraphs between the two, and any other writes no file.
 * JustifyLine is tested directly on strings, where the spread of the padding is easier to follow.
 */
#include "formatter/reflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/text_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace tw::formatter {
namespace {

using testing::ReadAll;
using testing::TempDir;

// Lines written with "\n" as the file holds them with CR LF.
std::string CrLf(std::string_view lines) {
  std::string out;
  for (char c : lines) {
    // An existing "\r" is not looked for, so the text passed in must use bare "\n", or its line
    // ends would come out with two.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string Spaces(size_t n) { return std::string(n, ' '); }

struct Golden {
  const char *what;
  std::string input;
  // Columns count from 1 when wrapping: 5 and 40 give an indent of four spaces and room for 36
  // characters. With right at 0 the whole of left is added instead, so left 1 shifts by one space.
  int left, right;
  bool justify;
  // Both the result wanted from ReflowText and whether the output file must exist afterwards; when
  // false, expected is not looked at.
  bool written;
  std::string expected;  // lines ending in "\n"
};

// In these strings a "\x" escape takes in every hex digit that follows, so a letter a to f
// straight after one needs a split literal. The width cases turn on a word having to end before
// the last column: at 1 to 10, "three four" is exactly 10 long, so "four" moves down. Likewise
// "aaaa", four blanks from the tab and "bbbb" make 12 at width 12, so "bbbb" moves down and one of
// the blanks is used up by the break.
std::vector<Golden> GoldenCases() {
  const std::string x50(50, 'X'), x30(30, 'X'), x20(20, 'X');
  // 260 characters, of which the first 255 are "w ", then the 253 z's. " tail" falls past the
  // limit, and the z's come out as three lines of 80 and one of 13.
  const std::string long_line = "w " + std::string(253, 'z') + " tail";
  return {
      {"left 1 without a right margin adds one space to each non-empty line", "one\n\n  two\n", 1,
       0, false, true, " one\n\n   two\n"},
      {"left 0 counts as 1", "one\n", 0, 0, false, true, " one\n"},
      {"left 60 without a right margin shifts by 50, not 60", "one\ntwo\n", 60, 0, false, true,
       Spaces(50) + "one\n" + Spaces(50) + "two\n"},
      {"a shifted line keeps its first 255 characters", std::string(300, 'q') + "\nend", 3, 0,
       false, true, Spaces(3) + std::string(255, 'q') + "\n   end\n"},
      {"an empty file shifted is an empty file", "", 5, 0, false, true, ""},
      {"equal margins write nothing", "one two\n", 10, 10, false, false, ""},
      {"a right margin left of the left one writes nothing", "one two\n", 10, 5, true, false, ""},
      {"an empty file re-flowed is one line of the indent", "", 5, 40, false, true, "    \n"},
      {"one empty line gives one empty line; the line before a mark keeps its "
       "space",
       "Hello world\n\nNext para\n", 5, 40, false, true, "    Hello world \n\n    Next para \n"},
      {"two empty lines give two empty lines", "a\n\n\nb\n", 5, 40, false, true,
       "    a \n\n\n    b \n"},
      {"a word that ends at the width waits for the next line", "one two three four five six\n", 1,
       10, false, true, "one two\nthree\nfour five\nsix\n"},
      {"words are taken at the last space that fits", "aaa bbb ccc ddd\n", 1, 10, false, true,
       "aaa bbb\nccc ddd\n"},
      {"input lines join into one paragraph", "aaa\nbbb\nccc ddd\n", 1, 10, false, true,
       "aaa bbb\nccc ddd\n"},
      {"leading blanks go and a line of blanks is one space", "   aa\n   \nbb\n", 1, 10, false,
       true, "aa  bb\n"},
      {"trailing blanks widen the gap to the next line", "aa   \nbb\n", 1, 10, false, true,
       "aa    bb\n"},
      {"a space at the front with no other is dropped", "aaa bb\n", 1, 3, false, true, "aaa\nbb\n"},
      {"a word longer than the line is cut at the width", x50 + " yy\n", 1, 30, false, true,
       x30 + "\n" + x20 + " yy\n"},
      {"a long word at the start of a paragraph is cut at the width", "first\n\n" + x50 + " yy\n",
       1, 30, false, true, "first \n\n" + x30 + "\n" + x20 + " yy\n"},
      {"Omega in a UTF-8 text is a character, not the paragraph mark", "one\xCE\xA9two\n", 5, 40,
       false, true, "    one\xCE\xA9two\n"},
      {"a CP437 paragraph byte breaks the paragraph too", "one\xEAtwo\n", 5, 40, false, true,
       "    one\n\n    two \n"},
      {"a re-flowed line keeps its first 255 characters", long_line, 1, 80, false, true,
       "w\n" + std::string(80, 'z') + "\n" + std::string(80, 'z') + "\n" + std::string(80, 'z') +
           "\n" + std::string(13, 'z') + "\n"},
      {"three one-letter words justified to 9 get gaps of four and two", "a b c\n", 1, 9, true,
       true, "a    b  c\n"},
      {"justified with an indent", "a b c dddddd\n", 3, 11, true, true, "  a    b  c\n  dddddd\n"},
      {"a line needing more than three spaces a gap stays ragged", "a b cccccccc\n", 1, 9, true,
       true, "a b\ncccccccc\n"},
      {"a line of one word is never padded", "abc defghijkl\n", 1, 9, true, true,
       "abc\ndefghijkl\n"},
      {"without justify the line is not padded", "a b c dddddd\n", 1, 9, false, true,
       "a b c\ndddddd\n"},
      {"the line before a mark is not justified", "a b c\n\nd\n", 1, 9, true, true,
       "a b c \n\nd \n"},
      {"spaces a pass added get more in the next pass", "aa\n   \nbb\n", 1, 8, true, true,
       "aa    bb\n"},
      {"a tab shifted is blanks to the next multiple of 8", "a\tb\n\tc\n", 2, 0, false, true,
       "  a       b\n          c\n"},
      {"a shifted line keeps its first 255 characters with its tabs' blanks",
       "\t" + std::string(250, 'q') + "\n", 1, 0, false, true,
       Spaces(9) + std::string(247, 'q') + "\n"},
      {"a tab's blanks are spaces between words when re-flowed", "aa\tbb cc\n", 1, 20, false, true,
       "aa      bb cc\n"},
      {"a leading tab goes like leading blanks", "\taa\n\t\tbb\n", 1, 20, false, true, "aa bb\n"},
      {"a tab's blanks count towards the width", "aaaa\tbbbb\n", 1, 12, false, true,
       "aaaa   \nbbbb\n"},
      {"characters outside ASCII come out as UTF-8", "caf\xC3\xA9 na\xC3\xAFve\n", 2, 0, false,
       true, "  caf\xC3\xA9 na\xC3\xAFve\n"},
  };
}

TEST(ReflowTextTest, GoldenCases) {
  TempDir dir;
  for (const Golden &c : GoldenCases()) {
    SCOPED_TRACE(c.what);
    const std::string input = dir.Write("input.txt", c.input);
    const std::string output = dir / "out.FMT";
    // All cases share one output name, so the file of the case before must go, or it would be
    // mistaken for output of a case that writes none.
    platform::RemoveFile(output, true);
    EXPECT_EQ(ReflowText(input, output, c.left, c.right, c.justify), c.written);
    if (!c.written) {
      EXPECT_FALSE(platform::FileExists(output));
      continue;
    }
    EXPECT_EQ(ReadAll(output), CrLf(c.expected));
  }
}

// Checks properties that hold for both modes instead of exact output: margins, indent, and the
// same words in the same order.
TEST(ReflowTextTest, LinesStayWithinTheMarginsAndAtWordBoundaries) {
  TempDir dir;
  std::string text;
  // No line is empty, so all 40 form one paragraph of 2150 characters, line ends included. At 36
  // to a line that needs at least 60 output lines, which is why more than 40 are expected below.
  for (int i = 0; i < 40; ++i)
    text += "The quick brown fox jumps over the lazy dog, line " + std::to_string(i) + ".\n";
  const std::string input = dir.Write("in.txt", text);
  for (bool justify : {false, true}) {
    SCOPED_TRACE(justify);
    ASSERT_TRUE(ReflowText(input, dir / "out.FMT", 5, 40, justify));
    const std::string out = ReadAll(dir / "out.FMT");
    size_t start = 0, lines = 0, full = 0;
    std::string words;
    while (start < out.size()) {
      const size_t end = out.find("\r\n", start);
      // Has to stop the test: with end at npos, end + 2 would wrap round to 1 and the loop would
      // start over without end.
      ASSERT_NE(end, std::string::npos);
      const std::string line = out.substr(start, end - start);
      EXPECT_LE(line.size(), 40u) << line;
      EXPECT_EQ(line.substr(0, 4), "    ") << line;
      EXPECT_NE(line[4], ' ') << line;
      if (line.size() == 40) ++full;
      // The space stands for the one given up at the line break, so words on either side do not
      // run together.
      words += line.substr(4) + " ";
      ++lines;
      start = end + 2;
    }
    EXPECT_GT(lines, 40u);
    // Every word of the input comes out, in order.
    std::string squeezed;
    for (char c : words) {
      // Runs of spaces shrink to one, which removes the padding of justified lines and lets one
      // comparison serve both modes.
      if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    }
    std::string expected;
    for (char c : text) expected += c == '\n' ? ' ' : c;
    EXPECT_EQ(squeezed, expected);
    if (justify) {
      // Not every line can reach column 40: one that needs more than three extra spaces a gap
      // stays ragged, as does the paragraph's end.
      EXPECT_GT(full, lines / 2);
    }
  }
}

TEST(JustifyLineTest, AddsSpacesFromTheLeftUpToThreeAGap) {
  // Each pass gives every space one more, from the left, until the width is reached. "a b c d" to
  // 13 lacks 6: the first pass makes the gaps 2, 2, 2, and the second has 3 left, two for the
  // first gap and one for the second, giving 4, 3, 2. "a b" to 7 lacks 4 with a single gap, over
  // the limit of three, so it stays as it is.
  struct Case {
    const char *line;
    int width;
    const char *expected;
  } cases[] = {
      {"a b c", 9, "a    b  c"},  // first pass two and two, second four and two
      {"a b c", 7, "a  b  c"},   {"a b c", 6, "a  b c"},
      {"a b", 6, "a    b"},      {"a b", 7, "a b"},
      {"abc", 9, "abc"},         {"ab cd", 5, "ab cd"},
      {"ab cd", 4, "ab cd"},     {"a b c d", 13, "a    b   c  d"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.line) + " to " + std::to_string(c.width));
    EXPECT_EQ(JustifyLine(c.line, c.width), c.expected);
  }
}

// Every code 00h-FFh written as its character, shifted by one column: each comes back.
TEST(ReflowTextTest, EveryCodeComesBackFromTheFormattedFile) {
  TempDir dir;
  std::string input;
  std::vector<std::string> want;
  for (int line = 0; line < 4; ++line) {
    std::string codes;
    // Four lines of 64 codes cover all 256. The input gets them as UTF-8, while want keeps the
    // single bytes behind the one space of the shift.
    for (int i = line * 64; i < line * 64 + 64; ++i) codes += static_cast<char>(i);
    platform::AppendUtf8Line(input, codes);
    want.push_back(" " + codes);
  }
  // A right margin of 0 keeps the lines as they are; wrapping would move or drop blanks among the
  // codes.
  ASSERT_TRUE(ReflowText(dir.Write("codes.txt", input), dir / "out.FMT", 1, 0, false));
  book::TextLines read;
  book::ReadTextLinesInto(dir / "out.FMT", read, "");
  EXPECT_EQ(std::vector<std::string>(read.lines.begin(), read.lines.end()), want);
}

// An arrow, a musical note and an inverse circle are words of the text, never an end-of-file
// mark or line ends: the formatted file holds them, and reads back as a chapter whole.
TEST(ReflowTextTest, GlyphsOfControlCodesAreWordsOfTheText) {
  TempDir dir;
  const std::string input = dir.Write(
      "signs.txt",
      "go \xE2\x86\x92 on\r\nsing \xE2\x99\xAA and \xE2\x97\x99 more\r\n\r\nlast words\r\n");
  ASSERT_TRUE(ReflowText(input, dir / "out.FMT", 1, 40, false));
  EXPECT_EQ(ReadAll(dir / "out.FMT"),
            CrLf("go \xE2\x86\x92 on sing \xE2\x99\xAA and \xE2\x97\x99 more \n\nlast words \n"));
  book::TextLines read;
  book::ReadTextLinesInto(dir / "out.FMT", read, "\xEA");
  // Read back, the three signs are the single bytes 1Ah, 0Dh and 0Ah inside one line, where a
  // reader that took them for controls would have cut the text.
  EXPECT_EQ(std::vector<std::string>(read.lines.begin(), read.lines.end()),
            (std::vector<std::string>{"go \x1A on sing \x0D and \x0A more ", "", "last words "}));
}

TEST(ReflowTextTest, LeavesOnlyTheOutputBehindAndReplacesAnOldOne) {
  TempDir dir;
  const std::string input = dir.Write("in.txt", "one two three four five six\n");
  // Far longer than the new output, so any part of the old file left behind would show in the
  // comparison.
  dir.Write("out.FMT", std::string(5000, 'o'));
  ASSERT_TRUE(ReflowText(input, dir / "out.FMT", 1, 10, false));
  // The full list of names also shows up any working file not removed.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.txt", "out.FMT"}));
  EXPECT_EQ(ReadAll(dir / "out.FMT"), CrLf("one two\nthree\nfour five\nsix\n"));
  EXPECT_FALSE(ReflowText(input, dir / "none.FMT", 10, 10, false));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.txt", "out.FMT"}));
}

TEST(ReflowTextTest, AMissingInputRaisesAndWritesNothing) {
  TempDir dir;
  EXPECT_THROW(ReflowText(dir / "missing.txt", dir / "out.FMT", 1, 10, false), platform::RunError);
  // The directory started empty, so a partly written output would be seen here as well.
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
}  // namespace tw::formatter
