/*
 * Clears window and page state, then sets the default text colours.
 */
#include "toolkit/toolkit.h"

#include "toolkit/pages.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::toolkit {
void ResetToolkit() {
  ResetWindows();
  ResetPages();
  SetTextColors(7, 0);
}
}  // namespace tw::toolkit
