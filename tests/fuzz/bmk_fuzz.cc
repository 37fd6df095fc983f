// Bookmark files (".BMK") from anywhere: exactly 500 bytes are a table that is written back as
// the same bytes; anything else is an empty table. The file reads as its bytes do.
#include <string>

#include "fuzz_check.h"
#include "reader/bookmark_file.h"

using namespace tw::reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  BookmarkTable table = ParseBookmarks(bytes);
  if (size == kBookmarkFileSize) {
    FUZZ_CHECK(SerialiseBookmarks(table) == bytes, "a table is written back otherwise");
  } else {
    FUZZ_CHECK(table == BookmarkTable{}, "%zu bytes taken as bookmarks", size);
  }
  for (int k = -1; k <= kBookmarkEntries + 1; ++k) {
    int top = table.Get(k);
    if (k < 1 || k > kBookmarkEntries) FUZZ_CHECK(top == 0);
  }
  const std::string name = tw::fuzz::ScratchPath("BOOK.BMK");
  tw::fuzz::WriteFile(name, bytes);
  FUZZ_CHECK(ReadBookmarkFile(name) == table, "the file reads otherwise than its bytes");
  WriteBookmarkFile(name, table);
  FUZZ_CHECK(ReadBookmarkFile(name) == table, "the written file reads back otherwise");
  return 0;
}
