#pragma once
// The bookmark file (".BMK"): one record of exactly 500 bytes, 250 signed 16-bit little-endian
// entries; entry k (at bytes 2(k-1) and 2(k-1)+1) is the line that was at the top of the
// screen when the reader last left chapter k with bookmarks on, 0 for none. It is named after
// the reader's own file, without directory and extension, and lives in the current directory;
// where that directory cannot hold it, in the user's state directory.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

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

// Raised by StoreBookmark when the file's directory takes no new file (no permission, a
// read-only file system, a directory of the system such as /proc).
struct BookmarkDirectoryUnusable : platform::RunError {
  using RunError::RunError;
};

// Stores one chapter's top line in the file and leaves every other entry as the file holds it
// now, so that another copy of the book reading in the same directory keeps what it stored:
// with the file's directory locked (flock) against the other copies' stores, the file is read
// again, the one entry changed and the file replaced whole. A file that exists but cannot be
// read is left as it is. Failures raise RunError.
void StoreBookmark(const std::string& path, int chapter, int top_line);

// The user's state directory for the kit's books: $XDG_STATE_HOME/tomewise (a relative
// XDG_STATE_HOME is no setting), else $HOME/.local/state/tomewise; "" when neither is set.
std::string BookmarkStateDirectory();
// Makes the state directory and its missing parents with mode 0700; RunError when it fails.
void MakeStateDirectory(const std::string& dir);
// Which file start-up reads the bookmarks of a book from, given its file name in the current
// directory and the same name in the state directory (or ""): the current directory's when it
// exists, unless the current directory cannot be written and the state directory has one (the
// stores of this place then went there, and are the newer); else the state directory's.
std::string BookmarkFileToRead(const std::string& name, const std::string& kept_name);

}  // namespace tw::reader
