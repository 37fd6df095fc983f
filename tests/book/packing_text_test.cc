// A chapter laid out as one run of bytes for packing: FillChapterText, the table of that run,
// and EncodeChapterText, each checked against the line-by-line functions they stand in for.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/book_writer.h"
#include "book/text_file.h"
#include "book/codec.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace tw::book {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// What EncodeChapter gives for the text's lines, stored the usual way.
std::vector<uint8_t> EncodedByLines(std::string_view text, const FrequencyTable& table) {
  auto lines = std::make_unique<ChapterLines>();
  uint16_t count = FillChapterLines(text, *lines).value();
  // The packed length comes back in a uint16_t, so this buffer is as long as any length
  // EncodeChapter can report.
  std::vector<uint8_t> out(UINT16_MAX);
  uint16_t packed = 0;
  EXPECT_TRUE(EncodeChapter(*lines, count, table, out, packed));
  out.resize(packed);
  return out;
}

// EncodeChapterText gets a bare pointer and no size, so the caller has to size the buffer with
// EncodeBufferSize. The 0x55 filling makes a byte that was counted but not written show up in the
// comparison, and at least eight bytes of the buffer must remain beyond the packed length.
std::vector<uint8_t> EncodedAsText(std::string_view text, const FrequencyTable& table) {
  std::vector<std::string_view> source = SplitTextLines(text);
  std::vector<uint8_t> laid_out;
  EXPECT_TRUE(FillChapterText(source, laid_out));
  std::vector<uint8_t> out(EncodeBufferSize(laid_out.size()), 0x55);
  size_t packed = EncodeChapterText(laid_out, table, out.data());
  EXPECT_LE(packed + 8, out.size());
  out.resize(packed);
  return out;
}

// The three old bytes must go, a line is cut to 80 characters, and an empty line is a line end
// alone. No lines at all give no bytes, not one line end.
TEST(PackingText, FillLaysLinesOutCutAndEnded) {
  std::vector<uint8_t> text{9, 9, 9};
  std::string long_line(100, 'x');
  std::vector<std::string_view> source = {"ab", "", long_line};
  EXPECT_TRUE(FillChapterText(source, text));
  std::string expected = "ab\xEA\xEA" + std::string(80, 'x') + "\xEA";
  EXPECT_EQ(text, Bytes(expected));

  EXPECT_TRUE(FillChapterText({}, text));
  EXPECT_TRUE(text.empty());
}

// On failure the output is still filled: 790 lines of one letter and one line end make 1580 bytes.
// The return value alone tells that a line was left out.
TEST(PackingText, FillRefusesMoreThan790LinesKeepingTheFirst790) {
  std::vector<std::string_view> source(791, "a");
  std::vector<uint8_t> text;
  EXPECT_FALSE(FillChapterText(source, text));
  EXPECT_EQ(text.size(), 790u * 2);
  source.pop_back();
  EXPECT_TRUE(FillChapterText(source, text));
}

TEST(PackingText, SplitIntoAVectorReplacesWhatItHeld) {
  std::vector<std::string_view> lines = {"old", "lines", "here"};
  SplitTextLines("one\r\ntwo\rthree\nfour", lines);
  EXPECT_EQ(lines, (std::vector<std::string_view>{"one", "two", "three", "four"}));
  SplitTextLines("", lines);
  EXPECT_TRUE(lines.empty());
}

// The tilde gets no place, however often it occurs. Equal counts go by byte value, so A comes
// before B, and places without a byte hold 0.
TEST(PackingText, TableOfCountsRanksTiesAndTilde) {
  std::array<uint32_t, 256> counts{};
  counts['~'] = 100;
  counts['B'] = 5;
  counts['A'] = 5;
  counts['C'] = 7;
  FrequencyTable table = FrequencyTableOfCounts(counts);
  EXPECT_EQ(table[0], 'C');
  EXPECT_EQ(table[1], 'A');
  EXPECT_EQ(table[2], 'B');
  for (size_t k = 3; k < table.size(); ++k) EXPECT_EQ(table[k], 0) << k;
}

