/*
 * Asks for a search text on row 25, keeps the hits in the caller's BookSearchState and runs a list
 * from which one hit can be chosen. SearchBookScreen asks and searches, then hands over to
 * BookHitList, which draws, reads a key and repeats until a hit is chosen or the list is left.
 * Both share AskText and Search. A search that finds nothing leaves the state alone, and the
 * highlight moves inside it, so the list can be reopened where it stood.
 */
#include "reader/search_list.h"

#include <algorithm>

#include "platform/keys.h"
#include "reader/browser.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::reader {
namespace keys = platform::keys;
using platform::MakeAttr;
using toolkit::FastWrite;

namespace {
constexpr int kBarRow = 25;
constexpr int kPromptWidth = 40;  // the window Find asks in
constexpr char kPrompt[] = "Search : ";
constexpr size_t kMenuTextColumns = 50;
constexpr char kKeys[] = "  \x18\x19 PgUp PgDn  Enter-Open  /-Search  Esc-Return ";

// The text to search for, or nothing when Escape ended the line (or it is empty).
std::optional<std::string> AskText(uint8_t attr, const std::string& last) {
  // The attribute is split into its low four bits and the next three: 1Eh gives 14 and 1. The top
  // bit is dropped here.
  toolkit::MakeWindow(1, kBarRow, kPromptWidth, kBarRow, attr & 0x0F, (attr >> 4) & 0x07, 0);
  FastWrite(1, kBarRow, attr, kPrompt);
  toolkit::ShowCursor();
  // sizeof counts the terminating zero, so nine characters of prompt give column 10, and the field
  // takes the 31 columns from 10 to 40.
  const int col = static_cast<int>(sizeof kPrompt);  // the column after the prompt
  shell::LineInputResult in =
      shell::ReadLineField(col, kBarRow, kPromptWidth - col + 1, attr, last);
  toolkit::HideCursor();
  toolkit::RemoveWindow();
  std::string text = in.Typed();
  if (in.last_key == keys::kEscape || in.last_key == keys::kMouseRightButton || text.empty())
    return std::nullopt;
  return text;
}

// Searches for the text unless the state holds its hits already; false when nothing matches
// (the state then stays as it was).
bool Search(BookChapters& chapters, BookSearchState& state, const std::string& text) {
  // Returning early keeps highlight and first_visible, so the list comes back as it was left; a
  // new search sets both to 0.
  if (text == state.text && !state.hits.empty()) return true;
  std::vector<BookHit> hits = SearchBook(chapters, text);
  if (hits.empty()) {
    shell::ShowMessage("Pattern not found");
    return false;
  }
  state = BookSearchState{text, std::move(hits), 0, 0};
  return true;
}

// Draws the list and moves its highlight. It holds references only, so the chapters, the state and
// the look must outlive it, and each move is written straight into the caller's state.
class HitList {
 public:
  HitList(BookChapters& chapters, BookSearchState& state, const toolkit::PickListSettings& look)
      : chapters_(chapters), state_(state), look_(look) {}

  void Draw() {
    const int n = static_cast<int>(state_.hits.size());
    // Hit r of the page takes rows 1 + 2r and the next: the twelfth fills rows 23 and 24, leaving
    // row 25 to the bar. Places past the last hit are cleared, so a shorter list leaves no old
    // text behind.
    for (int r = 0; r < kHitsOnAPage; ++r) {
      const int i = state_.first_visible + r;
      const int row = 1 + 2 * r;
      if (i >= n) {
        toolkit::ClearBox(1, row, 80, row + 1, look_.item_fg, look_.item_bg);
        continue;
      }
      DrawHit(state_.hits[static_cast<size_t>(i)], row, i == state_.highlight);
    }
    DrawBar();
  }

  // Moves the highlight for a key; false for a key the list does not take.
  bool Move(int key) {
    const int n = static_cast<int>(state_.hits.size());
    int& hl = state_.highlight;
    int& first = state_.first_visible;
    switch (key) {
      case keys::kUp:
      case keys::kMouseUp: hl = std::max(hl - 1, 0); break;
      case keys::kDown:
      case keys::kMouseDown: hl = std::min(hl + 1, n - 1); break;
      case keys::kPgUp:
        hl = std::max(hl - kHitsOnAPage, 0);
        first = std::max(first - kHitsOnAPage, 0);
        break;
      // Page and highlight move together, each stopped at its own limit. With 30 hits, highlight 5
      // and first 0, one PgDn gives 17 and 12, the next 29 and 18.
      case keys::kPgDn:
        hl = std::min(hl + kHitsOnAPage, n - 1);
        first = std::min(first + kHitsOnAPage, std::max(n - kHitsOnAPage, 0));
        break;
      case keys::kHome: hl = 0; break;
      case keys::kEnd: hl = n - 1; break;
      default: return false;
    }
    KeepVisible();
    return true;
  }

