/*
 * Finds a line's button by looking at its first two bars only, leaving tilde lines to the caller.
 */
#include "book/chapter_marks.h"

namespace tw::book {

LineButton FindLineButton(std::string_view line) {
  LineButton button;
  button.first_bar = line.find('|');
  if (button.first_bar == LineButton::npos) return button;
  // Later bars are not tried: with bars at 0, 40 and 45 there is no button, yet first_bar is still
  // set.
  size_t second = line.find('|', button.first_bar + 1);
  if (second != LineButton::npos && second - button.first_bar <= kMaxButtonSpan)
    button.second_bar = second;
  return button;
}

}  // namespace tw::book