TEST(PackingText, TableOfCountsIsTheSameForHugeCounts) {
  // Multiplying every count by one factor keeps the order, also past 2^24.
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    std::array<uint32_t, 256> counts{}, scaled{};
    int distinct = static_cast<int>(random() % 40);
    // Counts stay within 1 to 8, so the shift by 26 gives at most 2^29 and does not overflow 32
    // bits.
    for (int i = 0; i < distinct; ++i) counts[random() % 256] = 1 + random() % 8;
    for (size_t b = 0; b < 256; ++b) scaled[b] = counts[b] << 26;
    ASSERT_EQ(FrequencyTableOfCounts(counts), FrequencyTableOfCounts(scaled)) << round;
  }
}

// The literal is split after the line end because a hex escape takes every hex digit that follows,
// and C, A and B are hex digits.
TEST(PackingText, TableOfTheWorkedExample) {
  // ABBA and CAB: A 3, B 3, line end 2, C 1.
  FrequencyTable table = FrequencyTableOfPackingText(Bytes("ABBA\xEA" "CAB\xEA"));
  FrequencyTable expected{'A', 'B', 0xEA, 'C'};
  EXPECT_EQ(table, expected);
}

// The table of an empty text still ranks the line end first, although packing that text yields no
// bytes.
TEST(PackingText, AnEmptyTextCountsAsOneEmptyLine) {
  EXPECT_EQ(FrequencyTableOfPackingText({}), FrequencyTableOfLines({}));
  EXPECT_EQ(FrequencyTableOfPackingText({})[0], LineEndByte);
}

TEST(PackingText, EncodesTheWorkedExamples) {
  FrequencyTable abba{'A', 'B', 0xEA, 'C'};
  // A byte in the table packs as its place in four bits, high half first: ABBA and its end give 0
  // 1 1 0 2, CAB and its end 3 0 1 2. That is nine halves, so an F fills the last byte.
  EXPECT_EQ(EncodedAsText("ABBA\r\nCAB\r\n", abba), (std::vector<uint8_t>{0x01, 0x10, 0x23, 0x01, 0x2F}));
  FrequencyTable a_to_o{};
  for (size_t k = 0; k < a_to_o.size(); ++k) a_to_o[k] = static_cast<uint8_t>('a' + k);
  // The letters a to o take places 0 to E. The p, 70h, is not in the table and packs as F 7 0, and
  // the line end likewise as F E A; a last F makes the 21 halves even.
  EXPECT_EQ(EncodedAsText("abcdefghijklmnop", a_to_o),
            (std::vector<uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x70, 0xFE, 0xAF}));
  EXPECT_TRUE(EncodedAsText("", abba).empty());
}

TEST(PackingText, MatchesTheLineByLineTableAndEncoderOnRandomChapters) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    int lines = static_cast<int>(random() % 120);
    // Some rounds draw from few byte values (so that 0x00 fillers and NULs matter), some from
    // all of them (so that most bytes are escaped).
    uint32_t spread = round % 3 == 0 ? 256 : round % 3 == 1 ? 20 : 6;
    for (int i = 0; i < lines; ++i) {
      int length = static_cast<int>(random() % 81);
      for (int j = 0; j < length; ++j) {
        char c = static_cast<char>(random() % spread);
        // A drawn CR or LF would split the line, so it is replaced and the line keeps its drawn
        // length of at most 80.
        if (c == '\r' || c == '\n' || c == '\x1A') c = '~';
        text.push_back(spread == 256 ? c : static_cast<char>(c == '~' ? '~' : c + (round % 2 ? 0 : 'a')));
      }
      // An empty line ended by LF right after a lone CR merges with it into one CR LF. That does
      // no harm, since both ways start from the same text.
      text += i % 3 == 0 ? "\n" : i % 3 == 1 ? "\r\n" : "\r";
    }
    std::vector<std::string_view> source = SplitTextLines(text);
    std::vector<uint8_t> laid_out;
    ASSERT_TRUE(FillChapterText(source, laid_out));
    FrequencyTable table = FrequencyTableOfPackingText(laid_out);
    ASSERT_EQ(table, FrequencyTableOfLines(source)) << round;
    ASSERT_EQ(EncodedAsText(text, table), EncodedByLines(text, table)) << round;
    // Any table, not only the text's own, packs the same both ways.
    FrequencyTable other{};
    // Random entries may repeat a byte, so the two encoders also have to agree on which of its
    // places they use.
    for (uint8_t& entry : other) entry = static_cast<uint8_t>(random());
    ASSERT_EQ(EncodedAsText(text, other), EncodedByLines(text, other)) << round;
  }
}

