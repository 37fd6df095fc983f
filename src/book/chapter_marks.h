#pragma once
// The marks a chapter line carries for the reader. A backquote switches bold on and off (bold
// never carries over to the next line). The first bar of a line and the next one after it,
// when it stands at most 30 columns further on, enclose the line's hypertext button: the
// characters between them, case and spaces kept (so at most 29); further bars are plain
// characters. A line that holds a tilde is shown as it stands, with neither kind of mark.
#include <cstddef>
#include <string_view>

namespace tw::book {

// The second bar of a button stands at most this many columns after the first.
inline constexpr size_t kMaxButtonSpan = 30;

// Whether a line is shown without its marks: one that holds a tilde.
inline bool IsTildeLine(std::string_view line) { return line.find('~') != std::string_view::npos; }

struct LineButton {
  static constexpr size_t npos = std::string_view::npos;
  size_t first_bar = npos;   // the line's first bar (shown as a space), npos when it has none
  size_t second_bar = npos;  // the bar that closes the button, npos when there is no button
  bool found() const { return second_bar != npos; }
};

// Where the button of a line is (tilde lines included: the caller leaves those aside).
LineButton FindLineButton(std::string_view line);
// The word of a button found on line.
inline std::string_view ButtonWord(std::string_view line, const LineButton& button) {
  return line.substr(button.first_bar + 1, button.second_bar - button.first_bar - 1);
}

}  // namespace tw::book
