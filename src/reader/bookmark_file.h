#pragma once
// The bookmark file (".BMK"): one record of exactly 500 bytes, 250 signed 16-bit little-endian
// entries; entry k (at bytes 2(k-1) and 2(k-1)+1) is the line that was at the top of the
// screen when the reader last left chapter k with bookmarks on, 0 for none. It is named after
// the reader's own file, without directory and extension, and lives in the current directory.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::reader {

inline constexpr size_t kBookmarkFileSize = 500;
inline constexpr int kBookmarkEntries = 250;

struct BookmarkTable {
  std::array<int16_t, kBookmarkEntries> top{};

  // Chapter k's entry (from 1); 0 for a chapter outside the table.
  int Get(int chapter) const;
  void Set(int chapter, int top_line);
  bool operator==(const BookmarkTable&) const = default;
};

// "/books/LAMP.EXE" keeps its bookmarks in "LAMP.BMK".
std::string BookmarkFileName(std::string_view program_path);

// The table a file's bytes hold. Anything but exactly 500 bytes is no bookmark file a reader
// wrote, and is taken as an empty table rather than trusted.
BookmarkTable ParseBookmarks(std::string_view bytes);
std::string SerialiseBookmarks(const BookmarkTable& table);

// The table of the file, or an empty one when there is no such file. A file that exists but
// cannot be read raises tw::platform::RunError.
BookmarkTable ReadBookmarkFile(const std::string& name);
// Rewrites the file whole; the old one stays as it was until the new one is complete.
void WriteBookmarkFile(const std::string& name, const BookmarkTable& table);

}  // namespace tw::reader
