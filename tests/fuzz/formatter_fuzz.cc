// The formatter over any text with any margins its form takes: no character is lost or added
// (only spaces change, and the paragraph-mark byte, which stands for a break), and every line
// keeps the widths: shifted lines are the line after the left margin's spaces, re-flowed lines
// start at the left margin and end by the right one.
//
// Input: left margin, right margin, justify, then the text's lines (split at LF).
#include <string>
#include <vector>

#include "formatter/reflow.h"
#include "fuzz_check.h"

using namespace tw::formatter;

namespace {
std::string NonBlank(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != kLineEndByte) out += c;
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int left = data[0] % 71, right = data[1] % 81;
  const bool justify = data[2] & 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
  std::vector<std::string_view> lines;
  for (size_t start = 0; start <= text.size();) {
    size_t stop = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  const auto out = ReflowLines(lines, left, right, justify);
  const int margin = std::max(left, 1);
  if (right != 0 && right <= margin) {
    FUZZ_CHECK(!out.has_value(), "margins %d and %d taken", left, right);
    return 0;
  }
  FUZZ_CHECK(out.has_value(), "margins %d and %d refused", left, right);
  if (right == 0) {
    FUZZ_CHECK(out->size() == lines.size());
    const std::string shift(static_cast<size_t>(std::min(margin, kMaxShift)), ' ');
    for (size_t k = 0; k < lines.size(); ++k) {
      std::string_view line = lines[k].substr(0, kMaxInputLine);
      FUZZ_CHECK((*out)[k] == (line.empty() ? std::string() : shift + std::string(line)),
                 "line %zu", k + 1);
    }
    return 0;
  }
  std::string in_chars, out_chars;
  for (std::string_view line : lines) in_chars += NonBlank(line.substr(0, kMaxInputLine));
  const std::string indent(static_cast<size_t>(margin - 1), ' ');
  for (const std::string& line : *out) {
    out_chars += NonBlank(line);
    FUZZ_CHECK(line.size() <= static_cast<size_t>(right), "a line of %zu past margin %d",
               line.size(), right);
    if (!line.empty())
      FUZZ_CHECK(line.compare(0, indent.size(), indent) == 0, "a line not at the left margin");
    FUZZ_CHECK(line.find(kLineEndByte) == std::string::npos, "a paragraph mark written");
  }
  FUZZ_CHECK(in_chars == out_chars, "characters lost or changed: %zu in, %zu out", in_chars.size(),
             out_chars.size());
  return 0;
}
