// A hypertext source (".HYS") from anywhere, compiled: what the compile accepts loads, holds one
// entry for each button line with the lines after it, and regenerates stably.
#include <filesystem>
#include <string>

#include "book/codec.h"
#include "book/text_file.h"
#include "fuzz_check.h"
#include "hypertext_check.h"

using namespace tw::hypertext;

// Compiles the input as a source and compares the result with a model of the entries built here
// from the same text. The first two bytes give the colours, the rest is the source. A refused
// source, or one without entries, must leave no compiled file; otherwise words, lines, colours and
// recorded sizes must match the model before the regeneration cycle runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t fg = data[0] & 0x0F, bg = data[1] & 0x07;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string source = tw::fuzz::ScratchPath("BOOK.HYS");
  const std::string compiled = tw::fuzz::ScratchPath("BOOK.HYP");
  // The scratch directory outlives a single input, so a compiled file left by an earlier one would
  // upset the existence checks below.
  std::filesystem::remove(compiled);
  tw::fuzz::WriteFile(source, bytes);

  Result result = CompileHypertext(source, fg, bg);
  FUZZ_CHECK(tw::fuzz::ReadFile(source) == bytes, "the compile changed its source");
  if (!result.ok()) {
    FUZZ_CHECK(!std::filesystem::exists(compiled), "a refused source left a compiled file");
    return 0;
  }
  // The source's entries as its format reads them.
  const std::string text = tw::book::ReadTextFile(source);
  const tw::book::ChapterSource lines(text);
  std::vector<std::pair<std::string, std::vector<std::string>>> model;
  for (std::string_view line : lines.lines) {
    // A line that starts with anything but a space opens an entry, its word cut to kMaxButtonWord.
    // Empty and indented lines join the latest entry, and those before the first button line are
    // dropped.
    if (!line.empty() && line[0] != ' ') {
      model.push_back({std::string(line.substr(0, kMaxButtonWord)), {}});
    } else if (!model.empty()) {
      model.back().second.emplace_back(line);
    }
  }
  // The line-end byte is a character of the text here, but ends a line in packed text.
  bool carried = true;
  for (std::string_view line : lines.lines) carried = carried && tw::fuzz::SourceCarries(line);
  // Stored lines would then break where the model's do not, so only the regeneration is checked,
  // and only if an entry was compiled.
  if (!carried) {
    if (std::filesystem::exists(compiled)) tw::fuzz::CheckRegeneration(compiled);
    return 0;
  }
  if (model.empty()) {
    FUZZ_CHECK(!std::filesystem::exists(compiled), "a source without entries left a compiled file");
    return 0;
  }
  const tw::fuzz::LoadedHypertext loaded = tw::fuzz::LoadChecked(compiled);
  FUZZ_CHECK(loaded.index.header.text_fg == fg && loaded.index.header.text_bg == bg);
  FUZZ_CHECK(loaded.index.records.size() == model.size(), "%zu entries compiled of %zu",
             loaded.index.records.size(), model.size());
  for (size_t k = 0; k < model.size(); ++k) {
    FUZZ_CHECK(loaded.index.records[k].word == model[k].first, "entry %zu's word", k + 1);
    FUZZ_CHECK(loaded.entries[k] == model[k].second, "entry %zu's lines", k + 1);
    // Trailing empty lines do not count, and width is one more than the longest line: " ab", "", "
    // c", "" gives last 3 and width 4. An entry without text keeps both at 0.
    size_t last = 0, width = 0;
    for (size_t i = 0; i < model[k].second.size(); ++i) {
      if (!model[k].second[i].empty())
        last = i + 1, width = std::max(width, model[k].second[i].size() + 1);
    }
    FUZZ_CHECK(loaded.index.records[k].lines == last && loaded.index.records[k].width == width,
               "entry %zu: lines %u, width %u", k + 1, loaded.index.records[k].lines,
               loaded.index.records[k].width);
  }
  // Comes last because it rewrites the source and compiles over the file.
  tw::fuzz::CheckRegeneration(compiled);
  return 0;
}