TEST(PackingText, ByteCountsCountEveryByte) {
  // The explicit length of 14 keeps the NUL and the two bytes after it, which a plain C string
  // would lose.
  std::array<uint32_t, 256> counts = ByteCounts(Bytes(std::string("abracadabra\0\xEA\xEA", 14)));
  EXPECT_EQ(counts['a'], 5u);
  EXPECT_EQ(counts['b'], 2u);
  EXPECT_EQ(counts['r'], 2u);
  EXPECT_EQ(counts[0], 1u);
  EXPECT_EQ(counts[0xEA], 2u);
  EXPECT_EQ(counts['z'], 0u);
}

// EncodeChapterSourceText of a text, into a buffer of exactly the room it asks for.
std::vector<uint8_t> EncodedFromSource(std::string_view text, SourceLineEnds ends, const FrequencyTable& table) {
  // The extra byte is for a last line without an end: ABBA, LF, CAB is 8 bytes long but is packed
  // as 9, with a line end added.
  std::vector<uint8_t> out(EncodeBufferSize(text.size() + 1), 0x55);
  size_t packed = EncodeChapterSourceText(text, ends, table, out.data());
  EXPECT_LE(packed + 8, out.size());
  out.resize(packed);
  return out;
}

// The caller states the kind of line ends. With kCr a CR ends a line and an LF right after it
// belongs to the same end; with kLf the text holds LFs alone.
TEST(PackingText, EncodesStraightFromTheSourceText) {
  FrequencyTable abba{'A', 'B', 0xEA, 'C'};
  const std::vector<uint8_t> expected{0x01, 0x10, 0x23, 0x01, 0x2F};
  EXPECT_EQ(EncodedFromSource("ABBA\r\nCAB\r\n", SourceLineEnds::kCr, abba), expected);
  EXPECT_EQ(EncodedFromSource("ABBA\rCAB\r\n", SourceLineEnds::kCr, abba), expected);
  EXPECT_EQ(EncodedFromSource("ABBA\r\nCAB", SourceLineEnds::kCr, abba), expected);
  EXPECT_EQ(EncodedFromSource("ABBA\nCAB\n", SourceLineEnds::kLf, abba), expected);
  EXPECT_EQ(EncodedFromSource("ABBA\nCAB", SourceLineEnds::kLf, abba), expected);
  EXPECT_TRUE(EncodedFromSource("", SourceLineEnds::kCr, abba).empty());
  EXPECT_TRUE(EncodedFromSource("", SourceLineEnds::kLf, abba).empty());
  // Empty lines are line ends alone.
  EXPECT_EQ(EncodedFromSource("\r\n\r\n", SourceLineEnds::kCr, abba), (std::vector<uint8_t>{0x22}));
  EXPECT_EQ(EncodedFromSource("\n\n\n", SourceLineEnds::kLf, abba), (std::vector<uint8_t>{0x22, 0x2F}));
}

