#pragma once
// The compiled book: a byte copy of the reader program (R bytes), then the book data, then the
// self-check trailer. All numbers little-endian; all offsets absolute from the file's first byte.
//
//   R        1    chapter count n, 1 to 250
//   R+1      4    HypertextOffset (0: no hypertext)
//   R+5      4    FontOffset (0: no font)
//   R+9      4    n >= 2: ChapterTableOffset          | n = 1: the only ChapterEntry (81 bytes)
//   R+13   380    n >= 2: BookSettings                | over R+9..R+89; R+90..R+392 filler
//   R+393         the packed chapters, in chapter order
//                 n >= 2: the n ChapterEntry records (the chapter table)
//                 the compiled hypertext file, when the book has one
//                 the 4096-byte font, when the book has one
//   end-5    5    marker 9Ch and the 32-bit self-check sum
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/codec.h"
#include "book/little_endian.h"

namespace tw::book {

inline constexpr size_t kChapterEntrySize = 81;
inline constexpr size_t kBookSettingsSize = 380;
inline constexpr int kMaxChapters = 250;
inline constexpr size_t kHypertextOffsetAt = 1;
inline constexpr size_t kFontOffsetAt = 5;
inline constexpr size_t kChapterTableOffsetAt = 9;
inline constexpr size_t kBookSettingsAt = 13;
// Where the packed chapters begin, counted from the end of the reader.
inline constexpr size_t kChapterDataAt = kBookSettingsAt + kBookSettingsSize;
inline constexpr size_t kFontSize = 4096;
// A font file is a small program of 8291 bytes holding the 256 patterns at offset 99.
inline constexpr size_t kFontFileSize = 8291;
inline constexpr size_t kFontFileFontAt = 99;
inline constexpr size_t kMenuPickCapacity = 50;
inline constexpr size_t kTitleCapacity = 70;
inline constexpr size_t kCommandCapacity = 70;
// A compiled hypertext file begins with a 27-byte header.
inline constexpr size_t kHypertextHeaderSize = 27;

// One chapter of the book's table.
struct ChapterEntry {
  std::string menu_pick;  // the chapter's line in the reader's menu, at most 50 characters
  FrequencyTable frequency_table{};
  uint32_t data_offset = 0;
  uint16_t packed_length = 0;
  uint8_t allow_print = 0;        // 1: the reader may print and copy the chapter
  uint8_t book_mark_enabled = 0;  // 1: the reader keeps a bookmark for it
  uint8_t text_foreground = 0;
  uint8_t text_background = 0;
  uint8_t text_bold_color = 0;
  uint8_t hyper_text_foreground = 0;
  uint8_t hyper_text_background = 0;
  uint8_t info_bar_foreground = 0;
  uint8_t info_bar_background = 0;

  bool operator==(const ChapterEntry&) const = default;
};

// The book-wide settings: title screen, menu and the opening and closing commands.
struct BookSettings {
  std::string title_line1, title_line2, title_line3;  // at most 70 characters each
  uint8_t title_justify = 0;
  uint8_t title_box_type = 0;
  uint8_t title_box_justify = 0;
  uint8_t title_border_foreground = 0;
  uint8_t title_border_background = 0;
  uint8_t title_shadow_color = 0;
  uint8_t title_foreground = 0;
  uint8_t title_background = 0;
  uint8_t screen_foreground = 0;
  uint8_t screen_background = 0;
  uint8_t screen_fill_char = 0;
  uint8_t instructions_foreground = 0;
  uint8_t instructions_background = 0;
  uint8_t help_foreground = 0;
  uint8_t help_background = 0;
  uint8_t menu_column = 0;
  uint8_t menu_row = 0;
  uint8_t menu_box_type = 0;
  uint8_t menu_border_foreground = 0;
  uint8_t menu_border_background = 0;
  uint8_t menu_normal_foreground = 0;
  uint8_t menu_normal_background = 0;
  uint8_t menu_hilite_foreground = 0;
  uint8_t menu_hilite_background = 0;
  uint8_t menu_hot_key_color = 0;
  std::string opening_command, closing_command;  // at most 70 characters each

  bool operator==(const BookSettings&) const = default;
};

// A ShortString of the given capacity as stored: length byte, then capacity bytes (zero after
// the text). A longer text is cut to the capacity.
void PutShortString(std::string& out, std::string_view text, size_t capacity);
// The text of a stored ShortString; a damaged length byte above the capacity is cut to it.
std::string GetShortString(std::string_view stored, size_t capacity);

// Exactly kChapterEntrySize / kBookSettingsSize bytes.
std::string SerialiseChapterEntry(const ChapterEntry& entry);
std::string SerialiseBookSettings(const BookSettings& settings);
// bytes must hold at least kChapterEntrySize / kBookSettingsSize bytes.
ChapterEntry ParseChapterEntry(std::string_view bytes);
BookSettings ParseBookSettings(std::string_view bytes);

// What the reader needs to find its chapters, hypertext and font.
struct BookIndex {
  int chapter_count = 0;
  uint32_t hypertext_offset = 0;
  uint32_t font_offset = 0;
  uint32_t chapter_table_offset = 0;  // 0 in a book of one chapter
  BookSettings settings;              // all zero in a book of one chapter
  std::vector<ChapterEntry> entries;
};

struct BookIndexResult {
  BookIndex index;
  std::string error;  // empty when the book is sound, else one line saying what is wrong
  bool ok() const { return error.empty(); }
};

// Reads count bytes at an offset that the caller has already checked lies within the file.
using BookBytesAt = std::function<std::string(uint64_t offset, size_t count)>;

// Reads and checks a book's data given its size and a way to read it. Every count, offset and
// length is checked against the file's size and the format's limits: 1 to 250 chapters, packed
// chapters of at most 50,000 bytes within the data, the chapter table, hypertext header and font
// within the data, which ends where the trailer begins.
BookIndexResult ReadBookIndex(uint64_t file_size, uint64_t reader_length, const BookBytesAt& read);
// ReadBookIndex of a whole book image in memory.
BookIndexResult ParseBookIndex(std::string_view image, uint64_t reader_length);
// ReadBookIndex of a book file. File errors raise tw::platform::RunError.
BookIndexResult LoadBookIndex(const std::string& path, uint64_t reader_length);

}  // namespace tw::book
