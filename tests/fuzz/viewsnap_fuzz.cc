// viewsnap's loader over any file, on terminals of any size: a file of 4000 bytes is shown
// (the key waited for once), any other refused with exit code 1 and no key waited for; what it
// writes is UTF-8 text and well-formed CSI sequences, no raw control byte, and no more
// characters than the terminal's cells that the screen covers.
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "viewsnap/viewsnap.h"

using namespace tw::viewsnap;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const TerminalSize terminal{1 + data[0] % 132, 1 + data[1] % 60};
  const bool monochrome = data[2] & 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string path = tw::fuzz::ScratchPath("TITLE.SNP");
  tw::fuzz::WriteFile(path, bytes);
  std::ostringstream out;
  int waits = 0;
  const int code = ViewSnap(
      {path}, out, monochrome, [&] { ++waits; }, terminal);
  if (bytes.size() != 4000) {
    FUZZ_CHECK(code == 1 && waits == 0, "%zu bytes: code %d", bytes.size(), code);
    return 0;
  }
  FUZZ_CHECK(code == 0 && waits == 1, "code %d, %d waits", code, waits);
  const std::string s = out.str();
  size_t glyphs = 0;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0x1B) {
      FUZZ_CHECK(i + 1 < s.size() && s[i + 1] == '[', "an escape that is no CSI at %zu", i);
      i += 2;
      while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 &&
             static_cast<unsigned char>(s[i]) <= 0x3F)
        ++i;
      FUZZ_CHECK(i < s.size() && static_cast<unsigned char>(s[i]) >= 0x40 &&
                     static_cast<unsigned char>(s[i]) <= 0x7E,
                 "an unfinished CSI at %zu", i);
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    FUZZ_CHECK(c >= 0x20 && c != 0x7F, "control byte %02X written at %zu", c, i);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    FUZZ_CHECK(n != 0 && i + n <= s.size(), "no UTF-8 at %zu", i);
    for (size_t k = 1; k < n; ++k)
      FUZZ_CHECK((static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80, "no UTF-8 at %zu", i);
    i += n;
    ++glyphs;
  }
  const size_t cells = static_cast<size_t>(std::min(terminal.cols, 80)) *
                       static_cast<size_t>(std::min(terminal.rows, 25));
  FUZZ_CHECK(glyphs <= cells, "%zu characters for %zu cells", glyphs, cells);
  return 0;
}
