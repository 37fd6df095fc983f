#pragma once
// Checks shared by the hypertext targets: a compiled file's entries as read back, and the
// regeneration cycle (regenerate, compile, regenerate gives the same source).
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "book/codec.h"
#include "fuzz_check.h"
#include "hypertext/hypertext_file.h"

namespace tw::fuzz {

struct LoadedHypertext {
  hypertext::HypertextIndex index;
  std::vector<std::vector<std::string>> entries;  // the stored lines of each entry
};

// Loads a compiled file the index check accepts, checking what it promises of every entry.
inline LoadedHypertext LoadChecked(const std::string& name) {
  hypertext::IndexResult result = hypertext::LoadHypertextIndex(name);
  FUZZ_CHECK(result.ok(), "%s: %s", name.c_str(), result.error.c_str());
  LoadedHypertext loaded{result.index, {}};
  const auto& header = loaded.index.header;
  FUZZ_CHECK(header.count >= 1 && header.count <= hypertext::kMaxEntries);
  FUZZ_CHECK(loaded.index.records.size() == static_cast<size_t>(header.count));
  for (int k = 1; k <= header.count; ++k) {
    const auto& record = loaded.index.records[static_cast<size_t>(k - 1)];
    FUZZ_CHECK(!record.word.empty() && record.word.size() <= hypertext::kMaxButtonWord);
    FUZZ_CHECK(record.data_length <= hypertext::kMaxPackedEntry);
    std::vector<std::string> lines = hypertext::LoadHypertextEntry(name, loaded.index, k);
    FUZZ_CHECK(lines.size() <= static_cast<size_t>(hypertext::kMaxStoredLines),
               "entry %d: %zu lines", k, lines.size());
    for (const auto& line : lines) FUZZ_CHECK(line.size() <= 81);
    loaded.entries.push_back(std::move(lines));
  }
  return loaded;
}

// Bytes a source cannot carry through its UTF-8 text: the line-end byte of packed text, whose
// glyph is read back as "?" (every other code, the control codes included, goes as its glyph).
// Text holding it takes the cycle below only from its first compile on.
inline bool SourceCarries(std::string_view cp437) {
  for (char c : cp437) {
    if (c == static_cast<char>(book::LineEndByte)) return false;
  }
  return true;
}

// The text lines of entry k that a reader shows and a source keeps: its stored lines up to its
// record's last text line, without the empty ones at the end.
inline std::vector<std::string> ShownLines(const LoadedHypertext& h, size_t k) {
  const auto& lines = h.entries[k];
  size_t n = std::min<size_t>(h.index.records[k].lines, lines.size());
  while (n > 0 && lines[n - 1].empty()) --n;
  return {lines.begin(), lines.begin() + static_cast<long>(n)};
}

// The same words and shown lines, entry by entry; with `records`, the same records too but for
// where their data lies (what a compile writes of the same source).
inline bool SameEntries(const LoadedHypertext& a, const LoadedHypertext& b, bool records) {
  if (a.entries.size() != b.entries.size()) return false;
  for (size_t k = 0; k < a.entries.size(); ++k) {
    const auto &ra = a.index.records[k], &rb = b.index.records[k];
    if (ra.word != rb.word || ShownLines(a, k) != ShownLines(b, k)) return false;
    if (records && (ra.lines != rb.lines || ra.width != rb.width)) return false;
  }
  return true;
}

// Whether a source can hold a compiled file as it is: every word a button line (its first
// character no space), every stored line a text line (beginning with a space) or empty, none
// longer than the source takes, and nothing a source cannot carry.
inline bool SourceHolds(const LoadedHypertext& loaded) {
  for (size_t k = 0; k < loaded.entries.size(); ++k) {
    const std::string& word = loaded.index.records[k].word;
    if (word[0] == ' ' || !SourceCarries(word)) return false;
    for (const std::string& line : ShownLines(loaded, k)) {
      if ((!line.empty() && line[0] != ' ') || line.size() > hypertext::kMaxLineText + 1 ||
          !SourceCarries(line)) {
        return false;
      }
    }
  }
  return true;
}

// From a compiled file that loads: its source regenerated, compiled with the file's colours
// and regenerated again is the same source when the source holds the file as it is; and from
// the first compile on the cycle is stable whatever the file held: the second compile takes the
// regenerated source, and regenerates it the same.
inline void CheckRegeneration(const std::string& compiled) {
  const LoadedHypertext original = LoadChecked(compiled);
  const bool holds = SourceHolds(original);
  const std::string source = hypertext::SourceNameOf(compiled);
  const auto& header = original.index.header;
  hypertext::Result regenerated = hypertext::RegenerateHypertextSource(compiled);
  FUZZ_CHECK(regenerated.ok(), "regenerate: %s", regenerated.error.c_str());
  const std::string first_source = ReadFile(source);
  hypertext::Result compiled_once =
      hypertext::CompileHypertext(source, header.text_fg, header.text_bg);
  if (!compiled_once.ok()) {
    // A file written by something else may hold what no source takes (a line longer than the
    // form's); the compile refuses it with its message.
    FUZZ_CHECK(!holds, "the regenerated source is refused: %s", compiled_once.error.c_str());
    return;
  }
  if (!std::filesystem::exists(compiled)) {
    // The source read back as holding no entry (an end-of-file mark written raw at its start).
    FUZZ_CHECK(!holds, "the regenerated source compiled to nothing");
    return;
  }
  const LoadedHypertext once = LoadChecked(compiled);
  regenerated = hypertext::RegenerateHypertextSource(compiled);
  FUZZ_CHECK(regenerated.ok(), "regenerate again: %s", regenerated.error.c_str());
  const std::string second_source = ReadFile(source);
  if (holds) {
    FUZZ_CHECK(once.index.records.size() == original.index.records.size(),
               "%zu entries, %zu compiled back", original.index.records.size(),
               once.index.records.size());
    FUZZ_CHECK(SameEntries(once, original, false), "an entry changed through its source");
    FUZZ_CHECK(second_source == first_source, "regenerate, compile, regenerate changed the source");
  }
  // From the first compile on, a file the source holds goes round unchanged.
  if (!SourceHolds(once)) return;
  FUZZ_CHECK(second_source == first_source || !holds);
  hypertext::Result compiled_twice =
      hypertext::CompileHypertext(source, header.text_fg, header.text_bg);
  FUZZ_CHECK(compiled_twice.ok(), "the second compile: %s", compiled_twice.error.c_str());
  const LoadedHypertext twice = LoadChecked(compiled);
  FUZZ_CHECK(SameEntries(twice, once, true), "the second compile changed the entries");
  regenerated = hypertext::RegenerateHypertextSource(compiled);
  FUZZ_CHECK(regenerated.ok());
  FUZZ_CHECK(ReadFile(source) == second_source, "the second cycle changed the source");
}

}  // namespace tw::fuzz
