#include "book/text_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tw::book {
namespace {

TEST(ChapterText, SplitsLinesAtEveryKindOfLineEnd) {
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
      {"empty lines", "\r\n\r\nx\r\n", {"", "", "x"}},
      {"a line end alone", "\n", {""}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(SplitTextLines(c.text), c.lines) << c.what;
}

TEST(ChapterText, FileContentEndsAtCharacter26AndIsCp437) {
  EXPECT_EQ(TextFileContent("ab\x1A" "cd"), "ab");
  EXPECT_EQ(TextFileContent("\xE2\x94\x80"), "\xC4");  // box drawing horizontal
  EXPECT_EQ(TextFileContent("\xC4\xFF"), "\xC4\xFF");  // not UTF-8: CP437 as it stands
  // Bytes after the end mark do not decide whether the text is UTF-8.
  EXPECT_EQ(TextFileContent("\xC3\xA9\x1A\xFF"), "\x82");
}

TEST(ChapterText, FillsLinesAsTheyArePacked) {
  auto lines = std::make_unique<ChapterLines>();
  std::string text = "short\n" + std::string(80, 'x') + "\n" + std::string(81, 'y') + "\n\n";
  ASSERT_EQ(FillChapterLines(text, *lines), 4);
  EXPECT_EQ(lines->line[0].view(), "short\xEA");
  EXPECT_EQ(lines->line[1].view(), std::string(80, 'x') + "\xEA");
  EXPECT_EQ(lines->line[2].view(), std::string(80, 'y') + "\xEA");
  EXPECT_EQ(lines->line[3].view(), "\xEA");

  EXPECT_EQ(FillChapterLines(std::string(790, '\n'), *lines), 790);
  EXPECT_EQ(FillChapterLines(std::string(791, '\n'), *lines), std::nullopt);
  EXPECT_EQ(FillChapterLines("", *lines), 0);
}

}  // namespace
}  // namespace tw::compiler
