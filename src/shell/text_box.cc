/*
 * Shows text modally: the window goes up, the lines are written, a key is awaited and the window
 * comes down. Lines are not fitted here, so place must suit them.
 */
#include "shell/text_box.h"

#include "shell/prompts.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::shell {

void ShowTextBox(const TextBoxPlace& place, int fg, int bg, std::span<const std::string> lines) {
  toolkit::MakeWindow(place.left, place.top, place.right, place.bottom, fg, bg, 2);
  const int count = static_cast<int>(lines.size());
  for (int i = 1; i <= count; ++i)
    toolkit::WriteAt(place.left + 2, place.top + i, fg, bg, lines[static_cast<size_t>(i - 1)]);
  WaitKey();
  toolkit::RemoveWindow();
}

}  // namespace tw::shell