TEST(PackingText, SourceTextPacksAsTheLaidOutLinesOnRandomChapters) {
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    // Line ends: CR LF and lone CRs mixed, or LF alone; the last line ended or not.
    const SourceLineEnds ends = round % 2 ? SourceLineEnds::kCr : SourceLineEnds::kLf;
    std::string text;
    int lines = static_cast<int>(random() % 100);
    for (int i = 0; i < lines; ++i) {
      int length = static_cast<int>(random() % 81);
      for (int j = 0; j < length; ++j) {
        char c = static_cast<char>(round % 3 == 0 ? random() % 256 : 'a' + random() % 20);
        if (c == '\r' || c == '\n') c = '\xEA';
        text.push_back(c);
      }
      // In every fifth round the last line stays unended, so the encoder has to supply its line
      // end.
      if (i + 1 < lines || round % 5 != 0) {
        text += ends == SourceLineEnds::kLf ? "\n" : random() % 2 ? "\r\n" : "\r";
      }
    }
    std::vector<std::string_view> source = SplitTextLines(text);
    std::vector<uint8_t> laid_out;
    ASSERT_TRUE(FillChapterText(source, laid_out));
    FrequencyTable table = FrequencyTableOfPackingText(laid_out);
    ASSERT_EQ(EncodedFromSource(text, ends, table), EncodedAsText(text, table)) << round;
    FrequencyTable other{};
    for (uint8_t& entry : other) entry = static_cast<uint8_t>(random());
    // CR and LF stand in the source text itself. Even when the table has places for them, they
    // must pack as the line end and not as characters of their own.
    other[random() % other.size()] = '\r';
    other[random() % other.size()] = '\n';
    ASSERT_EQ(EncodedFromSource(text, ends, other), EncodedAsText(text, other)) << round;
  }
}

// The writer's steps run in this order because the packing needs the tables and the entries are
// read after sealing. Each chapter is then found in the finished file by its entry's offset and
// packed length, with chapter checking off and on, and must hold the same bytes in both cases.
TEST(PackingText, TheWriterPacksEveryKindOfLineEndAsTheLineByLineCodec) {
  testing::TempDir dir;
  const std::vector<std::string> texts = {
      "one\r\ntwo\r\n\r\nfour\r\n",    // CR LF
      "one\ntwo\n\nfour",                  // LF alone, last line unended
      "one\rtwo\r\n\rfour\r",             // lone CRs with CR LF
      "one\ntwo\r\n\nfour\r",             // LF alone mixed with CRs
      "",                                  // no lines
      std::string(80, 'x') + "\n~~~~\xEA\n",  // a full line, "~" and a line-end byte
  };
  const std::string reader = dir.Write("reader", std::string(50, 'R'));
  for (bool check : {false, true}) {
    BookRequest request;
    request.output_name = dir / "book.exe";
    request.check_chapters = check;
    for (size_t k = 0; k < texts.size(); ++k) {
      request.chapter_files.push_back(dir.Write("ch" + std::to_string(k) + ".txt", texts[k]));
      // Files and entries are parallel lists, so each file gets an entry at the same index.
      request.chapter_entries.emplace_back();
    }
    BookWriter writer(request, ReaderSource{reader, 0, 50});
    writer.PrepareFrequencyTables();
    writer.BeginBook();
    writer.WriteChapters();
    writer.SealBook();
    std::string book = platform::ReadWholeFile(dir / "book.exe");
    for (size_t k = 0; k < texts.size(); ++k) {
      const ChapterEntry& entry = writer.entries()[k];
      FrequencyTable table = FrequencyTableOfLines(SplitTextLines(texts[k]));
      EXPECT_EQ(entry.frequency_table, table) << k;
      std::vector<uint8_t> packed(book.begin() + entry.data_offset,
                                  book.begin() + entry.data_offset + entry.packed_length);
      EXPECT_EQ(packed, EncodedByLines(texts[k], table)) << k << (check ? " checked" : "");
    }
  }
}

TEST(ChapterFileName, ReadAsWrittenOtherwiseCaseInsensitivelyOtherwiseNotFound) {
  testing::TempDir dir;
  dir.Write("Chapter.txt", "as written\r\n");
  EXPECT_EQ(ReadTextFile(dir / "Chapter.txt"), "as written\r\n");
  EXPECT_EQ(ReadTextFile(dir / "Chapter.txt  "), "as written\r\n");
  EXPECT_EQ(ReadTextFile(dir / "CHAPTER.TXT"), "as written\r\n");
  // The error is caught by hand because its code matters too; the failure line covers the case
  // where nothing is thrown.
  try {
    ReadTextFile(dir / "missing.txt");
    ADD_FAILURE() << "a missing chapter was read";
  } catch (const platform::RunError& error) {
    EXPECT_EQ(error.code, 2);
  }
}

}  // namespace
}  // namespace tw::compiler
