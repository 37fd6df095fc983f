#pragma once
// The whole-book search on the screen: its text, asked for on row 25, and the list of its hits,
// two rows a hit (the chapter's menu text and the line number; the line as the chapter shows
// it, the hit yellow on red and the line's other hits marked), twelve hits a page, with a bar
// on row 25 that tells which hit is lit and how many there are.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reader/book_search.h"
#include "toolkit/pick_list.h"

namespace tw::reader {

// What one search leaves for the next: its text, its hits and where the list stood.
struct BookSearchState {
  std::string text;
  std::vector<BookHit> hits;
  int highlight = 0;      // the hit lit in the list, from 0
  int first_visible = 0;  // the first hit on the list's page, from 0
};

inline constexpr int kHitsOnAPage = 12;

// Asks for the text in a one-line window on row 25 in prompt_attr, the last text offered. The
// same text again shows its list as it was left; another one searches the book ("Pattern not
// found" when nothing matches, and the last search stays). Returns the hit chosen with Enter;
// nothing after Escape. The list is drawn in the colours of look (items, highlight, its border
// colours for the bar).
std::optional<BookHit> SearchBookScreen(BookChapters& chapters, BookSearchState& state,
                                        const toolkit::PickListSettings& look, uint8_t prompt_attr);

// The list of state's hits until Enter chooses one or Escape leaves it; / in it asks for
// another text.
std::optional<BookHit> BookHitList(BookChapters& chapters, BookSearchState& state,
                                   const toolkit::PickListSettings& look, uint8_t prompt_attr);

}  // namespace tw::reader
