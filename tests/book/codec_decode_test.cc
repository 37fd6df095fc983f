// The decoder against a plain model of its rules, code by code, on packed bytes of every kind:
// random bytes with few, many or nothing but escape codes, at every length up to a few hundred
// bytes and around the lengths where the decoder's blocks end, with tables that end lines often,
// rarely or never. Also the sample chapters, packed and decoded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "book/codec.h"
#include "book/text_file.h"

namespace tw::book {
namespace {

// The lines the rules give: codes read high half first; 15 opens an escape whose next two codes
// are a literal byte; a LineEndByte ends a line (kept to 81 characters); at most 790 lines; a
// last partial line and an escape left open are dropped.
std::vector<std::string> ModelDecode(const std::string& packed, const FrequencyTable& table) {
  std::vector<std::string> lines;
  std::string line;
  int escape = 0;  // 0: none, 1: waiting for the high half, 2: for the low half
  uint8_t high = 0;
  auto produce = [&](uint8_t byte) {
    if (byte != LineEndByte) {
      line.push_back(static_cast<char>(byte));
      return;
    }
    if (lines.size() < static_cast<size_t>(kMaxChapterLines))
      lines.push_back(line.substr(0, kLineCapacity));
    line.clear();
  };
  for (unsigned char b : packed) {
    for (uint8_t code : {static_cast<uint8_t>(b >> 4), static_cast<uint8_t>(b & 0x0F)}) {
      if (escape == 1) {
        high = static_cast<uint8_t>(code << 4);
        escape = 2;
      } else if (escape == 2) {
        produce(high | code);
        escape = 0;
      } else if (code == EscapeNibble) {
        escape = 1;
      } else {
        produce(table[code]);
      }
    }
  }
  return lines;
}

// DecodeChapter into a buffer whose every line holds a mark beforehand; the lines past the
// count must keep it, every byte.
std::vector<std::string> Decode(const std::string& packed, const FrequencyTable& table) {
  auto lines = std::make_unique<ChapterLines>();
  ChapterLine mark;
  mark.Assign("mark");
  mark.text.back() = 0x5A;
  lines->line.fill(mark);
  const uint16_t count = DecodeChapter(
      {reinterpret_cast<const uint8_t*>(packed.data()), packed.size()}, table, *lines);
  std::vector<std::string> out;
  for (uint16_t i = 0; i < count; ++i) {
    const ChapterLine& line = lines->line[i];
    out.emplace_back(line.view());
    if (std::any_of(line.text.begin() + line.length, line.text.end(), [](uint8_t b) { return b; }))
      ADD_FAILURE() << "line " << i + 1 << " keeps bytes after its end";
  }
  for (size_t i = count; i < lines->line.size(); ++i) {
    if (lines->line[i].length != mark.length || lines->line[i].text != mark.text) {
      ADD_FAILURE() << "line " << i + 1 << " written past the count " << count;
      break;
    }
  }
  return out;
}

// Whatever way DecodeChapter decodes (a packed byte a step, or several with the vector forms of
// SSSE3, AVX or AVX-512), the same. A way the processor lacks is skipped.
class Decoder : public ::testing::TestWithParam<DecodeWay> {
 protected:
  void SetUp() override {
    if (GetParam() > FastestDecodeWay()) GTEST_SKIP() << "the processor lacks this way";
    LimitDecodeWay(GetParam());
  }
  void TearDown() override { AllowVectorDecoding(true); }
};
std::string WayName(const ::testing::TestParamInfo<DecodeWay>& param) {
  static constexpr const char* kNames[] = {"Bytes", "Ssse3", "Avx", "Avx512"};
  return kNames[static_cast<int>(param.param)];
}
INSTANTIATE_TEST_SUITE_P(EveryWay, Decoder,
                         ::testing::Values(DecodeWay::kBytes, DecodeWay::kSsse3, DecodeWay::kAvx,
                                           DecodeWay::kAvx512),
                         WayName);

TEST_P(Decoder, MatchesTheModelOnPackedBytesOfEveryKind) {
  std::mt19937 random(5);
  std::array<FrequencyTable, 4> tables{};
  // Line ends under a code of their own, under two codes, nowhere (only literals end lines),
  // and every code a line end.
  tables[0] = {'e', 't', ' ', LineEndByte, 'a', 'o', 'i', 'n', 's', 'h', 'r', 'd', 'l', 'u', 'c'};
  tables[1] = {LineEndByte, 'x', 0, 0, 'y', 'z', 0, LineEndByte, 1, 2, 3, 4, 5, 6, 7};
  tables[2] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o'};
  tables[3].fill(LineEndByte);
  // How often a half is the escape code: as in text, as often as any other, half the time,
  // always (literals of FFh after escapes).
  const int escape_percent[] = {0, 6, 25, 50, 100};
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 300; ++n) lengths.push_back(n);
  for (size_t n : {4092, 4095, 4096, 4097, 4100, 4104, 8191, 8192, 8199, 12300, 50000, 65535}) {
    lengths.push_back(n);
  }
  for (size_t n : lengths) {
    for (int percent : escape_percent) {
      for (const FrequencyTable& table : tables) {
        std::string packed(n, '\0');
        for (char& c : packed) {
          uint8_t halves[2];
          for (uint8_t& h : halves) {
            const bool escape = static_cast<int>(random() % 100) < percent;
            h = escape ? EscapeNibble : static_cast<uint8_t>(random() % 16);
          }
          c = static_cast<char>(halves[0] << 4 | halves[1]);
        }
        SCOPED_TRACE(std::to_string(n) + " bytes, " + std::to_string(percent) +
                     "% escapes, table " + std::to_string(&table - tables.data()));
        ASSERT_EQ(Decode(packed, table), ModelDecode(packed, table));
      }
    }
  }
}

TEST_P(Decoder, SampleChaptersComeBackAsTheirLines) {
  int chapters = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(TW_SOURCE_DIR) + "/examples")) {
    if (entry.path().extension() != ".txt") continue;
    ++chapters;
    SCOPED_TRACE(entry.path().string());
    const std::string text = ReadTextFile(entry.path().string());
    const ChapterSource source(text);
    const FrequencyTable table = BuildFrequencyTable(source);
    std::vector<uint8_t> out(EncodeBufferSize(text.size()));
    std::optional<size_t> packed = EncodeChapter(source, table, out);
    ASSERT_TRUE(packed.has_value());
    std::vector<std::string> expected;
    for (std::string_view line : source.lines) expected.emplace_back(line.substr(0, kMaxLineText));
    const std::string packed_bytes(out.begin(), out.begin() + static_cast<ptrdiff_t>(*packed));
    EXPECT_EQ(Decode(packed_bytes, table), expected);
  }
  EXPECT_GE(chapters, 4);
}

}  // namespace
}  // namespace tw::book
