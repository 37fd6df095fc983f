// The reader over a fuzzed book, driven by random keys on the headless display. The book is
// sealed, so the self-check passes and the index and chapters are what the input decides. The
// book's commands (chapters, hypertext entries, opening and closing) are counted, never run.
//
// Input: a count n, n key bytes (each picks one of the keys below), then the book: a stand-in
// reader of kReaderLength bytes and the book data.
#include <unistd.h>

#include <cstdlib>

#include <string>

#include "book/self_check_trailer.h"
#include "fuzz_check.h"
#include "fuzz_headless.h"
#include "platform/keys.h"
#include "reader/reader.h"

namespace {

namespace keys = tw::platform::keys;
constexpr uint32_t kReaderLength = 16;

// The keys the reader and its screens take, and a few it ignores. Typed text is letters and
// digits only, so a name typed into the reader's prompts stays in the scratch directory.
constexpr int kKeys[] = {keys::kUp,
                         keys::kDown,
                         keys::kPgUp,
                         keys::kPgDn,
                         keys::kHome,
                         keys::kEnd,
                         keys::kLeft,
                         keys::kRight,
                         keys::kEnter,
                         keys::kEscape,
                         keys::kF1,
                         keys::kAltP,
                         keys::kAltD,
                         keys::kBackspace,
                         keys::kTab,
                         keys::kCtrlHome,
                         keys::kCtrlEnd,
                         keys::kCtrlPgUp,
                         keys::kCtrlPgDn,
                         keys::kMouseUp,
                         keys::kMouseDown,
                         keys::kMouseLeft,
                         keys::kMouseRight,
                         keys::kMouseLeftButton,
                         keys::kMouseRightButton,
                         keys::kF10,
                         'q',
                         'Q',
                         'f',
                         'F',
                         'n',
                         'N',
                         'g',
                         'G',
                         'h',
                         'H',
                         'm',
                         'M',
                         'p',
                         'P',
                         'y',
                         'Y',
                         'a',
                         'b',
                         'c',
                         'x',
                         ' ',
                         '0',
                         '1',
                         '2',
                         '3',
                         '5',
                         '9',
                         'L',
                         'l',
                         't',
                         'e',
                         's',
                         'i',
                         'o',
                         keys::TypedKey(130)};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader keeps its bookmarks in the current directory.
  if (::chdir(tw::fuzz::ScratchDir().c_str()) != 0) std::abort();
  // The launch hooks count commands without running them; were a command run all the same,
  // its interpreter would do nothing.
  ::setenv("COMSPEC", "/bin/false", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t n = std::min<size_t>(data[0], size - 1);
  std::vector<uint8_t> picks(data + 1, data + 1 + n);
  std::string body(reinterpret_cast<const char*>(data + 1 + n), size - 1 - n);
  if (body.size() < kReaderLength) return 0;
  // The self-check takes no file shorter than this; a short book is refused by its index.
  if (body.size() < 517) body.resize(517, '\0');
  const std::string path = tw::fuzz::ScratchPath("BOOK.EXE");
  tw::fuzz::WriteFile(path, tw::book::Sealed(body));

  tw::fuzz::FuzzMachine machine;
  for (uint8_t pick : picks) machine.console().Push(kKeys[pick % std::size(kKeys)]);
  int code = machine.Run([&] {
    return tw::reader::RunReader(tw::reader::ReaderOptions{path, kReaderLength, std::nullopt});
  });
  FUZZ_CHECK(code == 0 || code == 1, "the reader ended with %d", code);
  return 0;
}
