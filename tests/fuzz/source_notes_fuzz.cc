// The notes on a book's sources from anywhere: a chapter text and a compiled hypertext file.
// Whatever the bytes, the notes name one of the two files, a chapter's at one of its lines and
// the hypertext file's without a line, each one line of text; at most one note counts the
// buttons without a definition; and a hypertext file the compile would refuse is not read.
//
// Input: two bytes (little-endian) giving the chapter's length, the chapter, then the file.
#include <algorithm>
#include <string>
#include <vector>

#include "book/codec.h"
#include "book/text_file.h"
#include "compiler/source_checks.h"
#include "fuzz_check.h"

using namespace tw::compiler;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t chapter_size = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
  const std::string chapter(reinterpret_cast<const char*>(data + 2), chapter_size);
  const std::string hypertext(reinterpret_cast<const char*>(data + 2 + chapter_size),
                              size - 2 - chapter_size);
  const std::string chapter_name = tw::fuzz::ScratchPath("ch.txt");
  const std::string hypertext_name = tw::fuzz::ScratchPath("book.hyp");
  tw::fuzz::WriteFile(chapter_name, chapter);
  tw::fuzz::WriteFile(hypertext_name, hypertext);

  tw::book::TextLines read;
  tw::book::ReadTextLinesInto(chapter_name, read, tw::book::kPackedTextReserved);
  const int lines = static_cast<int>(read.lines.size());

  const bool with_hypertext = CheckHypertextFile(hypertext_name).empty();
  const std::vector<SourceNote> notes =
      CheckSources({chapter_name}, with_hypertext ? hypertext_name : "");
  int undefined = 0;
  for (const SourceNote& note : notes) {
    FUZZ_CHECK(note.text.find_first_of("\r\n") == std::string::npos, "%s", NoteLine(note).c_str());
    FUZZ_CHECK(!note.text.empty());
    if (note.file == chapter_name) {
      FUZZ_CHECK(note.line >= 1 && note.line <= lines, "line %d of %d", note.line, lines);
      // The count of buttons without a definition ("3 of 4 buttons have no definition in
      // ..."); other notes may quote the chapter's words, which can hold the same text.
      if (note.text[0] >= '0' && note.text[0] <= '9' &&
          note.text.find(" no definition in the hypertext file, the first |") != std::string::npos)
        ++undefined;
    } else {
      FUZZ_CHECK(with_hypertext && note.file == hypertext_name, "%s", NoteLine(note).c_str());
      FUZZ_CHECK(note.line == 0);
    }
  }
  FUZZ_CHECK(undefined <= 1, "%d notes on undefined buttons", undefined);
  return 0;
}
