// The chapter codec, checked against a plain model of its rules written out below: a table
// builder that counts line by line and picks with a strictly-greater scan, and an encoder that
// packs line by line, nibble by nibble, looking each byte up in the table entry by entry.
// BuildFrequencyTable and EncodeChapter take shortcuts (the text's own byte counts, packing
// straight from the text, writing straight into the output); on every kind of text they must
// give exactly what the model gives. The model itself is pinned down by known vectors.
#include "book/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "book/text_file.h"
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

std::string HexOf(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X ", c);
    out += pair;
  }
  return out;
}

std::string HexOf(const FrequencyTable& table) {
  return HexOf({reinterpret_cast<const char*>(table.data()), table.size()});
}

// `count` lines of `line`, each followed by `end`.
std::string Repeated(size_t count, std::string_view line, std::string_view end) {
  std::string text;
  for (size_t i = 0; i < count; ++i) (text += line) += end;
  return text;
}

// ---- The model ----

// The lines of a text: CR LF, a lone CR and a lone LF each end one; a last line without a line
// end counts.
std::vector<std::string> ModelLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      line.push_back(c);
      continue;
    }
    lines.push_back(line);
    line.clear();
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Each line counts with its first 255 characters and, when it has fewer, a LineEndByte; no lines
// count as one empty line. "~" is never picked; each entry is the first byte value whose count
// is strictly greater than every one before it, which is then taken out.
FrequencyTable ModelTable(std::string_view text) {
  std::vector<std::string> lines = ModelLines(text);
  if (lines.empty()) lines.emplace_back();
  std::array<uint64_t, 256> counts{};
  for (const std::string& line : lines) {
    const std::string_view counted = std::string_view(line).substr(0, 255);
    for (unsigned char c : counted) ++counts[c];
    if (counted.size() < 255) ++counts[LineEndByte];
  }
  counts['~'] = 0;
  FrequencyTable table{};
  for (uint8_t& entry : table) {
    size_t best = 0;
    for (size_t b = 1; b < counts.size(); ++b) {
      if (counts[b] > counts[best]) best = b;
    }
    entry = static_cast<uint8_t>(best);
    counts[best] = 0;
  }
  return table;
}

// Lines 1 to 790, each cut to 80 characters and ended with a LineEndByte; a byte at table index
// k (the first it appears at) is code k, any other is code 15 and its high and low halves; two
// codes a byte, high half first, and a final 15 after an odd number of codes.
std::string ModelEncode(std::string_view text, const FrequencyTable& table) {
  std::vector<uint8_t> codes;
  auto put = [&](uint8_t byte) {
    size_t k = 0;
    while (k < table.size() && table[k] != byte) ++k;
    if (k < table.size()) {
      codes.push_back(static_cast<uint8_t>(k));
    } else {
      codes.push_back(15);
      codes.push_back(byte >> 4);
      codes.push_back(byte & 15);
    }
  };
  std::vector<std::string> lines = ModelLines(text);
  if (lines.size() > static_cast<size_t>(kMaxChapterLines)) lines.resize(kMaxChapterLines);
  for (const std::string& line : lines) {
    for (unsigned char c : std::string_view(line).substr(0, 80)) put(c);
    put(LineEndByte);
  }
  if (codes.size() % 2 != 0) codes.push_back(15);
  std::string packed;
  for (size_t i = 0; i < codes.size(); i += 2) {
    packed.push_back(static_cast<char>(codes[i] << 4 | codes[i + 1]));
  }
  return packed;
}

// What the packed text decodes to: its packed lines, each cut to 80 characters and split again
// at every 0xEA in it, the first 790 of them.
std::vector<std::string> ModelDecodedLines(std::string_view text) {
  std::vector<std::string> lines = ModelLines(text);
  if (lines.size() > static_cast<size_t>(kMaxChapterLines)) lines.resize(kMaxChapterLines);
  std::vector<std::string> decoded;
  for (const std::string& line : lines) {
    std::string_view rest = std::string_view(line).substr(0, 80);
    for (size_t at; (at = rest.find('\xEA')) != std::string_view::npos;
         rest.remove_prefix(at + 1)) {
      decoded.emplace_back(rest.substr(0, at));
    }
    decoded.emplace_back(rest);
  }
  if (decoded.size() > static_cast<size_t>(kMaxChapterLines)) decoded.resize(kMaxChapterLines);
  return decoded;
}

