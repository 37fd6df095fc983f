/*
 * Checks how bookmarks get from a table to disk and back, and where their file is kept. A table is
 * written as 500 fixed bytes; StoreBookmark reads the present file, changes one chapter's entry
 * and replaces the file under a lock, so several processes can share it. A directory that takes no
 * file is reported by an exception type of its own, and the state directory is the other place,
 * which BookmarkFileToRead weighs against the current one. The last test covers the plain lines
 * made for output.
 */
#include "reader/bookmark_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "reader/output_lines.h"
#include "support/env_scope.h"
#include "support/ordinary_user.h"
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
  // Chapter 2's -2 is FE FF in two's complement, low byte first, and chapter 3's 40 is 28 00. The
  // length 6 is given because the text holds zero bytes, at which a plain C string would end.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x01\x00\xFE\xFF\x28\x00", 6));
  // Chapter 250 starts at byte 2 * 249 = 498, the last pair of the 500; 790 is 0x0316, stored as
  // 16 03.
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
  // The dot in my.books belongs to a directory and must not be taken for the start of an
  // extension.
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
  // A directory under the file's name exists but can't be read as a file. That has to throw,
  // unlike the missing file above, which gives an empty table.
  std::filesystem::create_directory(dir / "odd.BMK");
  EXPECT_THROW(ReadBookmarkFile(dir / "odd.BMK"), platform::RunError)
      << "a file that cannot be read";
}

BookmarkTable TableOf(std::initializer_list<std::pair<int, int>> entries) {
  BookmarkTable table;
  for (auto [chapter, top] : entries) table.Set(chapter, top);
  return table;
}

