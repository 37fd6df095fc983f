#include "reader/bookmark_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "reader/output_lines.h"
#include "support/temp_dir.h"

namespace tw::reader {
namespace {

TEST(BookmarkFile, EntriesAreSigned16BitLittleEndianAtTwiceTheChapterLessOne) {
  BookmarkTable table;
  table.Set(1, 1);
  table.Set(3, 40);
  table.Set(250, 790);
  table.Set(2, -2);
  table.Set(251, 9);  // outside the table: dropped
  table.Set(0, 9);
  std::string bytes = SerialiseBookmarks(table);
  ASSERT_EQ(bytes.size(), 500u);
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x01\x00\xFE\xFF\x28\x00", 6));
  EXPECT_EQ(bytes.substr(498, 2), std::string("\x16\x03", 2));
  EXPECT_EQ(ParseBookmarks(bytes), table);
  EXPECT_EQ(ParseBookmarks(bytes).Get(2), -2);
  EXPECT_EQ(table.Get(251), 0);
}

TEST(BookmarkFile, AnythingButFiveHundredBytesIsAnEmptyTable) {
  for (size_t size : {size_t{0}, size_t{2}, size_t{499}, size_t{501}, size_t{1000}}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(ParseBookmarks(std::string(size, '\x07')), BookmarkTable{});
  }
}

TEST(BookmarkFile, NamedAfterTheProgramWithoutDirectoryAndExtension) {
  EXPECT_EQ(BookmarkFileName("/books/LAMP.EXE"), "LAMP.BMK");
  EXPECT_EQ(BookmarkFileName("/home/ann/my.books/almanac"), "almanac.BMK");
  EXPECT_EQ(BookmarkFileName("book.exe"), "book.BMK");
}

TEST(BookmarkFile, ReadAndWrite) {
  testing::TempDir dir;
  EXPECT_EQ(ReadBookmarkFile(dir / "none.BMK"), BookmarkTable{}) << "no file: no bookmarks";
  BookmarkTable table;
  table.Set(7, 123);
  dir.Write("book.BMK", "an old file of another size");
  WriteBookmarkFile(dir / "book.BMK", table);
  EXPECT_EQ(testing::ReadAll(dir / "book.BMK"), SerialiseBookmarks(table));
  EXPECT_EQ(ReadBookmarkFile(dir / "book.BMK"), table);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.BMK"}) << "no temporary file is left";
  std::filesystem::create_directory(dir / "odd.BMK");
  EXPECT_THROW(ReadBookmarkFile(dir / "odd.BMK"), platform::RunError)
      << "a file that cannot be read";
}

TEST(OutputLines, BarsAndBackquotesGoEverythingElseStays) {
  struct Case {
    const char* line;
    const char* out;
  } cases[] = {
      {"The |lamp| is lit", "The lamp is lit\r\n"},
      {"`Bold` and `more`", "Bold and more\r\n"},
      {"~ a tilde line stays", "~ a tilde line stays\r\n"},
      {"", "\r\n"},
      {"|||```", "\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputLine(c.line), c.out) << c.line;
}

}  // namespace
}  // namespace tw::reader