  // Brings the highlight into range, then scrolls the page just far enough to show it: highlight
  // 12 with first 0 makes first 1. An empty list ends with both at 0.
  void KeepVisible() {
    const int n = static_cast<int>(state_.hits.size());
    state_.highlight = std::clamp(state_.highlight, 0, std::max(n - 1, 0));
    if (state_.highlight < state_.first_visible) state_.first_visible = state_.highlight;
    if (state_.highlight >= state_.first_visible + kHitsOnAPage)
      state_.first_visible = state_.highlight - kHitsOnAPage + 1;
    state_.first_visible = std::max(state_.first_visible, 0);
  }

 private:
  // The chapter's menu text and the line number, then the line with its hits marked.
  void DrawHit(const BookHit& hit, int row, bool lit) {
    // The parts are laid over 80 blanks, each replacing as many characters as it brings, so the
    // row stays 80 wide. The menu text starts in column 4 and is cut at 50 characters; the line
    // number ends in column 78.
    std::string head(80, ' ');
    if (lit) {
      head[0] = '\x10';
      head[79] = '\x11';
    }
    const std::string& menu = chapters_.entry(hit.chapter).menu_pick;
    head.replace(3, std::min(menu.size(), kMenuTextColumns), menu, 0, kMenuTextColumns);
    const std::string where = "line " + std::to_string(hit.line);
    head.replace(78 - where.size(), where.size(), where);
    if (lit) {
      toolkit::WriteAt(1, row, look_.hilite_fg, look_.hilite_bg, head);
    } else {
      toolkit::WriteAt(1, row, look_.hot_fg, look_.item_bg, head);
    }
    // lines() takes no chapter, so this hit's chapter is decoded first. A line number beyond the
    // count leaves the row blank.
    const int count = chapters_.Decode(hit.chapter);
    std::string shown;
    if (hit.line <= count) shown = VisibleText(chapters_.lines().line[hit.line - 1u].view());
    toolkit::WriteAt(1, row + 1, look_.item_fg, look_.item_bg, toolkit::PadRight(shown, 80));
    const uint8_t other = OtherHitAttr(look_.item_bg);
    for (int column : HitColumns(shown, state_.text)) {
      // The marked text is copied from the line, not from the search text, so marking changes the
      // colours and never the characters.
      const std::string text = shown.substr(static_cast<size_t>(column - 1), state_.text.size());
      FastWrite(column, row + 1, column == hit.column ? kYellowOnRed : other, text);
    }
  }

  void DrawBar() {
    const std::string keys_text = kKeys;
    std::string left = " hit " + std::to_string(state_.highlight + 1) + " of " +
                       std::to_string(state_.hits.size()) + "  \"" + state_.text + "\"";
    // The key help is 49 characters long, which leaves 31 for the left part. A long search text is
    // cut there, so the help stays whole.
    const size_t room = 80 - keys_text.size();
    if (left.size() > room) left = left.substr(0, room);
    toolkit::WriteAt(1, kBarRow, look_.border_fg, look_.border_bg,
                     toolkit::PadRight(left, room) + keys_text);
  }

  BookChapters& chapters_;
  BookSearchState& state_;
  const toolkit::PickListSettings& look_;
};
}  // namespace

// The hits cannot become empty during the loop, since Search replaces them only with a list that
// has some; with the highlight kept in range, Enter always finds a hit to return.
std::optional<BookHit> BookHitList(BookChapters& chapters, BookSearchState& state,
                                   const toolkit::PickListSettings& look, uint8_t prompt_attr) {
  if (state.hits.empty()) return std::nullopt;
  HitList list(chapters, state, look);
  list.KeepVisible();
  toolkit::HideCursor();
  for (;;) {
    list.Draw();
    const int key = toolkit::GetKey();
    if (key == keys::kEnter || key == keys::kMouseLeftButton)
      return state.hits[static_cast<size_t>(state.highlight)];
    if (key == keys::kEscape || key == keys::kMouseRightButton) return std::nullopt;
    // A cancelled prompt or a search without hits falls back to the same list, and the next pass
    // redraws it.
    if (key == '/') {
      if (std::optional<std::string> text = AskText(prompt_attr, state.text))
        Search(chapters, state, *text);
      list.KeepVisible();
      continue;
    }
    list.Move(key);
  }
}

std::optional<BookHit> SearchBookScreen(BookChapters& chapters, BookSearchState& state,
                                        const toolkit::PickListSettings& look,
                                        uint8_t prompt_attr) {
  std::optional<std::string> text = AskText(prompt_attr, state.text);
  if (!text || !Search(chapters, state, *text)) return std::nullopt;
  return BookHitList(chapters, state, look, prompt_attr);
}

}  // namespace tw::reader
