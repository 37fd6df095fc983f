#include "book/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace tw::book {
namespace {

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
      {"NUL, ^Z and 0xEA are not line ends", std::string("a\0b\x1A" "c\xEA" "d", 7),
       {std::string_view("a\0b\x1A" "c\xEA" "d", 7)}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SplitTextLines(c.text), c.lines);
  }
}

TEST(TextFile, SplitIntoAVectorReplacesWhatItHeld) {
  std::vector<std::string_view> lines = {"old", "lines", "here"};
  SplitTextLines("one\r\ntwo\rthree\nfour", lines);
  EXPECT_EQ(lines, (std::vector<std::string_view>{"one", "two", "three", "four"}));
  SplitTextLines("", lines);
  EXPECT_TRUE(lines.empty());
}

TEST(TextFile, ContentEndsAtCharacter26AndIsCp437) {
  struct ContentCase {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const ContentCase cases[] = {
      {"cut at character 26", "ab\x1A" "cd", "ab"},
      {"UTF-8 box drawing", "\xE2\x94\x80", "\xC4"},
      {"not UTF-8: CP437 as it stands", "\xC4\xFF", "\xC4\xFF"},
      {"bytes after the end mark do not decide whether the text is UTF-8", "\xC3\xA9\x1A\xFF", "\x82"},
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
  const FileCase cases[] = {
      {"CR LF lines as they are", "ABBA\r\nCAB\r\n", "ABBA\r\nCAB\r\n"},
      {"LF lines as they are", "ABBA\nCAB", "ABBA\nCAB"},
      {"cut at character 26", "ABBA\r\nCAB\r\n\x1AZZZZZZ", "ABBA\r\nCAB\r\n"},
      {"an empty file", "", ""},
      {"UTF-8 turned into CP437", "\xC3\xA9t\xC3\xA9\r\n\xE2\x94\x80\r\n", "\x82t\x82\r\n\xC4\r\n"},
      {"CP437 bytes as they are", "\x82\x82\xFF\r\n", "\x82\x82\xFF\r\n"},
      {"a file that is not all UTF-8 is all CP437", "\xC3\xA9\xFF", "\xC3\xA9\xFF"},
      {"UTF-8 up to the end mark, other bytes after it", "\xC3\xA9\x1A\xFF", "\x82"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadTextFile(dir.Write("chapter.txt", c.bytes)), c.text);
  }
}

TEST(TextFile, ReadsANameAsWrittenOtherwiseCaseInsensitivelyOtherwiseNotFound) {
  testing::TempDir dir;
  dir.Write("Chapter.txt", "as written\r\n");
  const char* const names[] = {"Chapter.txt", "Chapter.txt  ", "CHAPTER.TXT", "chapter.txt "};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadTextFile(dir / name), "as written\r\n");
  }
  try {
    ReadTextFile(dir / "missing.txt");
    ADD_FAILURE() << "a missing chapter was read";
  } catch (const platform::RunError& error) {
    EXPECT_EQ(error.code, 2);
  }
}

}  // namespace
}  // namespace tw::book
