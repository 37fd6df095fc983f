#pragma once
// The reader's H key: the definitions behind the buttons on the screen, read from the compiled
// hypertext file the book carries at its hypertext offset. One button opens its definition at
// once; several offer their words in a choice list first. A text definition shows in a box; a
// command definition runs its lines as programs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/pick_list.h"

namespace tw::reader {

struct HypertextSource {
  std::string book_path;  // the book: the reader's own file
  uint32_t offset = 0;    // where its hypertext block begins
  uint64_t room = 0;      // the bytes from there to the book's trailer
};

// buttons: the button words on the screen, in screen order. list: how the choice list looks
// (the chapter menu's settings, or the pick list's own when there was no menu). after_entry:
// called after each definition shown (the book's font is put back there).
void HypertextCommand(const HypertextSource& source, const std::vector<std::string>& buttons,
                      const toolkit::PickListSettings& list,
                      const std::function<void()>& after_entry);

// The words of a choice list: the buttons in screen order, each only once (words that differ
// only in case are different words).
std::vector<std::string> ChoiceWords(const std::vector<std::string>& buttons);

}  // namespace tw::reader
