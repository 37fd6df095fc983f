// Text files from anywhere (chapters, file lists, hypertext sources, the formatter's input), as
// every reader takes them: the text ends at its first end-of-file mark; tabs become the blanks
// to the next stop of 8 and no tab is left; ASCII stays as it is; and the text written back as
// UTF-8 reads as the same text.
#include <algorithm>
#include <string>

#include "book/text_file.h"
#include "fuzz_check.h"
#include "platform/cp437.h"

namespace {
// The bytes up to the first end-of-file mark.
std::string_view ModelLength(std::string_view bytes) {
  const size_t mark = bytes.find('\x1A');
  return mark == std::string_view::npos ? bytes : bytes.substr(0, mark);
}

// Tabs expanded as the readers do, over ASCII.
std::string ExpandTabs(std::string_view text) {
  std::string out;
  size_t column = 0;
  for (char c : text) {
    if (c == '\t') {
      const size_t blanks = 8 - column % 8;
      out.append(blanks, ' ');
      column += blanks;
      continue;
    }
    out += c;
    column = c == '\r' || c == '\n' ? 0 : column + 1;
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tw::book::UnshownCharacters unshown;
  const std::string text = tw::book::TextFileContent(bytes, &unshown);
  FUZZ_CHECK(unshown.count <= size && (unshown.count == 0) == (unshown.first_line == 0));

  const std::string_view body = ModelLength(tw::platform::WithoutByteOrderMark(bytes));
  // A tab in the file is blanks to the next multiple of 8; a 09h left in the text can only be
  // the glyph of that code, "○", in a UTF-8 file.
  const bool tab_glyph =
      tw::platform::IsValidUtf8(body) && body.find("\u25CB") != std::string_view::npos;
  FUZZ_CHECK(tab_glyph || text.find('\t') == std::string::npos, "a tab is left");
  const bool ascii = std::all_of(body.begin(), body.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    FUZZ_CHECK(text == ExpandTabs(body), "an ASCII text changed");
    FUZZ_CHECK(unshown.count == 0);
    return 0;
  }
  // The text written back as the kit writes text (UTF-8) reads as the same text, where it holds
  // printable characters only (the control bytes' glyphs take other paths).
  const bool printable = std::none_of(text.begin(), text.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\r' && b != '\n') || b == 0x7F;
  });
  if (printable) {
    FUZZ_CHECK(tw::book::TextFileContent(tw::platform::Cp437TextFileToUtf8(text)) == text,
               "the text written back reads otherwise");
  }
  return 0;
}
