// A compiled hypertext file (".HYP") from anywhere: the index check, every entry it accepts,
// deleting an entry (the other entries and the header unchanged, a refused file untouched) and
// regenerating its source (regenerate, compile, regenerate is stable).
//
// Input: one byte picking the entry to delete, then the file.
#include <filesystem>
#include <string>

#include "fuzz_check.h"
#include "hypertext_check.h"

using namespace tw::hypertext;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int pick = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string name = tw::fuzz::ScratchPath("BOOK.HYP");
  tw::fuzz::WriteFile(name, bytes);

  IndexResult result = LoadHypertextIndex(name);
  if (!result.ok()) {
    FUZZ_CHECK(result.error.find('\n') == std::string::npos);
    Result deleted = DeleteHypertextEntry(name, 1);
    FUZZ_CHECK(!deleted.ok(), "a file the index check refuses was changed");
    FUZZ_CHECK(tw::fuzz::ReadFile(name) == bytes, "a refused file was changed");
    return 0;
  }
  const tw::fuzz::LoadedHypertext before = tw::fuzz::LoadChecked(name);
  const int count = before.index.header.count;

  // Out of range: refused, the file as it was.
  for (int k : {0, count + 1}) {
    FUZZ_CHECK(!DeleteHypertextEntry(name, k).ok(), "entry %d of %d deleted", k, count);
    FUZZ_CHECK(tw::fuzz::ReadFile(name) == bytes);
  }
  const int k = pick % count + 1;
  Result deleted = DeleteHypertextEntry(name, k);
  FUZZ_CHECK(deleted.ok(), "delete %d of %d: %s", k, count, deleted.error.c_str());
  if (count == 1) {
    FUZZ_CHECK(!std::filesystem::exists(name), "the only entry deleted, the file is still there");
  } else {
    const tw::fuzz::LoadedHypertext after = tw::fuzz::LoadChecked(name);
    FUZZ_CHECK(after.index.header.count == count - 1);
    FUZZ_CHECK(after.index.header.table == before.index.header.table);
    FUZZ_CHECK(after.index.header.text_fg == before.index.header.text_fg &&
               after.index.header.text_bg == before.index.header.text_bg);
    for (int j = 1, i = 1; j <= count; ++j) {
      if (j == k) continue;
      const auto& old_record = before.index.records[static_cast<size_t>(j - 1)];
      const auto& new_record = after.index.records[static_cast<size_t>(i - 1)];
      FUZZ_CHECK(new_record.word == old_record.word &&
                     new_record.data_length == old_record.data_length &&
                     new_record.lines == old_record.lines && new_record.width == old_record.width,
                 "entry %d's record changed by deleting %d", j, k);
      FUZZ_CHECK(
          after.entries[static_cast<size_t>(i - 1)] == before.entries[static_cast<size_t>(j - 1)],
          "entry %d's lines changed by deleting %d", j, k);
      ++i;
    }
  }

  tw::fuzz::WriteFile(name, bytes);
  tw::fuzz::CheckRegeneration(name);
  return 0;
}
