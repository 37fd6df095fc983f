// The chapter decoder on any packed bytes and any table, both ways it decodes (vector shuffles
// and a byte a step), against a model of the packed format written out plainly here.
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

  // The lines past the ones returned are left as they were: a marker shows it.
  static ChapterLines vector_lines, plain_lines;
  for (auto* lines : {&vector_lines, &plain_lines}) {
    for (auto& line : lines->line) line.Assign("untouched");
  }
  tw::book::AllowVectorDecoding(true);
  uint16_t vector_count = tw::book::DecodeChapter({packed, n}, table, vector_lines);
  tw::book::AllowVectorDecoding(false);
  uint16_t plain_count = tw::book::DecodeChapter({packed, n}, table, plain_lines);
  tw::book::AllowVectorDecoding(true);

  CheckAgainstModel(model, vector_count, vector_lines, "vector");
  CheckAgainstModel(model, plain_count, plain_lines, "plain");
  for (size_t k = model.size(); k < vector_lines.line.size(); ++k) {
    FUZZ_CHECK(vector_lines.line[k].view() == "untouched", "vector: line %zu written", k + 1);
    FUZZ_CHECK(plain_lines.line[k].view() == "untouched", "plain: line %zu written", k + 1);
  }
  return 0;
}
