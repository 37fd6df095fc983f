// Encode then decode gives back any chapter of at most 790 lines of at most 80 characters,
// whatever its line ends (CR LF, LF, a lone CR, mixed, the last one missing), with the table
// the compiler builds or any other; a packed form that does not fit its buffer leaves the buffer
// as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "book/codec.h"
#include "fuzz_check.h"

using namespace tw::book;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint8_t ends = in.ConsumeIntegralInRange<uint8_t>(0, 3);  // CR LF, LF, CR, mixed
  const bool last_ended = in.ConsumeBool();
  const bool own_table = in.ConsumeBool();
  FrequencyTable table{};
  if (own_table) {
    for (auto& entry : table) entry = in.ConsumeIntegral<uint8_t>();
  }
  // The lines: the rest of the input split at LF, without the bytes a line cannot hold.
  std::string rest = in.ConsumeRemainingBytesAsString();
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < rest.size() && lines.size() < static_cast<size_t>(kMaxChapterLines)) {
    size_t stop = std::min(rest.find('\n', start), rest.size());
    std::string line;
    for (size_t i = start; i < stop && line.size() < static_cast<size_t>(kMaxLineText); ++i) {
      char c = rest[i];
      if (c != '\r' && c != static_cast<char>(LineEndByte)) line += c;
    }
    lines.push_back(line);
    start = stop + 1;
  }
  std::string text;
  for (size_t k = 0; k < lines.size(); ++k) {
    text += lines[k];
    if (k + 1 == lines.size() && !last_ended) break;
    const uint8_t end = ends == 3 ? static_cast<uint8_t>(lines[k].size() % 3) : ends;
    text += end == 0 ? "\r\n" : end == 1 ? "\n" : "\r";
  }
  // A last line left empty and unended is no line.
  if (!last_ended && !lines.empty() && lines.back().empty()) lines.pop_back();

  ChapterSource source(text);
  FUZZ_CHECK(source.lines.size() == lines.size(), "%zu lines found, %zu written",
             source.lines.size(), lines.size());
  if (!own_table) table = BuildFrequencyTable(source);
  std::vector<uint8_t> out(EncodeBufferSize(text.size()), 0xA5);
  std::optional<size_t> packed = EncodeChapter(source, table, out);
  FUZZ_CHECK(packed.has_value(), "the worst-case buffer was too small");
  FUZZ_CHECK(*packed <= out.size());

  static ChapterLines decoded;
  for (int way = 0; way <= static_cast<int>(FastestDecodeWay()); ++way) {
    LimitDecodeWay(static_cast<DecodeWay>(way));
    uint16_t count = DecodeChapter({out.data(), *packed}, table, decoded);
    FUZZ_CHECK(count == lines.size(), "way %d: %u lines back of %zu", way, count, lines.size());
    for (size_t k = 0; k < lines.size(); ++k) {
      FUZZ_CHECK(decoded.line[k].view() == lines[k], "way %d: line %zu differs", way, k + 1);
    }
  }
  AllowVectorDecoding(true);

  // The same packing into a buffer of exactly its size, and one byte too small.
  std::vector<uint8_t> exact(*packed, 0x5A);
  std::optional<size_t> again = EncodeChapter(source, table, exact);
  FUZZ_CHECK(again && *again == *packed && std::equal(exact.begin(), exact.end(), out.begin()),
             "packing into an exact buffer differs");
  if (*packed > 0) {
    std::vector<uint8_t> small(*packed - 1, 0x5A);
    FUZZ_CHECK(!EncodeChapter(source, table, small).has_value(), "a too small buffer was taken");
    FUZZ_CHECK(std::all_of(small.begin(), small.end(), [](uint8_t b) { return b == 0x5A; }),
               "a too small buffer was written");
  }
  return 0;
}
