#pragma once
// The hypertext utility's entry form — a button word and sixteen 70-character text lines, each
// with its F1 help window — and the utility's yes/no question screen.
#include <array>
#include <string>
#include <string_view>

#include "hypertext/hypertext_file.h"
#include "toolkit/forms.h"

namespace tw::hypertext {

inline constexpr char kUtilityTitle[] = "* * *   HYPERTEXT  Utility   * * *";

struct EntryFormValues {
  std::string word;                              // up to 30 characters
  std::array<std::string, kMaxTextLines> lines;  // up to 70 characters each
  bool HasText() const;                          // one of the lines is not empty
  void Clear() { *this = {}; }
};

// Draws the form's screen and edits the values from the button word on, until F10 (kFinished)
// or Escape (kAbandoned; what was typed stays in the values). The file's name, when given,
// shows in the title box.
toolkit::FormEnd EntryForm(EntryFormValues& values, std::string_view file_name = {});

// The help windows of the button word and of the text lines; each closes on a key.
void ShowButtonWordHelp();
void ShowTextLinesHelp();

// The utility's title screen with the question in a box; reads keys until Y or N in either
// case and returns true for Y. The file's name, when given, shows in the title box.
bool AskUtilityQuestion(std::string_view question, std::string_view file_name = {});

}  // namespace tw::hypertext
