// The book index of a whole book image and every chapter it names. What the index check
// accepts lies within the image, inside the format's limits, and every chapter decodes; the
// same image read through a file gives the same index.
#include <string>

#include "book/book_format.h"
#include "book/self_check_trailer.h"
#include "fuzz_check.h"

using namespace tw::book;

namespace {
// The image's first 16 bytes stand for the reader program that comes before the book data; their
// content plays no part in the checks here.
constexpr uint64_t kReaderLength = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view image(reinterpret_cast<const char*>(data), size);
  BookIndexResult result = ParseBookIndex(image, kReaderLength);
  // A refused image needs only a one-line message; nothing in its index is looked at.
  if (!result.ok()) {
    FUZZ_CHECK(result.error.find('\n') == std::string::npos, "the message is not one line");
    return 0;
  }
  const BookIndex& index = result.index;
  // Must come before data_end is worked out: with a smaller size the unsigned subtraction would
  // wrap to a huge value and the range checks below would pass wrongly.
  FUZZ_CHECK(size >= kReaderLength + kChapterDataAt + kSelfCheckTrailerSize);
  const uint64_t data_begin = kReaderLength + kChapterDataAt;
  // One past the last data byte, so a part may end exactly here but not reach into the trailer.
  const uint64_t data_end = size - kSelfCheckTrailerSize;
  FUZZ_CHECK(index.chapter_count >= 1 && index.chapter_count <= kMaxChapters);
  FUZZ_CHECK(index.entries.size() == static_cast<size_t>(index.chapter_count));
  // With a single chapter the table's offset is not held to any range.
  if (index.chapter_count >= 2) {
    FUZZ_CHECK(
        index.chapter_table_offset >= data_begin &&
            index.chapter_table_offset + index.entries.size() * kChapterEntrySize <= data_end,
        "the chapter table lies outside the data");
  }
  // An offset of 0 means the book has no hypertext; the font offset below works the same way.
  if (index.hypertext_offset != 0) {
    FUZZ_CHECK(index.hypertext_offset >= data_begin &&
                   index.hypertext_offset + kHypertextHeaderSize <= data_end,
               "the hypertext header lies outside the data");
  }
  if (index.font_offset != 0) {
    FUZZ_CHECK(index.font_offset >= data_begin && index.font_offset + kFontSize <= data_end,
               "the font lies outside the data");
  }
  // Static, so the large buffer stays off the stack. It keeps lines from earlier chapters and
  // runs, hence only the first count lines are examined.
  static ChapterLines lines;
  for (const ChapterEntry& e : index.entries) {
    FUZZ_CHECK(e.packed_length <= kPackedBufferSize);
    // Guards the span below, which points straight into the input; data_offset counts from the
    // start of the image, reader included.
    FUZZ_CHECK(e.data_offset >= data_begin && e.data_offset + e.packed_length <= data_end,
               "a chapter lies outside the data");
    FUZZ_CHECK(e.menu_pick.size() <= kMenuPickCapacity);
    std::span<const uint8_t> packed(data + e.data_offset, e.packed_length);
    // Each chapter is decoded with the frequency table from its own entry.
    uint16_t count = DecodeChapter(packed, e.frequency_table, lines);
    FUZZ_CHECK(count <= kMaxChapterLines);
    for (int k = 0; k < count; ++k)
      FUZZ_CHECK(lines.line[static_cast<size_t>(k)].length <= kLineCapacity);
  }
  const BookSettings& s = index.settings;
  for (const std::string* text : {&s.title_line1, &s.title_line2, &s.title_line3}) {
    FUZZ_CHECK(text->size() <= kTitleCapacity);
  }
  FUZZ_CHECK(s.opening_command.size() <= kCommandCapacity &&
             s.closing_command.size() <= kCommandCapacity);

  // Read piece by piece as the reader reads its file: the same index.
  BookIndexResult again = ReadBookIndex(size, kReaderLength, [&](uint64_t offset, size_t count) {
    // Checked before substr, which would quietly shorten a read that runs past the end and so hide
    // it.
    FUZZ_CHECK(offset + count <= size, "a read past the end of the file");
    return std::string(image.substr(offset, count));
  });
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again.index.entries == index.entries && again.index.settings == index.settings);
  return 0;
}
