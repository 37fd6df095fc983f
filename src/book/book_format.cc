/*
 * Turns chapter entries and book settings into fixed-size records and back, and reads a compiled
 * book's index out of a file or a memory image. The serialising and parsing functions are pairs
 * that must agree byte for byte on field order and offsets. ParseBookIndex and LoadBookIndex only
 * supply a way to fetch bytes; ReadBookIndex does the work for both, fetching the header first,
 * then a separate chapter table if there is one, and checking each range before it is used. Damage
 * comes back as an error text in the result, not as an exception.
 */
#include "book/book_format.h"

#include <algorithm>
#include <cassert>

#include "book/self_check_trailer.h"
#include "platform/files.h"

namespace tw::book {

void PutShortString(std::string& out, std::string_view text, size_t capacity) {
  // Cutting first keeps the padding count below from wrapping under zero, and the length in one
  // byte: the capacities used here are 50 and 70.
  text = text.substr(0, capacity);
  out.push_back(static_cast<char>(text.size()));
  out.append(text);
  out.append(capacity - text.size(), '\0');
}

std::string GetShortString(std::string_view stored, size_t capacity) {
  // The cast matters where char is signed: a damaged length byte of 200 must count as 200 and be
  // cut to the capacity, not turn negative. stored must hold at least its length byte.
  size_t length = std::min<size_t>(static_cast<unsigned char>(stored[0]), capacity);
  return std::string(stored.substr(1, length));
}

std::string SerialiseChapterEntry(const ChapterEntry& entry) {
  std::string out;
  out.reserve(kChapterEntrySize);
  PutShortString(out, entry.menu_pick, kMenuPickCapacity);
  out.append(reinterpret_cast<const char*>(entry.frequency_table.data()), kFrequencyTableSize);
  PutU32(out, entry.data_offset);
  PutU16(out, entry.packed_length);
  // The order of this list is the stored order, bytes 72 to 80 of the record; the pointer list in
  // ParseChapterEntry must match it.
  for (uint8_t b :
       {entry.allow_print, entry.book_mark_enabled, entry.text_foreground, entry.text_background,
        entry.text_bold_color, entry.hyper_text_foreground, entry.hyper_text_background,
        entry.info_bar_foreground, entry.info_bar_background}) {
    out.push_back(static_cast<char>(b));
  }
  assert(out.size() == kChapterEntrySize);
  return out;
}

ChapterEntry ParseChapterEntry(std::string_view bytes) {
  assert(bytes.size() >= kChapterEntrySize);
  ChapterEntry entry;
  entry.menu_pick = GetShortString(bytes, kMenuPickCapacity);
  // The offsets follow from the sizes before them: 1 + 50 bytes of menu text put the table at 51,
  // its 15 bytes put data_offset at 66, then 4 bytes lead to 70 and 2 more to 72.
  std::copy_n(bytes.begin() + 51, kFrequencyTableSize, entry.frequency_table.begin());
  entry.data_offset = GetU32(bytes, 66);
  entry.packed_length = GetU16(bytes, 70);
  uint8_t* fields[] = {
      &entry.allow_print,           &entry.book_mark_enabled,   &entry.text_foreground,
      &entry.text_background,       &entry.text_bold_color,     &entry.hyper_text_foreground,
      &entry.hyper_text_background, &entry.info_bar_foreground, &entry.info_bar_background};
  for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = static_cast<uint8_t>(bytes[72 + i]);
  return entry;
}

namespace {
// The 25 one-byte fields from offset 213 to 237, in their stored order.
template <typename Settings>
auto ByteFields(Settings& s) {
  // Pointers let one list serve both directions: a const Settings gives pointers to read from, a
  // mutable one pointers to write through. Reordering the list changes the stored format.
  return std::array{&s.title_justify,
                    &s.title_box_type,
                    &s.title_box_justify,
                    &s.title_border_foreground,
                    &s.title_border_background,
                    &s.title_shadow_color,
                    &s.title_foreground,
                    &s.title_background,
                    &s.screen_foreground,
                    &s.screen_background,
                    &s.screen_fill_char,
                    &s.instructions_foreground,
                    &s.instructions_background,
                    &s.help_foreground,
                    &s.help_background,
                    &s.menu_column,
                    &s.menu_row,
                    &s.menu_box_type,
                    &s.menu_border_foreground,
                    &s.menu_border_background,
                    &s.menu_normal_foreground,
                    &s.menu_normal_background,
                    &s.menu_hilite_foreground,
                    &s.menu_hilite_background,
                    &s.menu_hot_key_color};
}
// Three title lines of 1 + 70 bytes end at 213; 25 single bytes lead to 238, and the opening
// command's 71 bytes to 309. The closing command then ends at 380, the record's size.
constexpr size_t kByteFieldsAt = 213;
constexpr size_t kOpeningCommandAt = 238;
constexpr size_t kClosingCommandAt = 309;
}  // namespace

std::string SerialiseBookSettings(const BookSettings& settings) {
  std::string out;
  out.reserve(kBookSettingsSize);
  PutShortString(out, settings.title_line1, kTitleCapacity);
  PutShortString(out, settings.title_line2, kTitleCapacity);
  PutShortString(out, settings.title_line3, kTitleCapacity);
  for (const uint8_t* field : ByteFields(settings)) out.push_back(static_cast<char>(*field));
  PutShortString(out, settings.opening_command, kCommandCapacity);
  PutShortString(out, settings.closing_command, kCommandCapacity);
  assert(out.size() == kBookSettingsSize);
  return out;
}

BookSettings ParseBookSettings(std::string_view bytes) {
  assert(bytes.size() >= kBookSettingsSize);
  BookSettings settings;
  settings.title_line1 = GetShortString(bytes.substr(0), kTitleCapacity);
  settings.title_line2 = GetShortString(bytes.substr(71), kTitleCapacity);
  settings.title_line3 = GetShortString(bytes.substr(142), kTitleCapacity);
  auto fields = ByteFields(settings);
  for (size_t i = 0; i < fields.size(); ++i) {
    *fields[i] = static_cast<uint8_t>(bytes[kByteFieldsAt + i]);
  }
  settings.opening_command = GetShortString(bytes.substr(kOpeningCommandAt), kCommandCapacity);
  settings.closing_command = GetShortString(bytes.substr(kClosingCommandAt), kCommandCapacity);
  return settings;
}

namespace {
// Builds a fresh result, so a refused book never hands back a partly filled index.
BookIndexResult Damaged(const std::string& what) {
  BookIndexResult result;
  result.error = "The book is damaged: " + what + ".";
  return result;
}

// True when [offset, offset + length) lies within [begin, end).
bool Within(uint64_t offset, uint64_t length, uint64_t begin, uint64_t end) {
  // Compares length with the room left instead of adding it to offset, so no sum can overflow;
  // offset <= end must be tested first or the subtraction would wrap. For a range of 100 to 200,
  // offset 190 takes a length of 10 but not 11.
  return offset >= begin && offset <= end && length <= end - offset;
}
}  // namespace

BookIndexResult ReadBookIndex(uint64_t file_size, uint64_t reader_length, const BookBytesAt& read) {
  // The book data lies between the header block and the trailer.
  const uint64_t data_begin = reader_length + kChapterDataAt;
  // Must come before the first read, whose offset and count have to lie within the file. With a
  // reader of 1000 bytes, data_begin is 1393 and a file under 1398 bytes is refused.
  if (file_size < data_begin + kSelfCheckTrailerSize) {
    return Damaged("the file is too short to hold a book");
  }
  const uint64_t data_end = file_size - kSelfCheckTrailerSize;

  std::string header = read(reader_length, kChapterDataAt);
  BookIndexResult result;
  BookIndex& index = result.index;
  index.chapter_count = static_cast<unsigned char>(header[0]);
  if (index.chapter_count < 1 || index.chapter_count > kMaxChapters) {
    return Damaged("it claims " + std::to_string(index.chapter_count) + " chapters, not 1 to 250");
  }
  index.hypertext_offset = GetU32(header, kHypertextOffsetAt);
  index.font_offset = GetU32(header, kFontOffsetAt);

  if (index.chapter_count == 1) {
    // A lone chapter's entry sits where larger books keep the table offset and settings, so those
    // two fields stay at their defaults here.
    index.entries.push_back(
        ParseChapterEntry(std::string_view(header).substr(kChapterTableOffsetAt)));
  } else {
    index.chapter_table_offset = GetU32(header, kChapterTableOffsetAt);
    index.settings = ParseBookSettings(std::string_view(header).substr(kBookSettingsAt));
    // The count is already limited to 250, so the table is at most 20,250 bytes when it is read.
    uint64_t table_size = uint64_t{kChapterEntrySize} * static_cast<uint64_t>(index.chapter_count);
    if (!Within(index.chapter_table_offset, table_size, data_begin, data_end)) {
      return Damaged("its chapter table lies outside the book data");
    }
    std::string table = read(index.chapter_table_offset, table_size);
    index.entries.reserve(index.chapter_count);
    for (int k = 0; k < index.chapter_count; ++k) {
      index.entries.push_back(ParseChapterEntry(
          std::string_view(table).substr(static_cast<size_t>(k) * kChapterEntrySize)));
    }
  }

  // Runs for both layouts, since neither branch above has checked the entries themselves. Messages
  // number chapters from 1.
  for (size_t k = 0; k < index.entries.size(); ++k) {
    const ChapterEntry& entry = index.entries[k];
    auto chapter = [k] { return "chapter " + std::to_string(k + 1); };
    // The 16-bit field can hold up to 65,535, so the limit needs its own test.
    if (entry.packed_length > kPackedBufferSize) {
      return Damaged(chapter() + " claims " + std::to_string(entry.packed_length) +
                     " packed bytes, more than 50000");
    }
    if (!Within(entry.data_offset, entry.packed_length, data_begin, data_end)) {
      return Damaged(chapter() + " lies outside the book data");
    }
  }
  // Zero means absent and skips the check; a real offset cannot be zero, as the data begins after
  // the reader and header block. Only the hypertext's header is checked to fit, not what follows
  // it.
  if (index.hypertext_offset != 0 &&
      !Within(index.hypertext_offset, kHypertextHeaderSize, data_begin, data_end)) {
    return Damaged("its hypertext lies outside the book data");
  }
  if (index.font_offset != 0 && !Within(index.font_offset, kFontSize, data_begin, data_end)) {
    return Damaged("its font lies outside the book data");
  }
  return result;
}

BookIndexResult ParseBookIndex(std::string_view image, uint64_t reader_length) {
  return ReadBookIndex(image.size(), reader_length, [image](uint64_t offset, size_t count) {
    return std::string(image.substr(offset, count));
  });
}

BookIndexResult LoadBookIndex(const std::string& path, uint64_t reader_length) {
  platform::File file(path, platform::File::Mode::kRead);
  // The callback borrows the open file by reference, which holds because ReadBookIndex calls it
  // only before returning.
  return ReadBookIndex(file.Size(), reader_length, [&file](uint64_t offset, size_t count) {
    std::string bytes(count, '\0');
    file.Seek(offset);
    file.Read(bytes.data(), count);
    return bytes;
  });
}

}  // namespace tw::book
