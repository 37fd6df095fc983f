// List settings files (".EBM") from anywhere: a block the loader takes is written back as the
// same settings, read from the file as from memory.
#include <string>

#include "compiler/list_settings.h"
#include "fuzz_check.h"

using namespace tw::compiler;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::optional<ListSettings> parsed = ParseListSettings(bytes);
  // Only the length decides: a block that is too short is refused, and a longer one is taken too.
  FUZZ_CHECK(parsed.has_value() == (size >= kListSettingsSize), "%zu bytes", size);

  const std::string name = tw::fuzz::ScratchPath("BOOK.EBM");
  tw::fuzz::WriteFile(name, bytes);
  std::optional<ListSettings> loaded = ReadListSettingsFile(name);
  // Compared before the early return, so that short files also test the file loader's refusal.
  FUZZ_CHECK(loaded.has_value() == parsed.has_value());
  if (!parsed) return 0;
  FUZZ_CHECK(*loaded == *parsed, "the file reads otherwise than its bytes");

  const ListSettings& s = *parsed;
  FUZZ_CHECK(s.names.output_name.size() <= kOutputNameCapacity);
  FUZZ_CHECK(s.names.hypertext_name.size() <= kBookFileNameCapacity);
  FUZZ_CHECK(s.names.font_name.size() <= kBookFileNameCapacity);

  const std::string written = SerialiseListSettings(s);
  FUZZ_CHECK(written.size() == kListSettingsSize);
  // Settings are compared rather than bytes, since the input may be longer than the block written
  // from it.
  std::optional<ListSettings> back = ParseListSettings(written);
  FUZZ_CHECK(back && *back == s, "written settings read back otherwise");
  // Written over the input file, which may have been longer; the exact comparison below shows that
  // none of its old tail remains.
  WriteListSettingsFile(name, s);
  FUZZ_CHECK(tw::fuzz::ReadFile(name) == written);
  std::optional<ListSettings> reloaded = ReadListSettingsFile(name);
  FUZZ_CHECK(reloaded && *reloaded == s, "the written file reads back otherwise");
  return 0;
}
