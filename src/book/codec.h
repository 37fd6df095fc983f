#pragma once
// The chapter codec. Every chapter of a book and every entry of a compiled hypertext file is
// packed the same way: the fifteen bytes that occur most often in the text become one 4-bit code
// each (their index in the FrequencyTable), every other byte becomes the escape code 15 followed
// by the byte's two halves. Two codes make one packed byte, the first in the high half; an odd
// number of codes is completed by a final 15. The table travels with the packed data.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/text_file.h"

namespace tw::book {

// Ends every line in packed text, so it can never be part of a line's content.
inline constexpr uint8_t LineEndByte = 0xEA;
// The code a packed line cannot hold as a character: a text read for packing (TextFileLines)
// reserves it.
inline constexpr std::string_view kPackedTextReserved = "\xEA";
inline constexpr uint8_t EscapeNibble = 15;

inline constexpr size_t kFrequencyTableSize = 15;
inline constexpr int kMaxChapterLines = 790;
// A line packs with up to 80 characters of text; a decoded line holds up to 81.
inline constexpr int kMaxLineText = 80;
inline constexpr int kLineCapacity = 81;
// The packed form of one chapter is at most this long; its length is kept as 16 bits.
inline constexpr size_t kPackedBufferSize = 50000;

// Entry k is the byte that code k stands for, most frequent first; unused entries hold 0x00.
using FrequencyTable = std::array<uint8_t, kFrequencyTableSize>;

// One decoded line as a ShortString of capacity 81: a length byte and the characters (82 bytes).
struct ChapterLine {
  uint8_t length = 0;
  std::array<uint8_t, kLineCapacity> text{};

  std::string_view view() const { return {reinterpret_cast<const char*>(text.data()), length}; }
  // Stores s, cut to the line's capacity; the bytes after it are cleared.
  void Assign(std::string_view s);
};

// The chapter line buffer: line[0] is line 1. 790 lines of 82 bytes, 64,780 bytes in all.
struct ChapterLines {
  std::array<ChapterLine, kMaxChapterLines> line{};
  void Clear() { line = {}; }
};

// A chapter's text as the compiler packs it: CP437 text (text_file.h) whose lines end with CR
// LF, LF or a lone CR, with its lines found once for the table, the packing and the checks.
// The views point into the text, which must outlive the source.
struct ChapterSource {
  std::string_view text;
  std::vector<std::string_view> lines;  // without their line ends; an empty text has none
  // True when every CR and LF of the text belongs to a line end; false when a line holds one as
  // a character (a UTF-8 text's musical note or inverse circle), which then packs as a byte.
  bool line_ends_only = true;

  ChapterSource() = default;
  explicit ChapterSource(std::string_view chapter_text) { Assign(chapter_text); }
  explicit ChapterSource(const TextLines& read) { Assign(read); }
  // Takes a new text, reusing the storage of the lines.
  void Assign(std::string_view chapter_text);
  // Takes a text read with its lines (which must outlive the source).
  void Assign(const TextLines& read);
};

// The table of the fifteen most frequent bytes of a chapter: each line counts with its first 255
// characters and a LineEndByte (lost when the line already has 255 characters); no lines count
// as one empty line; "~" never enters the table; ties go to the lower byte value, and once every
// count is zero the entries are 0x00.
FrequencyTable BuildFrequencyTable(const ChapterSource& chapter);

// The room EncodeChapter may use for a chapter text of this many bytes: every byte escaped
// (three codes), a line end added at the end, and 8 bytes for the encoder's whole-word stores.
constexpr size_t EncodeBufferSize(size_t text_bytes) { return (3 * (text_bytes + 1) + 1) / 2 + 8; }

// Packs a chapter's lines 1 to 790, each cut to 80 characters and ended with the LineEndByte,
// into out with the table, and returns the number of packed bytes; nothing when they do not fit
// in out, which is then left as it was. Given out of EncodeBufferSize(chapter.text.size())
// bytes or more, the codes are written straight into it. The caller checks the packed length
// against the book's limit.
std::optional<size_t> EncodeChapter(const ChapterSource& chapter, const FrequencyTable& table,
                                    std::span<uint8_t> out);

// Unpacks packed bytes into lines (without their LineEndByte) and returns the number of lines.
// Whatever the input, at most 790 lines are stored and each is cut to 81 characters; bytes after
// the last LineEndByte, and an escape left open at the end, are dropped. Only the lines returned
// are written.
uint16_t DecodeChapter(std::span<const uint8_t> packed, const FrequencyTable& table,
                       ChapterLines& lines);

// The ways DecodeChapter decodes, all with the same result: one packed byte a step, or several
// with the vector shuffles of SSSE3, the same with AVX's forms, or 32 a step with AVX-512's byte
// permutes and compress (which also write the lines straight from the produced bytes).
// DecodeChapter takes the fastest way the processor offers, up to the limit set here.
enum class DecodeWay : uint8_t { kBytes, kSsse3, kAvx, kAvx512 };
DecodeWay FastestDecodeWay();
// Tests check each way: DecodeChapter then decodes no faster way than `most`.
void LimitDecodeWay(DecodeWay most);
// Not allowed, DecodeChapter decodes a packed byte a step on any processor; allowed, it takes the
// fastest way again.
void AllowVectorDecoding(bool allowed);

// EncodeChapter joins the codes of 64 bytes a step with vector instructions where the processor
// has them (AVX-512 with VBMI2), and of one byte a step otherwise, with the same result; so does
// BuildFrequencyTable count a long text's bytes. Not allowed, both take one byte a step on any
// processor (tests check both ways).
void AllowVectorEncoding(bool allowed);

}  // namespace tw::book
