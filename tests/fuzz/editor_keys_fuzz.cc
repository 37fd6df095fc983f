// The chapter editor's text driven by random WordStar keys over any starting text, with a
// host that answers its questions from a short list. After every key: the cursor is inside the
// text on a character's first byte, the block inside the text, the cursor inside the window,
// the stored size within the buffer, a UTF-8 text still UTF-8; and the file bytes load back as
// the same text.
//
// Input: the buffer size and window size (4 bytes), the number of key bytes n (2 bytes), n key
// bytes, then the starting text.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/edit_text.h"
#include "fuzz_check.h"
#include "platform/keys.h"

using namespace tw::editor;
namespace keys = tw::platform::keys;

namespace {

constexpr int kKeys[] = {
    // The control keys, all of them: WordStar commands and the prefixes K, Q and P.
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
    27, 28,
    // The second keys of the prefixes, and text.
    'B', 'K', 'T', 'H', 'C', 'V', 'Y', 'R', 'W', 'P', 'D', 'S', 'E', 'X', 'F', 'A', 'L', 'I', 'Q',
    '0', '1', '2', '3', 'b', 'k', 'c', 'v', 'y', 'r', 'e', 'x', 'a', ' ', 'z', '.', '~', '`', '|',
    '#',
    // Characters beyond ASCII: in CP437, one CP437 lacks, and a control glyph.
    keys::TypedKey(130), keys::TypedKey(0xEA), keys::TypedKey(0xDB), keys::UnicodeKey(0x20AC),
    keys::UnicodeKey(0x1F600),
    // Extended keys.
    keys::kUp, keys::kDown, keys::kLeft, keys::kRight, keys::kPgUp, keys::kPgDn, keys::kHome,
    keys::kEnd, keys::kCtrlLeft, keys::kCtrlRight, keys::kCtrlHome, keys::kCtrlEnd, keys::kCtrlPgUp,
    keys::kCtrlPgDn, keys::kIns, keys::kDel, keys::kCtrlUp, keys::kCtrlDown, keys::kF3, keys::kF4,
    keys::kF5, keys::kF6, keys::kF7, keys::kF8, keys::kEnter, keys::kBackspace};

// Answers the editor's questions from the input; the files it names for block reads and
// writes are in the scratch directory (the current one).
class Host : public EditorHost {
 public:
  explicit Host(FuzzedDataProvider& in) : in_(in) {}
  bool AskLine(std::string_view, std::string* answer) override {
    static const char* const kAnswers[] = {
        "a", "ab", "e",   " ",  "x", "",          "GN",          "B",    "U",   "W",
        "G", "3",  "GNU", "BW", "N", "block.txt", "nothing.txt", "\x82", "\xEA"};
    if (in_.remaining_bytes() == 0) return false;
    const uint8_t pick = in_.ConsumeIntegral<uint8_t>();
    if (pick % 23 == 22) return false;
    *answer = kAnswers[pick % std::size(kAnswers)];
    return true;
  }
  int AskKey(std::string_view) override {
    static const int kAnswers[] = {'Y', 'N', 'A', 'Q', 27, 'y', 'n'};
    return in_.remaining_bytes() == 0
               ? 27
               : kAnswers[in_.ConsumeIntegral<uint8_t>() % std::size(kAnswers)];
  }
  void Notice(std::string_view) override {}
  void Print(std::string_view) override {}

 private:
  FuzzedDataProvider& in_;
};

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

void CheckState(const EditText& t, int key) {
  const size_t size = t.text().size();
  FUZZ_CHECK(t.cursor() <= size, "key %d: cursor %zu past %zu", key, t.cursor(), size);
  FUZZ_CHECK(t.StoredSize() <= t.capacity(), "key %d: %zu bytes in %zu", key, t.StoredSize(),
             t.capacity());
  if (t.cursor() > 0)
    FUZZ_CHECK(t.NextChar(t.PrevChar(t.cursor())) == t.cursor(),
               "key %d: cursor inside a character", key);
  if (t.BlockShown()) {
    FUZZ_CHECK(t.block_begin() < t.block_end() && t.block_end() <= size,
               "key %d: block %zu..%zu of %zu", key, t.block_begin(), t.block_end(), size);
  }
  FUZZ_CHECK(t.asked_begin() <= t.asked_end() && t.asked_end() <= size);
  // The window shows the cursor: its top line is a line start at or before the cursor's line,
  // fewer than rows lines above it, and the cursor's column is among those shown.
  FUZZ_CHECK(t.top() <= t.cursor() && t.LineStart(t.top()) == t.top(),
             "key %d: top %zu, cursor %zu", key, t.top(), t.cursor());
  size_t lines_between = 0;
  for (size_t i = t.top(); i < t.LineStart(t.cursor()); ++i) lines_between += t.text()[i] == '\n';
  FUZZ_CHECK(lines_between < static_cast<size_t>(t.rows()),
             "key %d: cursor %zu lines below the top", key, lines_between);
  FUZZ_CHECK(t.Column() >= t.left() && t.Column() < t.left() + t.columns(),
             "key %d: column %d, window from %d", key, t.Column(), t.left());
  if (t.utf8()) FUZZ_CHECK(ValidUtf8(t.text()), "key %d: the UTF-8 text is no longer UTF-8", key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (::chdir(tw::fuzz::ScratchDir().c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  const size_t capacity = 1 + (data[0] | data[1] << 8) % kBufferSize;
  const int rows = 1 + data[2] % 24, columns = 1 + data[3] % 80;
  const size_t n = std::min<size_t>(data[4] | data[5] << 8, size - 6);
  std::vector<int> picks;
  for (size_t i = 0; i < n; ++i) picks.push_back(kKeys[data[6 + i] % std::size(kKeys)]);
  // The answers come from the end of the text; the text is what lies between.
  FuzzedDataProvider in(data + 6 + n, size - 6 - n);
  const std::string start =
      in.ConsumeBytesAsString(in.ConsumeIntegralInRange<size_t>(0, in.remaining_bytes()));
  Host host(in);

  EditText text(capacity, rows, columns);
  if (!text.SetFileBytes(start)) FUZZ_CHECK(text.text().empty(), "a refused text changed the text");
  // TW_FUZZ_TRACE=1 shows each key and the text after it, for reading a failing input.
  static const bool trace = std::getenv("TW_FUZZ_TRACE") != nullptr;
  CheckState(text, 0);
  for (int key : picks) {
    if (text.Key(key, host) == EditText::Outcome::kSaveAndExit) break;
    if (trace) {
      std::fprintf(stderr, "key %d: cursor %zu, text \"", key, text.cursor());
      for (unsigned char c : text.text())
        std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02X", c);
      std::fprintf(stderr, "\"\n");
    }
    CheckState(text, key);
  }
  EditText reloaded(capacity, rows, columns);
  FUZZ_CHECK(reloaded.SetFileBytes(text.FileBytes()),
             "the text's file bytes do not fit its buffer");
  // The bytes go round; the text they load as may differ where they are ambiguous (a CR typed
  // before every line break of an LF text makes a CR LF file).
  FUZZ_CHECK(reloaded.FileBytes() == text.FileBytes(), "the file bytes load otherwise");
  return 0;
}
