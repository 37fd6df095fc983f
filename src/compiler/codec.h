#pragma once
// The chapter codec. Every chapter of a book and every entry of a compiled hypertext file is
// packed the same way: the fifteen bytes that occur most often in the text become one 4-bit code
// each (their index in the FrequencyTable), every other byte becomes the escape code 15 followed
// by the byte's two halves. Two codes make one packed byte, the first in the high half; an odd
// number of codes is completed by a final 15. The table travels with the packed data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tw::compiler {

// Ends every line in packed text, so it can never be part of a line's content.
inline constexpr uint8_t LineEndByte = 0xEA;
inline constexpr uint8_t EscapeNibble = 15;

inline constexpr size_t kFrequencyTableSize = 15;
inline constexpr int kMaxChapterLines = 790;
// A stored line: up to 80 characters of text, plus the LineEndByte while it is being encoded.
inline constexpr int kMaxLineText = 80;
inline constexpr int kLineCapacity = 81;
// The packed form of one chapter must fit this buffer; its length is kept as 16 bits.
inline constexpr size_t kPackedBufferSize = 50000;

// Entry k is the byte that code k stands for, most frequent first; unused entries hold 0x00.
using FrequencyTable = std::array<uint8_t, kFrequencyTableSize>;

// One line as a ShortString of capacity 81: a length byte and the characters (82 bytes).
struct ChapterLine {
  uint8_t length = 0;
  std::array<uint8_t, kLineCapacity> text{};

  std::string_view view() const {
    return {reinterpret_cast<const char*>(text.data()), length};
  }
  // Stores s, cut to the line's capacity; the bytes after it are cleared.
  void Assign(std::string_view s);
};

// The chapter line buffer: line[0] is line 1. 790 lines of 82 bytes, 64,780 bytes in all.
struct ChapterLines {
  std::array<ChapterLine, kMaxChapterLines> line{};
  void Clear() { line = {}; }
};

// The table of the fifteen most frequent bytes of a chapter's text, given the text's lines (each
// without its line end) in the kit's character set. Each line counts with its first 255
// characters and a LineEndByte (lost when the line already has 255 characters); no lines count
// as one empty line; "~" never enters the table; ties go to the lower byte value.
FrequencyTable FrequencyTableOfLines(std::span<const std::string_view> lines);

// The table of given byte counts: the fifteen highest, ties to the lower byte value, "~" never.
FrequencyTable FrequencyTableOfCounts(std::array<uint32_t, 256> counts);

// The table of a chapter already laid out for packing: its lines one after another, each ending
// with its LineEndByte. Counts every byte; an empty text counts as one empty line. The same as
// FrequencyTableOfLines of the lines whenever no line is longer than 254 characters.
FrequencyTable FrequencyTableOfPackingText(std::span<const uint8_t> text);

// FrequencyTableOfLines of a chapter text file. File errors raise tw::platform::RunError.
FrequencyTable BuildFrequencyTable(const std::string& file_name);

// The number of bytes EncodeChapter produces for these lines.
size_t PackedChapterSize(const ChapterLines& lines, uint16_t line_count,
                         const FrequencyTable& table);

// Packs lines 1 to line_count (each already ending with its LineEndByte) into out and sets
// out_count to the number of packed bytes. When the packed form would not fit in out (or in a
// 16-bit count), nothing is written, out_count is 0 and the result is false.
bool EncodeChapter(const ChapterLines& lines, uint16_t line_count, const FrequencyTable& table,
                   std::span<uint8_t> out, uint16_t& out_count);

// The room EncodeChapterText needs for a text of this many bytes: every byte escaped (three
// codes), and 8 bytes more for the encoder's last whole-word store.
constexpr size_t EncodeBufferSize(size_t text_bytes) { return (3 * text_bytes + 1) / 2 + 8; }

// Packs a chapter laid out as for FrequencyTableOfPackingText into out, which holds at least
// EncodeBufferSize(text.size()) bytes, and returns the number of packed bytes (the bytes
// EncodeChapter gives for the same lines). The caller checks that they fit the book's limit.
size_t EncodeChapterText(std::span<const uint8_t> text, const FrequencyTable& table, uint8_t* out);

// How the lines of a chapter's text end, for EncodeChapterSourceText: each with CR LF or a
// lone CR, or each with LF alone (the text then holds no CR).
enum class SourceLineEnds { kCr, kLf };

// Packs a chapter straight from its text, as EncodeChapterText packs the same text laid out
// (FillChapterText): every line end becomes one LineEndByte, and a last line without one is
// ended too. Only for a text whose lines all end the way ends says and are at most 80
// characters (so that none is cut). out holds at least EncodeBufferSize(text.size() + 1) bytes
// (the one a line end missing at the end adds).
size_t EncodeChapterSourceText(std::string_view text, SourceLineEnds ends, const FrequencyTable& table,
                               uint8_t* out);

// The number of times each byte value occurs in bytes.
std::array<uint32_t, 256> ByteCounts(std::span<const uint8_t> bytes);

// Unpacks packed bytes into lines (without their LineEndByte) and returns the number of lines.
// Whatever the input, at most 790 lines are stored and each is cut to 81 characters; bytes after
// the last LineEndByte, and an escape left open at the end, are dropped. Only the lines returned
// are written.
uint16_t DecodeChapter(std::span<const uint8_t> packed, const FrequencyTable& table,
                       ChapterLines& lines);

}  // namespace tw::compiler
