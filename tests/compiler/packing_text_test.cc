// A chapter laid out as one run of bytes for packing: FillChapterText, the table of that run,
// and EncodeChapterText, each checked against the line-by-line functions they stand in for.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/chapter_text.h"
#include "compiler/codec.h"
#include "platform/files.h"
#include "scratch_dir.h"

namespace tw::compiler {
namespace {

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// What EncodeChapter gives for the text's lines, stored the usual way.
std::vector<uint8_t> EncodedByLines(std::string_view text, const FrequencyTable& table) {
  auto lines = std::make_unique<ChapterLines>();
  uint16_t count = FillChapterLines(text, *lines).value();
  // The packed length is a uint16_t, so a buffer of this size holds any result it can express.
  std::vector<uint8_t> out(UINT16_MAX);
  uint16_t packed = 0;
  EXPECT_TRUE(EncodeChapter(*lines, count, table, out, packed));
  out.resize(packed);
  return out;
}

std::vector<uint8_t> EncodedAsText(std::string_view text, const FrequencyTable& table) {
  std::vector<std::string_view> source = SplitTextLines(text);
  std::vector<uint8_t> laid_out;
  EXPECT_TRUE(FillChapterText(source, laid_out));
  // Filled with 55 rather than zeros, so an encoder that counted on a cleared buffer would give
  // different bytes.
  std::vector<uint8_t> out(EncodeBufferSize(laid_out.size()), 0x55);
  size_t packed = EncodeChapterText(laid_out, table, out.data());
  EXPECT_LE(packed + 8, out.size());
  out.resize(packed);
  return out;
}

// The old contents are replaced, each line is cut to 80 bytes, and each ends in EA. An empty line
// is therefore a lone EA, and no lines at all give no bytes.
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

TEST(PackingText, FillRefusesMoreThan790LinesKeepingTheFirst790) {
  std::vector<std::string_view> source(791, "a");
  std::vector<uint8_t> text;
  EXPECT_FALSE(FillChapterText(source, text));
  // Each line is "a" and its end byte, so 790 lines make 1580 bytes. The refusal still leaves them
  // in place.
  EXPECT_EQ(text.size(), 790u * 2);
  source.pop_back();
  EXPECT_TRUE(FillChapterText(source, text));
}

TEST(PackingText, SplitIntoAVectorReplacesWhatItHeld) {
  std::vector<std::string_view> lines = {"old", "lines", "here"};
  // CR LF counts as one break, a lone CR or LF as one too, and the last line needs none.
  SplitTextLines("one\r\ntwo\rthree\nfour", lines);
  EXPECT_EQ(lines, (std::vector<std::string_view>{"one", "two", "three", "four"}));
  SplitTextLines("", lines);
  EXPECT_TRUE(lines.empty());
}

// The tilde is left out although its count is the highest. C leads with 7, A and B tie at 5 and
// the lower byte goes first, and places without a byte stay 0.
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

TEST(PackingText, TableOfTheWorkedExample) {
  // ABBA and CAB: A 3, B 3, line end 2, C 1.
  FrequencyTable table = FrequencyTableOfPackingText(Bytes("ABBA\xEA" "CAB\xEA"));
  FrequencyTable expected{'A', 'B', 0xEA, 'C'};
  EXPECT_EQ(table, expected);
}

TEST(PackingText, AnEmptyTextCountsAsOneEmptyLine) {
  EXPECT_EQ(FrequencyTableOfPackingText({}), FrequencyTableOfLines({}));
  EXPECT_EQ(FrequencyTableOfPackingText({})[0], LineEndByte);
}

TEST(PackingText, EncodesTheWorkedExamples) {
  FrequencyTable abba{'A', 'B', 0xEA, 'C'};
  // Each byte goes out as its place in the table, two to a byte: ABBA is 0 1 1 0, the line end 2,
  // CAB 3 0 1 and the line end 2. That makes nine half bytes, so an F fills the last one.
  EXPECT_EQ(EncodedAsText("ABBA\r\nCAB\r\n", abba), (std::vector<uint8_t>{0x01, 0x10, 0x23, 0x01, 0x2F}));
  FrequencyTable a_to_o{};
  for (size_t k = 0; k < a_to_o.size(); ++k) a_to_o[k] = static_cast<uint8_t>('a' + k);
  // The letters a to o take places 0 to E. A byte outside the table is written as F and its two
  // hex digits: p becomes F 7 0 and the line end F E A, and a final F fills the byte.
  EXPECT_EQ(EncodedAsText("abcdefghijklmnop", a_to_o),
            (std::vector<uint8_t>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x70, 0xFE, 0xAF}));
  EXPECT_TRUE(EncodedAsText("", abba).empty());
}

TEST(PackingText, MatchesTheLineByLineTableAndEncoderOnRandomChapters) {
  // The fixed seed makes a failing round repeat on the next run.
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
        // A CR or LF inside a line would split it, and 1A is the DOS end-of-file mark. The tilde
        // put in their place also exercises the byte the table leaves out.
        if (c == '\r' || c == '\n' || c == '\x1A') c = '~';
        text.push_back(spread == 256 ? c : static_cast<char>(c == '~' ? '~' : c + (round % 2 ? 0 : 'a')));
      }
      // All three line endings take turns. A lone CR followed by an empty line ending in LF reads
      // as one break, so source may hold fewer lines than were generated.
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
    // Random entries may repeat a byte, so both encoders must also choose the same place for it.
    for (uint8_t& entry : other) entry = static_cast<uint8_t>(random());
    ASSERT_EQ(EncodedAsText(text, other), EncodedByLines(text, other)) << round;
  }
}

TEST(ChapterFileName, ReadAsWrittenOtherwiseCaseInsensitivelyOtherwiseNotFound) {
  testing::ScratchDir dir;
  dir.Write("Chapter.txt", "as written\r\n");
  EXPECT_EQ(ReadTextFile(dir / "Chapter.txt"), "as written\r\n");
  // Blanks after the name are ignored.
  EXPECT_EQ(ReadTextFile(dir / "Chapter.txt  "), "as written\r\n");
  EXPECT_EQ(ReadTextFile(dir / "CHAPTER.TXT"), "as written\r\n");
  try {
    ReadTextFile(dir / "missing.txt");
    // Without this the test would pass if nothing was thrown.
    ADD_FAILURE() << "a missing chapter was read";
  } catch (const platform::RunError& error) {
    EXPECT_EQ(error.code, 2);
  }
}

}  // namespace
}  // namespace tw::compiler
