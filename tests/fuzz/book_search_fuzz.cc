// The book search on any lines and any text: its hits are those of a plain model (each line as
// its row shows it, a-z as A-Z, tried at every place from the left, a hit not before the end of
// the last), and HitColumns finds the same columns on each line. The input's first line is
// the text, the others the chapter's lines (cut to a line's capacity, and without the line end
// byte, which no unpacked line holds).
#include <string>
#include <string_view>
#include <vector>

#include "book/codec.h"
#include "fuzz_check.h"
#include "platform/ascii.h"
#include "reader/book_search.h"

namespace {

std::vector<tw::reader::BookHit> Model(const std::vector<std::string>& lines,
                                       std::string_view text) {
  std::vector<tw::reader::BookHit> hits;
  const std::string want = tw::platform::UpperAscii(text);
  if (want.empty()) return hits;
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::string shown = tw::platform::UpperAscii(tw::reader::VisibleText(lines[k]));
    for (size_t at = 0; at + want.size() <= shown.size();) {
      if (shown.compare(at, want.size(), want) == 0) {
        hits.push_back({1, static_cast<uint8_t>(at + 1), static_cast<uint16_t>(k + 1)});
        at += want.size();
      } else {
        ++at;
      }
    }
  }
  return hits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t first_end = input.find('\n');
  if (first_end == std::string_view::npos) return 0;
  const std::string_view text = input.substr(0, first_end);
  static tw::book::ChapterLines chapter;
  std::vector<std::string> lines;
  for (size_t at = first_end + 1; at < input.size() && lines.size() < 790;) {
    size_t end = input.find('\n', at);
    if (end == std::string_view::npos) end = input.size();
    std::string line(input.substr(at, end - at));
    std::erase(line, static_cast<char>(tw::book::LineEndByte));
    chapter.line[lines.size()].Assign(line);
    lines.emplace_back(chapter.line[lines.size()].view());
    at = end + 1;
  }
  for (const std::string& line : lines) {
    FUZZ_CHECK(tw::reader::VisibleText(line).size() <= 80, "a row holds 80 characters");
  }
  std::vector<tw::reader::BookHit> hits;
  tw::reader::SearchChapterLines(chapter, static_cast<int>(lines.size()), text, 1, hits);
  std::vector<tw::reader::BookHit> model = Model(lines, text);
  // A text the rows cannot hold is found nowhere.
  if (text.size() > 80) model.clear();
  FUZZ_CHECK(hits == model, "%zu hits, the model %zu", hits.size(), model.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    std::vector<int> columns;
    for (const auto& hit : model)
      if (hit.line == k + 1) columns.push_back(hit.column);
    if (text.size() > 80) continue;
    FUZZ_CHECK(tw::reader::HitColumns(tw::reader::VisibleText(lines[k]), text) == columns,
               "line %zu: the columns differ", k + 1);
  }
  return 0;
}
