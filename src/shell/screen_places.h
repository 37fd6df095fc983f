#pragma once
// The fixed places that screens of several subsystems share: the title box of the title
// screens, the message box of every error and notice, the window shown while a long job runs
// and the form footer row. Rows 1-25 and columns 1-80, as everywhere in the kit.

namespace tw::shell {

// The title box: a frame over rows 1 to 3 across the screen, the title centred on row 2.
inline constexpr int kTitleBoxBottom = 3;
inline constexpr int kTitleRow = 2;

// The message box: a framed window over rows 18 to 20 across the screen, the text centred on
// row 19.
inline constexpr int kMessageBoxTop = 18;
inline constexpr int kMessageRow = 19;
inline constexpr int kMessageBoxBottom = 20;

// The please-wait window of the compile and format screens: rows 10 to 12 across the screen,
// the text centred on row 11 between columns 2 and 79.
inline constexpr int kWorkingBoxTop = 10;
inline constexpr int kWorkingRow = 11;
inline constexpr int kWorkingBoxBottom = 12;

// The bottom row of a form: the footer's keys and the help a field shows while it is edited.
inline constexpr int kFooterRow = 25;

}  // namespace tw::shell
