// The chapter decoder on any packed bytes and any table, every way it decodes on this processor
// (a byte a step and the vector forms), against a model of the packed format written out plainly
// here.
#include <cstring>
#include <vector>

#include "book/codec.h"
#include "fuzz_check.h"

namespace {

using tw::book::ChapterLines;
using tw::book::FrequencyTable;

// The format as the codec's header describes it: halves read high first, a half below 15 is its
// table entry, 15 and the next two halves a literal byte; produced bytes split at the line-end
// byte; at most 790 lines of at most 81 characters; what follows the last line end is dropped.
std::vector<std::string> ModelDecode(const uint8_t* packed, size_t n, const FrequencyTable& table) {
  std::vector<uint8_t> produced;
  int escape = 0;
  uint8_t high = 0;
  for (size_t i = 0; i < 2 * n; ++i) {
    uint8_t half = i % 2 == 0 ? packed[i / 2] >> 4 : packed[i / 2] & 0x0F;
    if (escape == 1) {
      high = static_cast<uint8_t>(half << 4);
      escape = 2;
    } else if (escape == 2) {
      produced.push_back(static_cast<uint8_t>(high | half));
      escape = 0;
    } else if (half == tw::book::EscapeNibble) {
      escape = 1;
    } else {
      produced.push_back(table[half]);
    }
  }
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t b : produced) {
    if (lines.size() == static_cast<size_t>(tw::book::kMaxChapterLines)) break;
    if (b == tw::book::LineEndByte) {
      lines.push_back(line.substr(0, tw::book::kLineCapacity));
      line.clear();
    } else {
      line += static_cast<char>(b);
    }
  }
  return lines;
}

void CheckAgainstModel(const std::vector<std::string>& model, uint16_t count,
                       const ChapterLines& lines, const char* way) {
  FUZZ_CHECK(count == model.size(), "%s: %u lines, the model %zu", way, count, model.size());
  for (size_t k = 0; k < model.size(); ++k) {
    const auto& line = lines.line[k];
    FUZZ_CHECK(line.view() == model[k], "%s: line %zu differs", way, k + 1);
    for (size_t c = line.length; c < line.text.size(); ++c) {
      FUZZ_CHECK(line.text[c] == 0, "%s: line %zu has bytes after its end", way, k + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < tw::book::kFrequencyTableSize) return 0;
  FrequencyTable table;
  std::memcpy(table.data(), data, table.size());
  const uint8_t* packed = data + table.size();
  const size_t n = size - table.size();
  const std::vector<std::string> model = ModelDecode(packed, n, table);

  // Every way the processor has, each into lines that hold a marker beforehand: the lines past
  // the ones returned must keep it.
  static ChapterLines lines;
  tw::book::ChapterLine marker;
  marker.Assign("untouched");
  static constexpr const char* kWays[] = {"bytes", "ssse3", "avx", "avx512"};
  const int fastest = static_cast<int>(tw::book::FastestDecodeWay());
  for (int way = 0; way <= fastest; ++way) {
    lines.line.fill(marker);
    tw::book::LimitDecodeWay(static_cast<tw::book::DecodeWay>(way));
    const uint16_t count = tw::book::DecodeChapter({packed, n}, table, lines);
    CheckAgainstModel(model, count, lines, kWays[way]);
    for (size_t k = model.size(); k < lines.line.size(); ++k) {
      const tw::book::ChapterLine& line = lines.line[k];
      FUZZ_CHECK(line.length == marker.length && line.text == marker.text, "%s: line %zu written",
                 kWays[way], k + 1);
    }
  }
  tw::book::AllowVectorDecoding(true);
  return 0;
}
