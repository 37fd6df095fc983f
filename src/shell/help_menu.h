#pragma once
// The help the author reaches with F1 in the chapter editor: a menu of two branches, the
// editor's commands and the rules of writing a book, each item a window of fixed text.

namespace tw::shell {

// Returns when the author leaves the top menu; the screen is as it was before the call.
void ShowHelpMenu();

}  // namespace tw::shell