// ---- The codec ----

std::string Encode(std::string_view text, const FrequencyTable& table) {
  const ChapterSource source(text);
  std::vector<uint8_t> out(EncodeBufferSize(text.size()));
  std::optional<size_t> packed = EncodeChapter(source, table, out);
  EXPECT_TRUE(packed.has_value());
  return std::string(out.begin(), out.begin() + static_cast<ptrdiff_t>(packed.value_or(0)));
}

std::vector<std::string> Decode(std::string_view packed, const FrequencyTable& table) {
  auto lines = std::make_unique<ChapterLines>();
  uint16_t count = DecodeChapter({reinterpret_cast<const uint8_t*>(packed.data()), packed.size()},
                                 table, *lines);
  std::vector<std::string> out;
  for (uint16_t i = 0; i < count; ++i) out.emplace_back(lines->line[i].view());
  return out;
}

// Tables besides the text's own that every text is packed with: English letters with CR; CR, LF,
// the line end twice and NUL; nothing but NUL, so that almost every byte and every line end is
// escaped.
const FrequencyTable kOtherTables[] = {
    TableOf("20 65 74 61 6F 69 6E 73 68 72 64 6C 75 EA 0D"),
    TableOf("0D 0A EA 0A 00 7E 61 61 62 EA 20 78 FF 80 63"),
    TableOf("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
};

// EncodeChapter into the first `size` bytes of a buffer with 16 guard bytes after them, which
// must stay as they were; what it returned and the bytes of out it returned.
struct Encoded {
  std::optional<size_t> packed;
  std::string out;
  bool guard_intact = false;
};
Encoded EncodeInto(const ChapterSource& source, const FrequencyTable& table, size_t size) {
  std::vector<uint8_t> buffer(size + 16, 0x55);
  Encoded e;
  e.packed = EncodeChapter(source, table, std::span(buffer).first(size));
  e.out.assign(buffer.begin(), buffer.begin() + static_cast<ptrdiff_t>(size));
  e.guard_intact = std::all_of(buffer.begin() + static_cast<ptrdiff_t>(size), buffer.end(),
                               [](uint8_t b) { return b == 0x55; });
  return e;
}

// The codec against the model on one text: the table; the packing with its own table and with
// every other table given, written straight (out of EncodeBufferSize bytes) and through the
// scratch buffer (one byte less, and exactly the packed size); the refusal of an out one byte
// short, which stays untouched; and the decoding of the packed bytes.
void ExpectCodecMatchesModel(std::string_view text,
                             std::span<const FrequencyTable> more_tables = {}) {
  const ChapterSource source(text);
  const FrequencyTable own = BuildFrequencyTable(source);
  EXPECT_EQ(HexOf(own), HexOf(ModelTable(text))) << "table";
  std::vector<FrequencyTable> tables = {own};
  tables.insert(tables.end(), std::begin(kOtherTables), std::end(kOtherTables));
  tables.insert(tables.end(), more_tables.begin(), more_tables.end());
  const size_t room = EncodeBufferSize(text.size());
  for (const FrequencyTable& table : tables) {
    SCOPED_TRACE("table " + HexOf(table));
    const std::string expected = ModelEncode(text, table);
    struct Route {
      const char* what;
      size_t size;
    };
    const Route routes[] = {
        {"straight, out of EncodeBufferSize bytes", room},
        {"scratch, out one byte less than EncodeBufferSize", room - 1},
        {"scratch, out of exactly the packed size", expected.size()},
    };
    // The vector build where the processor has one, and the byte-a-step build.
    for (const bool vector : {true, false}) {
      AllowVectorEncoding(vector);
      SCOPED_TRACE(vector ? "vector encoding allowed" : "vector encoding not allowed");
      for (const Route& route : routes) {
        SCOPED_TRACE(route.what);
        const Encoded e = EncodeInto(source, table, route.size);
        EXPECT_EQ(e.packed, expected.size());
        if (e.packed == expected.size()) {
          EXPECT_EQ(e.out.substr(0, expected.size()), expected);
        }
        EXPECT_TRUE(e.guard_intact) << "written past the end of out";
      }
    }
    AllowVectorEncoding(true);
    if (!expected.empty()) {
      const Encoded e = EncodeInto(source, table, expected.size() - 1);
      EXPECT_EQ(e.packed, std::nullopt) << "out one byte short";
      EXPECT_EQ(e.out, std::string(expected.size() - 1, '\x55'))
          << "out one byte short was written";
      EXPECT_TRUE(e.guard_intact) << "written past the end of out one byte short";
    }
    EXPECT_EQ(Decode(expected, table), ModelDecodedLines(text)) << "decoded";
  }
}

TEST(FrequencyTable, KnownTables) {
  struct TableCase {
    const char* what;
    std::string text;
    const char* table;
  };
  const std::string abc_ties_and_tilde = std::string(100, '~') + "BBBBBAAAAACCCCCCC";
  const TableCase cases[] = {
      {"ABBA CAB: A before B on the tie", "ABBA\r\nCAB\r\n",
       "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00"},
      {"sixteen letters: the fifteen lowest win the tie", "abcdefghijklmnop",
       "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F"},
      {"~ never enters the table", "~~~~~a", "61 EA 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"~ alone leaves the line end alone", "~~", "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"higher counts first, ties to the lower byte, ~ skipped", abc_ties_and_tilde,
       "43 41 42 EA 00 00 00 00 00 00 00 00 00 00 00"},
      {"no lines count one line end", "", "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"a NUL in the text is ranked like any byte", std::string("\0\0a", 3),
       "00 61 EA 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"every kind of line end counts once, CR and LF never", "a\r\nb\rc\nd",
       "EA 61 62 63 64 00 00 00 00 00 00 00 00 00 00"},
      {"a line of 254 characters keeps its line end", std::string(254, 'x'),
       "78 EA 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"a line of 255 characters loses its line end", std::string(255, 'x'),
       "78 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {"only the first 255 characters of a line count",
       std::string(100, 'a') + std::string(200, 'b') + "\r\n" + std::string(180, 'c'),
       "63 62 61 EA 00 00 00 00 00 00 00 00 00 00 00"},
      {"lines after line 790 count too", Repeated(790, "a", "\n") + Repeated(800, "b", "\n"),
       "EA 62 61 00 00 00 00 00 00 00 00 00 00 00 00"},
      // Over 2^24 of one byte, with ties among the rest.
      {"counts beyond 24 bits", "cbab\n" + Repeated(66100, std::string(254, 'a'), "\n"),
       "61 EA 62 63 00 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HexOf(BuildFrequencyTable(ChapterSource(c.text))), HexOf(TableOf(c.table)));
    EXPECT_EQ(HexOf(ModelTable(c.text)), HexOf(TableOf(c.table))) << "model";
  }
}

// A text of lines of 1 to 120 characters (CR LF, LF and lone CR ends) holding each byte value
// as often as `counts` says, in random order, after `lead` (which the lines are cut from too).
std::string TextOfCounts(const std::vector<std::pair<uint8_t, size_t>>& counts,
                         std::string_view lead, uint32_t seed) {
  std::string bytes;
  for (auto [value, count] : counts) bytes.append(count, static_cast<char>(value));
  std::mt19937 random(seed);
  std::shuffle(bytes.begin(), bytes.end(), random);
  bytes.insert(0, lead);
  std::string text;
  const char* const ends[] = {"\r\n", "\n", "\r"};
  for (size_t at = 0; at < bytes.size();) {
    const size_t length = std::min<size_t>(1 + random() % 120, bytes.size() - at);
    text.append(bytes, at, length).append(ends[random() % 3]);
    at += length;
  }
  return text;
}

// Counts of byte values `first`, `first` + `step`, ... falling by one from `top`, every third
// one equal to the one before (a tie, which goes to the lower value).
std::vector<std::pair<uint8_t, size_t>> CloseCounts(int first, int step, int values, size_t top) {
  std::vector<std::pair<uint8_t, size_t>> counts;
  size_t count = top;
  for (int k = 0; k < values; ++k) {
    counts.emplace_back(static_cast<uint8_t>(first + step * k), count);
    if (k % 3 != 1) --count;
  }
  return counts;
}

// Long texts, whose bytes are counted with vector instructions where the processor has them:
// counts one apart and tied decide the table, so a byte counted once too often or too seldom,
// in whichever way it was counted, gives another table than the model's.
TEST(FrequencyTable, LongTextsCountedEitherWayGiveTheModelsTable) {
  struct LongCase {
    const char* what;
    std::vector<std::pair<uint8_t, size_t>> counts;
    std::string lead;
  };
  // E1h to ECh are a to l with the high bit set.
  std::vector<std::pair<uint8_t, size_t>> letters_and_high = CloseCounts('a', 1, 12, 900);
  for (auto c : CloseCounts(0xE1, 1, 12, 895)) letters_and_high.push_back(c);
  std::vector<std::pair<uint8_t, size_t>> controls = CloseCounts(0, 1, 20, 700);
  controls.emplace_back('~', 5000);
  const LongCase cases[] = {
      {"letters one apart, the first kilobyte like the rest", CloseCounts('a', 1, 26, 800), ""},
      {"letters one apart, the first kilobyte of other letters", CloseCounts('a', 1, 26, 800),
       std::string(600, 'Z') + std::string(424, 'Y')},
      {"a first kilobyte of over twenty values", CloseCounts('A', 2, 30, 600),
       Repeated(32, "0123456789:;<=>?@ABCDEFGHIJKL", "")},
      {"CP437 bytes from 80h on among letters", letters_and_high, ""},
      {"control codes and NUL, and ~ most often", controls, std::string(1024, '\0')},
      {"one letter in thousands, a few others",
       {{'e', 40000}, {'t', 31}, {'a', 30}, {'o', 30}},
       ""},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = TextOfCounts(c.counts, c.lead, 7);
    const std::string model = HexOf(ModelTable(text));
    // Cut at and beside the steps of the vector counting (64 bytes, 1 KB) too.
    for (size_t cut : {size_t{0}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{5121},
                       size_t{6143}, size_t{12345}}) {
      const std::string_view piece =
          cut == 0 ? std::string_view(text) : std::string_view(text).substr(0, cut);
      SCOPED_TRACE("the first " + std::to_string(piece.size()) + " bytes");
      const std::string expected = cut == 0 ? model : HexOf(ModelTable(piece));
      for (const bool vector : {true, false}) {
        AllowVectorEncoding(vector);
        EXPECT_EQ(HexOf(BuildFrequencyTable(ChapterSource(piece))), expected)
            << (vector ? "vector encoding allowed" : "vector encoding not allowed");
      }
      AllowVectorEncoding(true);
    }
  }
}

TEST(Codec, KnownPackingsAndTheirDecoding) {
  struct CodecCase {
    const char* what;
    std::string text;
    const char* table;
    std::string packed;
    std::vector<std::string> lines;
  };
  const char* const abba = "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00";
  const char* const a_to_o = "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F";
  const char* const line_end = "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
  const char* const a_line_end = "61 EA 00 00 00 00 00 00 00 00 00 00 00 00 00";
  const std::vector<std::string> abba_lines = {"ABBA", "CAB"};
  const CodecCase cases[] = {
      {"ABBA CAB, CR LF: nine codes and a filler", "ABBA\r\nCAB\r\n", abba, Hex("01 10 23 01 2F"),
       abba_lines},
      {"ABBA CAB, CR LF, last line unended", "ABBA\r\nCAB", abba, Hex("01 10 23 01 2F"),
       abba_lines},
      {"ABBA CAB, lone CR and CR LF", "ABBA\rCAB\r\n", abba, Hex("01 10 23 01 2F"), abba_lines},
      {"ABBA CAB, LF", "ABBA\nCAB\n", abba, Hex("01 10 23 01 2F"), abba_lines},
      {"ABBA CAB, LF, last line unended", "ABBA\nCAB", abba, Hex("01 10 23 01 2F"), abba_lines},
      {"ABBA CAB, LF and CR LF", "ABBA\nCAB\r\n", abba, Hex("01 10 23 01 2F"), abba_lines},
      {"a to p: p and the line end are literals",
       "abcdefghijklmnop",
       a_to_o,
       Hex("01 23 45 67 89 AB CD EF 70 FE AF"),
       {"abcdefghijklmnop"}},
      {"~ is always a literal", "~~", line_end, Hex("F7 EF 7E 0F"), {"~~"}},
      {"a NUL takes the first 00 entry",
       std::string("a\0", 2),
       "61 00 00 00 00 00 00 00 00 00 00 00 00 00 00",
       Hex("01 FE AF"),
       {std::string("a\0", 2)}},
      {"an even number of codes has no filler", "a", a_line_end, Hex("01"), {"a"}},
      {"a byte twice in the table uses its first index",
       "b",
       "EA 62 62 00 00 00 00 00 00 00 00 00 00 00 00",
       Hex("10"),
       {"b"}},
      {"empty CR LF lines are line ends alone", "\r\n\r\n", abba, Hex("22"), {"", ""}},
      {"empty LF lines are line ends alone", "\n\n\n", abba, Hex("22 2F"), {"", "", ""}},
      {"no lines pack to nothing", "", line_end, "", {}},
      {"a line is cut to 80 characters",
       std::string(81, 'a') + "\r\n",
       a_line_end,
       std::string(40, '\0') + Hex("1F"),
       {std::string(80, 'a')}},
      {"a 0xEA in a line decodes as a line end",
       "ab\xEA"
       "c",
       "61 62 63 EA 00 00 00 00 00 00 00 00 00 00 00",
       Hex("01 32 3F"),
       {"ab", "c"}},
      {"lines after line 790 are not packed", Repeated(791, "a", "\n"), a_line_end,
       std::string(790, '\x01'), std::vector<std::string>(790, "a")},
  };
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(c.what);
    const FrequencyTable table = TableOf(c.table);
    EXPECT_EQ(HexOf(Encode(c.text, table)), HexOf(c.packed));
    EXPECT_EQ(HexOf(ModelEncode(c.text, table)), HexOf(c.packed)) << "model";
    EXPECT_EQ(Decode(c.packed, table), c.lines);
  }
}

TEST(Codec, MatchesTheModelOnEveryKindOfText) {
  std::string values;  // all 256 byte values but CR and LF
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != '\n') values.push_back(static_cast<char>(b));
  }
  std::string values_in_lines;  // the same in CR LF lines of 80
  for (size_t i = 0; i < values.size(); i += 80) values_in_lines += values.substr(i, 80) + "\r\n";
  const std::string x80(80, 'x'), x81(81, 'x'), x254(254, 'x'), x255(255, 'x'), x300(300, 'x');
  struct TextCase {
    const char* what;
    std::string text;
  };
  const TextCase cases[] = {
      {"CR LF", "ABBA\r\nCAB\r\n"},
      {"LF", "ABBA\nCAB\n"},
      {"lone CR", "ABBA\rCAB\r"},
      {"CR LF, last line unended", "ABBA\r\nCAB"},
      {"LF, last line unended", "ABBA\nCAB"},
      {"lone CR, last line unended", "ABBA\rCAB"},
      {"one line without a line end", "abc"},
      {"CR LF and lone CR", "one\r\ntwo\r\rfour\r\n"},
      {"CR CR LF: a lone CR, then CR LF", "a\r\r\nb"},
      {"CR LF and LF", "one\r\ntwo\nthree\r\n"},
      {"lone CR and LF", "one\rtwo\n\nfour\r"},
      {"LF CR: two line ends", "a\n\rb\n"},
      {"every kind of line end, last line unended", "a\r\nb\rc\nd"},
      {"empty text", ""},
      {"empty CR LF lines", "\r\n\r\n\r\n"},
      {"empty LF lines", "\n\n\n"},
      {"empty lone CR lines", "\r\r"},
      {"a line of 80 characters, CR LF", x80 + "\r\nab\r\n"},
      {"a line of 80 characters, LF, unended", "ab\n" + x80},
      {"a line of 81 characters, CR LF", x81 + "\r\nab\r\n"},
      {"a line of 81 characters, LF", "ab\n" + x81 + "\n"},
      {"a line of 254 characters", x254 + "\r\nab\r\n"},
      {"a line of 255 characters", "ab\n" + x255 + "\n"},
      {"a line of 300 characters, unended", "ab\r\n" + x300},
      {"790 lines, CR LF", Repeated(790, "line", "\r\n")},
      {"790 lines, LF, last line unended", Repeated(789, "line", "\n") + "last"},
      {"790 lines of 80 characters", Repeated(790, x80, "\r\n")},
      {"791 lines, CR LF", Repeated(791, "line", "\r\n")},
      {"791 lines, LF", Repeated(791, "line", "\n")},
      {"791 lines, last line unended", Repeated(790, "line", "\r") + "last"},
      {"790 lines, one of 81 characters", Repeated(789, "line", "\n") + x81 + "\n"},
      {"790 lines, mixed line ends", Repeated(395, "line", "\r\n") + Repeated(395, "line", "\n")},
      {"a 0xEA inside a line, CR LF",
       "ab\xEA"
       "cd\r\nef\r\n"},
      {"a 0xEA inside a line, LF",
       "ab\xEA\xEA"
       "cd\nef"},
      {"0xEA after character 80 is cut off", x80 + "\xEA"
                                                   "ab\n"},
      {"lines of 0xEA that decode to more than 790 lines",
       Repeated(12, std::string(100, '\xEA'), "\n")},
      {"~ most frequent", "~~~~~~a~~\r\nb~\r\n~~~\r\n"},
      {"only ~", "~~~~"},
      {"NUL bytes", std::string("\0\0a\0\r\n\0\n\0\0", 10)},
      {"fewer than 15 distinct bytes", "aab\r\nba\r\n"},
      {"every byte value but CR and LF, CR LF lines of 80", values_in_lines},
      {"every byte value but CR and LF, one line of 254", values},
      {"every byte value but CR and LF, one line of 508", values + values},
      {"a ^Z byte is text like any other",
       "a\x1A"
       "b\n"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectCodecMatchesModel(c.text);
  }
}

