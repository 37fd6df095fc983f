#include "book/codec.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "book/text_file.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace tw::book {
namespace {

using testing::Hex;

FrequencyTable TableOf(std::string_view hex) {
  std::string bytes = Hex(hex);
  FrequencyTable table{};
  std::copy(bytes.begin(), bytes.end(), table.begin());
  return table;
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
  return {lines.begin(), lines.end()};
}

// Lines as the compiler stores them for packing: each text with its LineEndByte appended.
std::unique_ptr<ChapterLines> Stored(const std::vector<std::string>& texts) {
  auto lines = std::make_unique<ChapterLines>();
  for (size_t i = 0; i < texts.size(); ++i) lines->line[i].Assign(texts[i] + "\xEA");
  return lines;
}

std::string Encode(const std::vector<std::string>& texts, const FrequencyTable& table) {
  auto lines = Stored(texts);
  std::vector<uint8_t> out(UINT16_MAX);
  uint16_t count = 0;
  EXPECT_TRUE(EncodeChapter(*lines, static_cast<uint16_t>(texts.size()), table, out, count));
  EXPECT_EQ(count, PackedChapterSize(*lines, static_cast<uint16_t>(texts.size()), table));
  return std::string(out.begin(), out.begin() + count);
}

std::vector<std::string> Decode(std::string_view packed, const FrequencyTable& table) {
  auto lines = std::make_unique<ChapterLines>();
  uint16_t count = DecodeChapter(
      {reinterpret_cast<const uint8_t*>(packed.data()), packed.size()}, table, *lines);
  std::vector<std::string> out;
  for (uint16_t i = 0; i < count; ++i) out.emplace_back(lines->line[i].view());
  return out;
}

struct TableCase {
  const char* what;
  std::vector<std::string> lines;
  const char* table;
};

TEST(FrequencyTable, PicksTheFifteenMostFrequentBytes) {
  const TableCase cases[] = {
      {"ABBA CAB: A before B on the tie", {"ABBA", "CAB"}, "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00"},
      {"sixteen letters: the fifteen lowest win the tie",
       {"abcdefghijklmnop"},
       "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F"},
      {"~ never enters the table", {"~~~~~a"}, "61 EA 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"no lines count one line end", {}, "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"a NUL in the text is ranked like any byte", {std::string("\0\0a", 3)},
       "00 61 EA 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"a line of 255 characters loses its line end", {std::string(255, 'x')},
       "78 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"only the first 255 characters of a line count",
       {std::string(100, 'a') + std::string(200, 'b'), std::string(180, 'c')},
       "63 62 61 EA 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const TableCase& c : cases) {
    EXPECT_EQ(FrequencyTableOfLines(Views(c.lines)), TableOf(c.table)) << c.what;
  }
}

TEST(FrequencyTable, BuildsFromATextFile) {
  testing::TempDir dir;
  struct FileCase {
    const char* what;
    std::string bytes;
    const char* table;
  };
  const FileCase cases[] = {
      {"CR LF lines", "ABBA\r\nCAB\r\n", "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00"},
      {"LF lines, last one unended", "ABBA\nCAB", "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00"},
      {"the text ends at character 26", "ABBA\r\nCAB\r\n\x1AZZZZZZ",
       "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00"},
      {"an empty file counts one line end", "", "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"UTF-8 is counted in CP437", "\xC3\xA9\xC3\xA9\xC3\xA9",  // "ééé" is 82h in CP437
       "82 EA 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"other bytes are CP437 already", "\x82\x82\xFF", "82 EA FF 00 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const FileCase& c : cases) {
    std::string path = dir.Write("chapter.txt", c.bytes);
    EXPECT_EQ(BuildFrequencyTable(path), TableOf(c.table)) << c.what;
  }
}

TEST(FrequencyTable, MissingFileRaisesRunError) {
  testing::TempDir dir;
  EXPECT_THROW(BuildFrequencyTable(dir / "none.txt"), platform::RunError);
}

struct CodecCase {
  const char* what;
  std::vector<std::string> lines;
  const char* table;
  const char* packed;
};

TEST(Codec, EncodesTheWorkedExamplesAndDecodesThemBack) {
  const CodecCase cases[] = {
      {"ABBA CAB: nine codes and a filler", {"ABBA", "CAB"},
       "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00", "01 10 23 01 2F"},
      {"a to p: p and the line end are literals", {"abcdefghijklmnop"},
       "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F", "01 23 45 67 89 AB CD EF 70 FE AF"},
      {"~ is always a literal", {"~~"}, "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "F7 EF 7E 0F"},
      {"a NUL takes the first 00 entry", {std::string("a\0", 2)},
       "61 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "01 FE AF"},
      {"an even number of codes has no filler", {"a"}, "61 EA 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "01"},
      {"a byte twice in the table uses its first index", {"b"},
       "EA 62 62 00 00 00 00 00 00 00 00 00 00 00 00", "10"},
      {"an empty line is its line end alone", {"", ""}, "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       "00"},
      {"no lines pack to nothing", {}, "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00", ""},
  };
  for (const CodecCase& c : cases) {
    FrequencyTable table = TableOf(c.table);
    EXPECT_EQ(Encode(c.lines, table), Hex(c.packed)) << c.what;
    EXPECT_EQ(Decode(Hex(c.packed), table), c.lines) << c.what;
  }
}

TEST(Codec, DecodingEdgeCases) {
  const FrequencyTable abc = TableOf("61 62 63 EA 00 00 00 00 00 00 00 00 00 00 00");
  struct DecodeCase {
    const char* what;
    std::string packed;
    std::vector<std::string> lines;
  };
  const DecodeCase cases[] = {
      {"codes and literals mixed, odd count", Hex("01 3F 64 32 3F"), {"ab", "d", "c"}},
      {"a last line without its line end is dropped", Hex("01 30 12"), {"ab"}},
      {"an escape open at the end is dropped", Hex("03 F6"), {"a"}},
      {"a literal line end ends the line", Hex("0F EA 1F EA"), {"a", "b"}},
      {"nothing decodes to no lines", "", {}},
  };
  for (const DecodeCase& c : cases) EXPECT_EQ(Decode(c.packed, abc), c.lines) << c.what;
}

TEST(Codec, RoundTripsChapters) {
  std::mt19937 random(7);
  auto text_line = [&](size_t length, int alphabet) {
    std::string s;
    for (size_t i = 0; i < length; ++i) {
      uint8_t b;
      do {
        b = static_cast<uint8_t>(alphabet == 256 ? random() % 256 : 'a' + random() % alphabet);
      } while (b == LineEndByte);
      s.push_back(static_cast<char>(b));
    }
    return s;
  };
  struct Shape {
    const char* what;
    size_t lines;
    size_t max_length;
    int alphabet;
    bool full_lines;
  };
  const Shape shapes[] = {
      {"one empty line", 1, 0, 26, false},
      {"few letters", 20, 80, 4, false},
      {"letters", 300, 80, 26, false},
      {"every byte value", 200, 80, 256, false},
      {"full chapter of every byte value", 790, 80, 256, false},
      {"full chapter of lines of 80", 790, 80, 26, true},
  };
  for (const Shape& shape : shapes) {
    std::vector<std::string> chapter;
    for (size_t i = 0; i < shape.lines; ++i) {
      size_t length = shape.full_lines || shape.max_length == 0
                          ? shape.max_length
                          : random() % (shape.max_length + 1);
      chapter.push_back(text_line(length, shape.alphabet));
    }
    FrequencyTable own = FrequencyTableOfLines(Views(chapter));
    FrequencyTable unrelated = TableOf("20 65 74 61 6F 69 6E 73 68 72 64 6C 75 EA 0D");
    for (const FrequencyTable& table : {own, unrelated}) {
      // A table that does not suit the text may pack it beyond a 16-bit count; its own must not.
      auto lines = Stored(chapter);
      if (table != own && PackedChapterSize(*lines, static_cast<uint16_t>(chapter.size()), table) >
                              UINT16_MAX) {
        continue;
      }
      std::string packed = Encode(chapter, table);
      EXPECT_EQ(Decode(packed, table), chapter) << shape.what;
    }
  }
}

TEST(Codec, EncoderRefusesAnOutputBufferTooSmall) {
  auto lines = Stored({"abcdefghijklmnop"});
  const FrequencyTable table = TableOf("61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F");
  std::vector<uint8_t> out(10, 0x55);  // the chapter packs to 11 bytes
  uint16_t count = 99;
  EXPECT_FALSE(EncodeChapter(*lines, 1, table, out, count));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(out, std::vector<uint8_t>(10, 0x55)) << "nothing may be written";
  out.resize(11);
  EXPECT_TRUE(EncodeChapter(*lines, 1, table, out, count));
  EXPECT_EQ(count, 11);
}

TEST(Codec, DecoderLeavesLinesAfterTheLastOneAlone) {
  auto lines = std::make_unique<ChapterLines>();
  lines->line[1].Assign("untouched");
  const FrequencyTable table = TableOf("61 EA 00 00 00 00 00 00 00 00 00 00 00 00 00");
  std::string packed = Hex("01 00 00");  // "a" then a partial line "aaaa"
  EXPECT_EQ(DecodeChapter({reinterpret_cast<const uint8_t*>(packed.data()), packed.size()},
                          table, *lines),
            1);
  EXPECT_EQ(lines->line[0].view(), "a");
  EXPECT_EQ(lines->line[1].view(), "untouched");
}

// Damaged packed data must never make the decoder store more than 790 lines or more than 81
// characters a line. The buffer is allocated at its exact size so that the sanitizer build
// catches any write past it.
TEST(Codec, DamagedInputNeverOverrunsTheLineBuffer) {
  std::mt19937 random(11);
  const FrequencyTable all_line_ends = TableOf("EA EA EA EA EA EA EA EA EA EA EA EA EA EA EA");
  const FrequencyTable no_line_end = TableOf("61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F");
  const FrequencyTable sparse = TableOf("61 EA 00 00 00 00 00 00 00 00 00 00 00 00 00");
  struct DamageCase {
    const char* what;
    std::string packed;
    const FrequencyTable& table;
    uint16_t lines;
  };
  std::string noise(UINT16_MAX, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string long_lines;
  for (int i = 0; i < 1000; ++i) long_lines += std::string(100, '\0') + "\x11";  // 200 a's, end
  const DamageCase cases[] = {
      {"every code a line end", std::string(50000, '\0'), all_line_ends, 790},
      {"65535 bytes of line ends", std::string(UINT16_MAX, '\0'), all_line_ends, 790},
      {"one endless line", std::string(UINT16_MAX, '\0'), no_line_end, 0},
      {"lines of 200 characters", long_lines, sparse, 790},
      {"random bytes", noise, sparse, 0},
      {"random bytes, cut short", noise.substr(0, 3), sparse, 0},
  };
  for (const DamageCase& c : cases) {
    auto lines = std::make_unique<ChapterLines>();
    uint16_t count = DecodeChapter(
        {reinterpret_cast<const uint8_t*>(c.packed.data()), c.packed.size()}, c.table, *lines);
    EXPECT_LE(count, kMaxChapterLines) << c.what;
    if (c.lines != 0) {
      EXPECT_EQ(count, c.lines) << c.what;
    }
    for (uint16_t i = 0; i < count; ++i) ASSERT_LE(lines->line[i].length, kLineCapacity) << c.what;
  }
  // Lines too long are cut to 81 characters.
  auto lines = std::make_unique<ChapterLines>();
  DecodeChapter({reinterpret_cast<const uint8_t*>(long_lines.data()), long_lines.size()}, sparse,
                *lines);
  EXPECT_EQ(lines->line[0].view(), std::string(81, 'a'));
}

TEST(Codec, EncodingAndDecodingAChapterFileKeepsItsText) {
  // The path a chapter takes through the compiler and the reader: lines cut to 80 characters,
  // a 0xEA in the text splitting its line.
  std::string text = std::string(85, 'x') + "\r\n" + std::string(80, 'y') + "\r\nab\xEA" "cd\r\n";
  auto lines = std::make_unique<ChapterLines>();
  std::optional<uint16_t> count = FillChapterLines(text, *lines);
  ASSERT_EQ(count, 3);
  FrequencyTable table = FrequencyTableOfLines(SplitTextLines(text));
  std::vector<uint8_t> packed(kPackedBufferSize);
  uint16_t packed_count = 0;
  ASSERT_TRUE(EncodeChapter(*lines, *count, table, packed, packed_count));
  packed.resize(packed_count);
  std::vector<std::string> expected = {std::string(80, 'x'), std::string(80, 'y'), "ab", "cd"};
  EXPECT_EQ(Decode({reinterpret_cast<const char*>(packed.data()), packed.size()}, table), expected);
}

}  // namespace
}  // namespace tw::compiler
