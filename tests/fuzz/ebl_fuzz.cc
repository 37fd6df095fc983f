// File lists (".EBL") from anywhere: what the parser accepts stays within the format's limits,
// and the list as the kit writes it reads back the same.
#include <unistd.h>

#include <string>

#include "book/text_file.h"
#include "compiler/file_list.h"
#include "fuzz_check.h"

using namespace tw::compiler;

namespace {
// Every name is a file of that name; the current directory is an empty one, so only names like
// "." and "/" are directories.
std::string Found(const std::string& name) { return name; }

void CheckEntry(const tw::book::ChapterEntry& entry) {
  FUZZ_CHECK(entry.menu_pick.size() <= tw::book::kMenuPickCapacity);
  FUZZ_CHECK(entry.allow_print <= 1 && entry.book_mark_enabled <= 1);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (::chdir(tw::fuzz::ScratchDir().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = tw::book::TextFileContent({reinterpret_cast<const char*>(data), size});

  // Each line alone: a line without faults is written back as the same line.
  for (std::string_view line : tw::book::SplitTextLines(text)) {
    FileListLine parsed = ParseFileListLine(line);
    FUZZ_CHECK(parsed.file_name.size() <= kChapterFileNameCapacity);
    CheckEntry(parsed.entry);
    if (!parsed.error.empty()) continue;
    FileListLine again = ParseFileListLine(FormatFileListLine(parsed.file_name, parsed.entry));
    FUZZ_CHECK(again.error.empty(), "a written line is refused: %s", again.error.c_str());
    FUZZ_CHECK(again.file_name == parsed.file_name, "the file name changed");
    FUZZ_CHECK(again.entry == parsed.entry, "the entry changed");
  }

  FileList list = ReadFileListText(text, Found);
  FUZZ_CHECK(list.error.find('\n') == std::string::npos);
  if (!list.ok()) return 0;
  FUZZ_CHECK(list.chapter_files.size() >= 2 && list.chapter_files.size() <= tw::book::kMaxChapters);
  FUZZ_CHECK(list.chapter_files.size() == list.chapter_entries.size());
  for (const auto& entry : list.chapter_entries) CheckEntry(entry);

  const std::string written = FileListText(list.chapter_files, list.chapter_entries);
  FileList back = ReadFileListText(tw::book::TextFileContent(written), Found);
  FUZZ_CHECK(back.ok(), "the written list is refused: %s", back.error.c_str());
  FUZZ_CHECK(back.chapter_files == list.chapter_files, "the files changed");
  FUZZ_CHECK(back.chapter_entries == list.chapter_entries, "the entries changed");
  return 0;
}