TEST(Codec, MatchesTheModelOnRandomTexts) {
  std::mt19937 random(2024);
  auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    // Mostly short chapters, some around the 790-line limit.
    const uint32_t lines = pick(10) == 0 ? 780 + pick(20) : pick(120);
    // Line ends: CR LF, LF, lone CR, CR LF and lone CR mixed, any mix.
    const uint32_t ends = pick(5);
    // Bytes: a few letters, every value but CR and LF, or mostly ~, NUL and 0xEA.
    const uint32_t bytes = pick(3);
    std::string text;
    for (uint32_t i = 0; i < lines; ++i) {
      const uint32_t kind = pick(16);
      const uint32_t length = kind == 0   ? 81 + pick(220)
                              : kind == 1 ? 80
                              : kind == 2 ? 254 + pick(2)
                                          : pick(81);
      for (uint32_t j = 0; j < length; ++j) {
        char c;
        if (bytes == 0) {
          c = static_cast<char>('a' + pick(6));
        } else if (bytes == 1) {
          do c = static_cast<char>(pick(256));
          while (c == '\r' || c == '\n');
        } else {
          static constexpr char kOdd[] = {'~', '~', '~', '\0', '\0', '\xEA', 'a', 'b'};
          c = kOdd[pick(sizeof kOdd)];
        }
        text.push_back(c);
      }
      if (i + 1 == lines && pick(3) == 0) break;  // the last line unended
      static constexpr const char* kEnds[] = {"\r\n", "\n", "\r"};
      const uint32_t end = ends < 3 ? ends : ends == 3 ? (pick(2) == 0 ? 0 : 2) : pick(3);
      text += kEnds[end];
    }
    FrequencyTable random_table;
    for (uint8_t& entry : random_table) entry = static_cast<uint8_t>(pick(256));
    random_table[pick(15)] = '\r';
    random_table[pick(15)] = '\n';
    SCOPED_TRACE("round " + std::to_string(round));
    ExpectCodecMatchesModel(text, {&random_table, 1});
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(ChapterSource, HoldsItsLinesAsViewsIntoItsText) {
  const std::string text = "one\r\ntwo\rthree\nfour";
  ChapterSource source(text);
  EXPECT_EQ(source.text.data(), text.data());
  EXPECT_EQ(source.lines, (std::vector<std::string_view>{"one", "two", "three", "four"}));
  for (std::string_view line : source.lines) {
    EXPECT_GE(line.data(), text.data());
    EXPECT_LE(line.data() + line.size(), text.data() + text.size());
  }
  source.Assign("five\n");
  EXPECT_EQ(source.lines, (std::vector<std::string_view>{"five"}));
  source.Assign("");
  EXPECT_TRUE(source.lines.empty());
}

TEST(Codec, PacksIntoAnOutputOfExactlyThePackedSizeAndRefusesOneByteLess) {
  // Packed to 11 bytes; EncodeBufferSize(16) is 34. Every out below goes through the scratch
  // buffer except the one of EncodeBufferSize bytes, which is written straight.
  const ChapterSource source("abcdefghijklmnop");
  const FrequencyTable table = TableOf("61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F");
  const std::string packed = Hex("01 23 45 67 89 AB CD EF 70 FE AF");
  struct OutCase {
    const char* what;
    size_t size;
    bool fits;
  };
  const OutCase cases[] = {
      {"EncodeBufferSize bytes", EncodeBufferSize(16), true},
      {"one byte less than EncodeBufferSize", EncodeBufferSize(16) - 1, true},
      {"exactly the packed size", 11, true},
      {"one byte less than the packed size", 10, false},
      {"no room at all", 0, false},
  };
  for (const OutCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Encoded e = EncodeInto(source, table, c.size);
    EXPECT_TRUE(e.guard_intact) << "written past the end of out";
    if (c.fits) {
      ASSERT_EQ(e.packed, 11u);
      EXPECT_EQ(e.out.substr(0, 11), packed);
    } else {
      EXPECT_EQ(e.packed, std::nullopt);
      EXPECT_EQ(e.out, std::string(c.size, '\x55')) << "nothing may be written";
    }
  }
}

TEST(Codec, AnEmptyTextPacksToNothingEvenIntoAnOutputWithoutStorage) {
  // An empty span has no storage (its data is null), which nothing may be copied to, not even
  // nothing: the sanitizer build checks it.
  const ChapterSource source("");
  const FrequencyTable table = TableOf("61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F");
  EXPECT_EQ(EncodeChapter(source, table, std::span<uint8_t>{}), std::optional<size_t>(0));
}

TEST(Codec, EncodeBufferSizeHoldsAChapterOfNothingButEscapes) {
  // Every byte and every line end escaped, each line end one byte of the text, and a line end
  // added after the last line: the most a text of its size can pack to, EncodeBufferSize less
  // the 8 bytes of room for the stores. The out of EncodeBufferSize bytes is written straight;
  // the guard bytes after it must stay as they are.
  const FrequencyTable nul_only = TableOf("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  const std::string line(80, '\x80');
  struct WorstCase {
    const char* what;
    std::string text;
  };
  const WorstCase cases[] = {
      {"one line, unended", line},
      {"lone CR lines, last unended", Repeated(100, line, "\r") + line},
      {"LF lines, last unended", Repeated(100, line, "\n") + line},
      {"LF and lone CR mixed, last unended", Repeated(100, line + "\n" + line, "\r") + line},
  };
  for (const WorstCase& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t room = EncodeBufferSize(c.text.size());
    const Encoded e = EncodeInto(ChapterSource(c.text), nul_only, room);
    ASSERT_EQ(e.packed, room - 8);
    EXPECT_EQ(e.out.substr(0, room - 8), ModelEncode(c.text, nul_only));
    EXPECT_TRUE(e.guard_intact) << "written past EncodeBufferSize";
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
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Decode(c.packed, abc), c.lines);
  }
}

TEST(Codec, DecoderLeavesLinesAfterTheLastOneAlone) {
  auto lines = std::make_unique<ChapterLines>();
  lines->line[1].Assign("untouched");
  const FrequencyTable table = TableOf("61 EA 00 00 00 00 00 00 00 00 00 00 00 00 00");
  std::string packed = Hex("01 00 00");  // "a", then "aaaa" without a line end
  EXPECT_EQ(DecodeChapter({reinterpret_cast<const uint8_t*>(packed.data()), packed.size()}, table,
                          *lines),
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
    std::optional<uint16_t> lines;  // when the count is known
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
      {"random bytes", noise, sparse, std::nullopt},
      {"random bytes, cut short", noise.substr(0, 3), sparse, std::nullopt},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto lines = std::make_unique<ChapterLines>();
    uint16_t count = DecodeChapter(
        {reinterpret_cast<const uint8_t*>(c.packed.data()), c.packed.size()}, c.table, *lines);
    EXPECT_LE(count, kMaxChapterLines);
    if (c.lines) {
      EXPECT_EQ(count, *c.lines);
    }
    for (uint16_t i = 0; i < count; ++i) ASSERT_LE(lines->line[i].length, kLineCapacity);
  }
  // Lines too long are cut to 81 characters.
  EXPECT_EQ(Decode(long_lines, sparse).front(), std::string(81, 'a'));
}

// The way a chapter goes through the compiler and the reader: the file read, its table built,
// its lines packed and decoded again.
TEST(Codec, ChapterFilesPackAndDecodeToTheirLines) {
  testing::TempDir dir;
  struct FileCase {
    const char* what;
    std::string bytes;
    const char* table;
    std::vector<std::string> lines;
  };
  const char* const abba = "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00";
  const FileCase cases[] = {
      {"CR LF lines", "ABBA\r\nCAB\r\n", abba, {"ABBA", "CAB"}},
      {"LF lines, last one unended", "ABBA\nCAB", abba, {"ABBA", "CAB"}},
      {"the text ends at character 26", "ABBA\r\nCAB\r\n\x1AZZZZZZ", abba, {"ABBA", "CAB"}},
      {"an empty file counts one line end", "", "EA 00 00 00 00 00 00 00 00 00 00 00 00 00 00", {}},
      {"UTF-8 is counted in CP437",
       "\xC3\xA9\xC3\xA9\xC3\xA9",  // "ééé" is 82h in CP437
       "82 EA 00 00 00 00 00 00 00 00 00 00 00 00 00",
       {"\x82\x82\x82"}},
      {"other bytes are CP437 already",
       "\x82\x82\xFF",
       "82 EA FF 00 00 00 00 00 00 00 00 00 00 00 00",
       {"\x82\x82\xFF"}},
      {"long lines cut, a 0xEA splitting its line",
       std::string(85, 'x') + "\r\n" + std::string(80, 'y') +
           "\r\nab\xEA"
           "cd\r\n",
       "78 79 EA 61 62 63 64 00 00 00 00 00 00 00 00",
       {std::string(80, 'x'), std::string(80, 'y'), "ab", "cd"}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = ReadTextFile(dir.Write("chapter.txt", c.bytes));
    const ChapterSource source(text);
    const FrequencyTable table = BuildFrequencyTable(source);
    EXPECT_EQ(HexOf(table), HexOf(TableOf(c.table)));
    std::vector<uint8_t> packed(kPackedBufferSize);
    std::optional<size_t> count = EncodeChapter(source, table, packed);
    ASSERT_TRUE(count.has_value());
    EXPECT_EQ(Decode({reinterpret_cast<const char*>(packed.data()), *count}, table), c.lines);
  }
}

}  // namespace
}  // namespace tw::book
