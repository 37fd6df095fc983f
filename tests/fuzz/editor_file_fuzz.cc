// The editor's load and save of any file: the text up to the end-of-file mark is loaded, a file
// too large for the buffer is refused with the text left as it was, and saving writes back the
// very bytes loaded, which load again as the same text.
#include <string>

#include "editor/edit_file.h"
#include "editor/edit_text.h"
#include "fuzz_check.h"

using namespace tw::editor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // A buffer of any size, so that inputs of a few bytes meet its limit too.
  const size_t capacity = 1 + (static_cast<size_t>(data[0]) << 8 | data[1]) % kBufferSize;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string path = tw::fuzz::ScratchPath("CHAPTER.TXT");
  const std::string copy = tw::fuzz::ScratchPath("COPY.TXT");
  tw::fuzz::WriteFile(path, bytes);

  EditText text(capacity);
  const std::string before = text.FileBytes();
  const int result = LoadEditFile(path, text);
  const std::string_view content = WithoutEndOfFileMark(bytes);
  FUZZ_CHECK(result == kLoaded || result == kTooLarge, "load gave %d", result);
  if (result == kTooLarge) {
    FUZZ_CHECK(text.FileBytes() == before && text.text().empty(),
               "a refused file changed the text");
    return 0;
  }
  FUZZ_CHECK(text.StoredSize() <= text.capacity(), "%zu bytes in a buffer of %zu",
             text.StoredSize(), capacity);
  FUZZ_CHECK(text.FileBytes() == content, "the loaded text is not the file's bytes");
  FUZZ_CHECK(SaveEditFile(copy, text) == 0);
  FUZZ_CHECK(tw::fuzz::ReadFile(copy) == content, "saving changed the bytes");
  // Loaded again, the saved file is cut at its own end-of-file mark: a Ctrl-Z the text holds
  // among the saved file's last 512 bytes ends it (the format has no other way to tell).
  EditText again(capacity);
  FUZZ_CHECK(LoadEditFile(copy, again) == kLoaded, "a saved file does not load");
  FUZZ_CHECK(again.FileBytes() == WithoutEndOfFileMark(content), "the saved file loads otherwise");
  if (WithoutEndOfFileMark(content).size() == content.size()) {
    FUZZ_CHECK(again.text() == text.text(), "the saved file loads as another text");
  }
  return 0;
}
