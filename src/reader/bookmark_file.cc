#include "reader/bookmark_file.h"

#include "book/little_endian.h"
#include "book/names.h"
#include "platform/files.h"

namespace tw::reader {

int BookmarkTable::Get(int chapter) const {
  if (chapter < 1 || chapter > kBookmarkEntries) return 0;
  return top[static_cast<size_t>(chapter - 1)];
}

void BookmarkTable::Set(int chapter, int top_line) {
  if (chapter < 1 || chapter > kBookmarkEntries) return;
  top[static_cast<size_t>(chapter - 1)] = static_cast<int16_t>(top_line);
}

std::string BookmarkFileName(std::string_view program_path) {
  return book::BaseName(program_path) + ".BMK";
}

BookmarkTable ParseBookmarks(std::string_view bytes) {
  BookmarkTable table;
  if (bytes.size() != kBookmarkFileSize) return table;
  for (size_t k = 0; k < table.top.size(); ++k)
    table.top[k] = static_cast<int16_t>(book::GetU16(bytes, 2 * k));
  return table;
}

std::string SerialiseBookmarks(const BookmarkTable& table) {
  std::string out;
  out.reserve(kBookmarkFileSize);
  for (int16_t top : table.top) book::PutU16(out, static_cast<uint16_t>(top));
  return out;
}

BookmarkTable ReadBookmarkFile(const std::string& name) {
  if (!platform::FileExists(name)) return {};
  return ParseBookmarks(platform::ReadWholeFile(name));
}

void WriteBookmarkFile(const std::string& name, const BookmarkTable& table) {
  platform::ReplaceFile(name, SerialiseBookmarks(table));
}

}  // namespace tw::reader
