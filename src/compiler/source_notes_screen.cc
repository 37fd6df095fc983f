/*
 * Tells the user how many notes a finished book has and, on V, opens a scrolling list of them. The
 * notes are wrapped once into display rows, and from then on only the index of the top row changes
 * with each key. Every pass of the key loop redraws the visible rows from that index, so the
 * scrolling keys merely have to keep it in range.
 */
#include "compiler/source_notes_screen.h"

#include <algorithm>
#include <string_view>

#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/prompts.h"
#include "shell/screen_places.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::compiler {

using namespace platform::colours;
namespace keys = platform::keys;

namespace {
// The list's window: a double frame over rows 1 to 24, the notes on rows 2 to 23 from column 3
// to 78; the keys on row 25.
constexpr int kListTop = 1;
constexpr int kListBottom = 24;
constexpr int kFirstRow = kListTop + 1;
// The frame takes the top and bottom row, so 24 - 1 - 1 = 22 rows are left; PgUp and PgDn move by
// the same number.
constexpr int kRows = kListBottom - kListTop - 1;
constexpr int kTextColumn = 3;
constexpr size_t kTextWidth = 76;
constexpr int kKeysRow = 25;
constexpr size_t kIndent = 2;

std::string NotesCount(size_t n) { return std::to_string(n) + (n == 1 ? " note" : " notes"); }

// top is a zero-based index into the wrapped rows, while count is the number of notes, which is
// smaller when notes wrap.
void DrawList(const std::vector<std::string>& rows, size_t top, size_t count) {
  toolkit::ClearBox(2, kFirstRow, 79, kFirstRow + kRows - 1, kWhite, kBlue);
  for (int r = 0; r < kRows && top + static_cast<size_t>(r) < rows.size(); ++r)
    toolkit::WriteAt(kTextColumn, kFirstRow + r, kWhite, kBlue, rows[top + static_cast<size_t>(r)]);
  // With 30 rows and top at 8, last is min(30, 30) and the status reads "rows 9-30 of 30".
  const size_t last = std::min(rows.size(), top + kRows);
  std::string where = " " + NotesCount(count) + ", rows " + std::to_string(top + 1) + "-" +
                      std::to_string(last) + " of " + std::to_string(rows.size()) + " ";
  // The status varies in length, so the border is filled again first; otherwise the ends of a
  // longer one would stay beside it.
  toolkit::FillBox(2, kListBottom, 79, kListBottom, 205, kYellow, kBlue);
  toolkit::WriteBetween(2, 79, kListBottom, kYellow, kBlue, where);
}
}  // namespace

std::vector<std::string> NoteRows(const std::vector<SourceNote>& notes, size_t width) {
  std::vector<std::string> rows;
  // Continuation rows get width less the indent; at least one character must remain, or the
  // unsigned subtraction would wrap or the loop would never advance.
  if (width <= kIndent) width = kIndent + 1;
  for (const SourceNote& note : notes) {
    std::string_view rest;
    const std::string whole = NoteLine(note);
    rest = whole;
    bool first = true;
    while (!rest.empty()) {
      const size_t room = first ? width : width - kIndent;
      size_t take = rest.size();
      if (take > room) {
        // Break after the last space that leaves a word whole, if there is one.
        size_t space = rest.rfind(' ', room);
        // The search includes index room itself, so a word ending exactly at the limit stays
        // whole: with room 10 and a space at index 10, ten characters are taken. A space at index
        // 0 is passed over because taking nothing would loop forever.
        take = space != std::string_view::npos && space > 0 ? space : room;
      }
      std::string row = first ? "" : std::string(kIndent, ' ');
      row += rest.substr(0, take);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      rows.push_back(row);
      rest.remove_prefix(take);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
      first = false;
    }
  }
  return rows;
}

void ShowSourceNotes(const std::vector<SourceNote>& notes) {
  const std::vector<std::string> rows = NoteRows(notes, kTextWidth);
  // The highest top that still fills the window: 30 rows give 8, and 22 or fewer give 0, which
  // disables scrolling.
  const size_t most_top = rows.size() > kRows ? rows.size() - kRows : 0;
  toolkit::HideCursor();
  toolkit::MakeWindow(1, kListTop, 80, kListBottom, kWhite, kBlue, 2);
  toolkit::WriteBetween(2, 79, kListTop, kYellow, kBlue, " Notes on the sources ");
  toolkit::MakeWindow(1, kKeysRow, 80, kKeysRow, kBlack, kLightGray, 0);
  toolkit::WriteBetween(1, 80, kKeysRow, kBlack, kLightGray,
                        "\x18 \x19 PgUp PgDn Home End - Scroll     Esc Q Enter - Back");
  size_t top = 0;
  for (;;) {
    DrawList(rows, top, notes.size());
    const int key = toolkit::GetKey();
    if (key == keys::kEscape || key == keys::kEnter || key == 'Q' || key == 'q' ||
        key == keys::kMouseRightButton)
      break;
    if (key == keys::kUp || key == keys::kMouseUp) {
      top = top > 0 ? top - 1 : 0;
    } else if (key == keys::kDown || key == keys::kMouseDown) {
      top = std::min(top + 1, most_top);
    } else if (key == keys::kPgUp) {
      // Compared before subtracting, since top is unsigned and would wrap below zero.
      top = top > kRows ? top - kRows : 0;
    } else if (key == keys::kPgDn) {
      top = std::min(top + kRows, most_top);
    } else if (key == keys::kHome) {
      top = 0;
    } else if (key == keys::kEnd) {
      top = most_top;
    }
  }
  // One call for each window made above, the key row and then the list.
  toolkit::RemoveWindow();
  toolkit::RemoveWindow();
}

void OfferSourceNotes(const std::vector<SourceNote>& notes) {
  if (notes.empty()) return;
  toolkit::HideCursor();
  toolkit::MakeWindow(1, shell::kMessageBoxTop, 80, shell::kMessageBoxBottom, kWhite, kBlue, 2);
  toolkit::WriteBetween(1, 80, shell::kMessageRow, kWhite, kBlue,
                        "Book written; " + NotesCount(notes.size()) +
                            " on its sources.  V - View them, any other key - Go on");
  const int key = shell::WaitKey();
  // The box goes before the list opens, so the list is not laid over it.
  toolkit::RemoveWindow();
  if (key == 'V' || key == 'v') ShowSourceNotes(notes);
  toolkit::HideCursor();
}

}  // namespace tw::compiler