// A store reads the file as it is now and changes the one entry: another copy's entries, stored
// since this copy read the file, stay.
TEST(StoreBookmark, ChangesOnlyTheChaptersEntryOfTheFileAsItIsNow) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // none: no file yet
    BookmarkTable after;              // after storing 40 for chapter 3
  } cases[] = {
      {"no file yet", std::nullopt, TableOf({{3, 40}})},
      {"other chapters' entries", SerialiseBookmarks(TableOf({{1, 7}, {3, 2}, {250, 790}})),
       TableOf({{1, 7}, {3, 40}, {250, 790}})},
      {"a file of another size", std::string(20, '\x09'), TableOf({{3, 40}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    // Without this write the store has to create the file itself. In the 20-byte case the old
    // content counts as an empty table, so only chapter 3 is in the result.
    if (c.file) dir.Write("book.BMK", *c.file);
    StoreBookmark(dir / "book.BMK", 3, 40);
    EXPECT_EQ(ReadBookmarkFile(dir / "book.BMK"), c.after);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.BMK"}) << "no temporary file is left";
  }
}

// Copies of a book storing at once in one directory, each its own chapters: every store is
// kept (without the lock, one copy's read-change-replace would undo another's).
TEST(StoreBookmark, CopiesStoringAtOnceKeepEachOthersEntries) {
  testing::TempDir dir;
  const std::string path = dir / "book.BMK";
  constexpr int kCopies = 5, kChaptersEach = 50;
  std::vector<pid_t> copies;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child has to leave through _exit: going on from here would make it fork copies of its
    // own, and returning would destroy its copy of dir while the others still use the directory.
    if (pid == 0) {
      int failed = 0;
      for (int k = 1; k <= kChaptersEach; ++k) {
        try {
          // Copy 0 stores chapters 1 to 50 and copy 4 chapters 201 to 250, so together they fill
          // the 250 entries without overlap. The value 100 + copy tells whose store is missing.
          StoreBookmark(path, copy * kChaptersEach + k, 100 + copy);
        } catch (const platform::RunError&) {
          ++failed;
        }
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
    copies.push_back(pid);
  }
  for (pid_t pid : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a store failed";
  }
  const BookmarkTable table = ReadBookmarkFile(path);
  for (int copy = 0; copy < kCopies; ++copy)
    for (int k = 1; k <= kChaptersEach; ++k)
      EXPECT_EQ(table.Get(copy * kChaptersEach + k), 100 + copy)
          << "chapter " << copy * kChaptersEach + k;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.BMK"});
}

TEST(StoreBookmark, AFileThatCannotBeReadIsLeftAsItIs) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "book.BMK");
  dir.Write("book.BMK/keep", "kept");
  EXPECT_THROW(StoreBookmark(dir / "book.BMK", 1, 5), platform::RunError);
  // The check above would also accept a type derived from RunError, so a second call looks for the
  // narrower type. Its handler comes first because handlers are tried in order.
  try {
    StoreBookmark(dir / "book.BMK", 1, 5);
  } catch (const BookmarkDirectoryUnusable&) {
    ADD_FAILURE() << "the directory itself takes files";
  } catch (const platform::RunError&) {
  }
  EXPECT_EQ(testing::ReadAll(dir / "book.BMK/keep"), "kept");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.BMK"});
}

// A directory that takes no file is told apart from other failures: the reader then keeps the
// bookmarks elsewhere. Root writes into read-only directories, so those cases run as nobody.
TEST(StoreBookmark, ADirectoryThatTakesNoFileIsToldApart) {
  testing::TempDir dir;
  dir.Write("book.BMK", SerialiseBookmarks(TableOf({{2, 9}})));
  ::chmod(dir.path().c_str(), 0555);
  testing::AsOrdinaryUser([&] {
    // Three ways to refuse a file: a directory without write permission, /proc, which takes no new
    // files, and a directory that doesn't exist.
    for (const std::string& path :
         {dir / "book.BMK", std::string("/proc/book.BMK"), dir / "missing/book.BMK"}) {
      SCOPED_TRACE(path);
      EXPECT_THROW(StoreBookmark(path, 1, 5), BookmarkDirectoryUnusable);
    }
  });
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(ReadBookmarkFile(dir / "book.BMK"), TableOf({{2, 9}}));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.BMK"});
}

// A relative or empty XDG_STATE_HOME counts as unset, and so does an empty HOME. With neither
// usable the result is empty, which BookmarkFileToRead takes as no state directory.
TEST(BookmarkStateDirectory, XdgStateHomeElseTheHomesLocalState) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* dir;
  } cases[] = {
      {"/s/state", "/home/ann", "/s/state/tomewise"},
      {nullptr, "/home/ann", "/home/ann/.local/state/tomewise"},
      {"", "/home/ann", "/home/ann/.local/state/tomewise"},
      {"relative/state", "/home/ann", "/home/ann/.local/state/tomewise"},
      {"/s/state", nullptr, "/s/state/tomewise"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    testing::EnvScope xdg("XDG_STATE_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(BookmarkStateDirectory(), c.dir);
  }
}

TEST(BookmarkStateDirectory, MadeWithItsMissingParentsForTheUserAlone) {
  testing::TempDir dir;
  std::filesystem::create_directory(dir / "home");
  ::chmod((dir / "home").c_str(), 0755);
  const std::string state = dir / "home/.local/state/tomewise";
  MakeStateDirectory(state);
  MakeStateDirectory(state);  // there already: nothing to do
  for (const char* made : {"home/.local", "home/.local/state", "home/.local/state/tomewise"}) {
    struct stat st {};
    ASSERT_EQ(::stat((dir / made).c_str(), &st), 0) << made;
    // The mask drops the file type bits that st_mode also carries. 0700 is expected at each level
    // that was made, not just the last.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
  }
  struct stat st {};
  ASSERT_EQ(::stat((dir / "home").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u) << "a directory that was there is left as it was";
  dir.Write("afile", "x");
  EXPECT_THROW(MakeStateDirectory(dir / "afile/tomewise"), platform::RunError);
  EXPECT_THROW(MakeStateDirectory(dir / "afile"), platform::RunError);
}

// Start-up reads the current directory's file, unless the current directory cannot be written
// and the state directory holds one: the stores made here went there.
TEST(BookmarkFileToRead, TheCurrentDirectorysFileFirst) {
  testing::TempDir here, state;
  const std::string mine = here / "book.BMK", kept = state / "book.BMK";
  // By these rows the state directory's file is read if it exists and the current directory either
  // has no file or can't be written. Otherwise the current directory's path is the answer, even
  // when neither file exists.
  struct Case {
    const char* what;
    bool here_has, state_has, here_writable;
    std::string read;
  } cases[] = {
      {"only here", true, false, true, mine},
      {"both, here writable", true, true, true, mine},
      {"only in the state directory", false, true, true, kept},
      {"neither", false, false, true, mine},
      {"both, here read-only", true, true, false, kept},
      {"only here, read-only", true, false, false, mine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(mine);
    std::filesystem::remove(kept);
    if (c.here_has) here.Write("book.BMK", "h");
    if (c.state_has) state.Write("book.BMK", "s");
    ::chmod(here.path().c_str(), c.here_writable ? 0777 : 0555);
    ::chmod(state.path().c_str(), 0755);
    // Permission bits don't hold root back, so the choice is made as an ordinary user; 0777 lets
    // that user write in a directory owned by another.
    testing::AsOrdinaryUser([&] { EXPECT_EQ(BookmarkFileToRead(mine, kept), c.read); });
    ::chmod(here.path().c_str(), 0755);
  }
  EXPECT_EQ(BookmarkFileToRead(mine, ""), mine) << "no state directory";
}

// Unlike on the screen, a bar leaves no blank behind and a tilde has no effect, so |lamp| becomes
// lamp. A line with nothing left still gives its CR LF.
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
