/*
 * Shows a scrolling list in a box and returns the item picked or the key that ended it. List holds
 * the geometry and does the drawing and letter search; PickList holds the highlight and the first
 * visible item, both counted from 1. Each turn of its loop draws the items, reads a key,
 * translates it if pager keys are on, tests whether it ends the list, and otherwise moves the
 * highlight and scrolls to keep it in view.
 */
#include "toolkit/pick_list.h"

#include <algorithm>
#include <cctype>

#include "platform/keys.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::toolkit {
namespace {
namespace keys = platform::keys;

constexpr uint8_t kMarkLeft = 16, kMarkRight = 17, kArrowUp = 24, kArrowDown = 25;

class List {
 public:
  List(const std::vector<std::string>& items, int width, const PickListSettings& s)
      : items_(items), s_(s), width_(std::max(width, 1)) {
    n_ = static_cast<int>(items.size());
    // The 6 columns are two borders, a marker cell and two spaces before the text, and a marker
    // cell after it.
    int box_width = width_ + 6;
    // Without a left column the box is centred: a width of 30 makes a box of 36, placed at column
    // 22.
    x1_ = s.left > 0 ? s.left : std::max(1, (80 - box_width) / 2);
    x2_ = x1_ + box_width - 1;
    y1_ = s.top;
    // At least one row, even for an empty list, and no more than fit above the bottom border: top
    // 5 leaves 19 rows, which puts that border on row 25.
    rows_ = std::clamp(std::min(n_, s.visible_rows), 1, std::max(1, 25 - y1_ - 1));
    y2_ = y1_ + rows_ + 1;
  }

  int x1() const { return x1_; }
  int y1() const { return y1_; }
  int x2() const { return x2_; }
  int y2() const { return y2_; }
  int rows() const { return rows_; }
  int count() const { return n_; }

  void DrawFrame() {
    ClearBox(x1_, y1_, x2_, y2_, s_.item_fg, s_.item_bg);
    DrawBox(x1_, y1_, x2_, y2_, s_.border_fg, s_.border_bg, s_.box_style);
    DrawTitle();
  }

  // Draws the visible items (highlight and first are 1-based) and the scroll arrows.
  void DrawItems(int highlight, int first) {
    for (int r = 0; r < rows_; ++r) {
      int i = first + r;  // 1-based item number
      int row = y1_ + 1 + r;
      // With an empty list this blanks its single row.
      if (i > n_) {
        ClearBox(x1_ + 1, row, x2_ - 1, row, s_.item_fg, s_.item_bg);
        continue;
      }
      std::string text = PadRight(items_[i - 1], width_);
      if (i == highlight) {
        std::string line(1, s_.markers ? static_cast<char>(kMarkLeft) : ' ');
        line += "  " + text;
        line += s_.markers ? static_cast<char>(kMarkRight) : ' ';
        WriteAt(x1_ + 1, row, s_.hilite_fg, s_.hilite_bg, line);
      } else {
        // Same length as the highlighted form, so drawing over a row removes the old highlight and
        // its markers.
        WriteAt(x1_ + 1, row, s_.item_fg, s_.item_bg, "   " + text + " ");
        size_t hot = FirstCapital(text);
        if (s_.letters == PickLetters::kHotLetter && hot != std::string::npos)
          WriteAt(x1_ + 4 + static_cast<int>(hot), row, s_.hot_fg, s_.item_bg,
                  std::string(1, text[hot]));
      }
    }
    // The right border, with an arrow where items lie out of sight.
    uint8_t border = MakeAttr(s_.border_fg, s_.border_bg);
    // Redrawn each time to wipe arrows left by the last drawing; the box covers the title, so that
    // is written again too.
    DrawBox(x1_, y1_, x2_, y2_, s_.border_fg, s_.border_bg, s_.box_style);
    DrawTitle();
    if (first > 1) FastWrite(x2_, y1_ + 1, border, std::string(1, static_cast<char>(kArrowUp)));
    // With 100 items and 15 rows the down arrow goes once first reaches 86, as 86 + 14 is the last
    // item.
    if (first + rows_ - 1 < n_)
      FastWrite(x2_, y1_ + rows_, border, std::string(1, static_cast<char>(kArrowDown)));
  }

  // The item (from 1) after `from` whose letter matches, wrapping; 0 when none does.
  int FindLetter(int from, int key) const {
    char want = static_cast<char>(std::toupper(key));
    for (int k = 1; k <= n_; ++k) {
      // Starts just after `from` and reaches `from` itself last, so pressing a letter again steps
      // through the items that share it. In a list of 5, from 5 goes on to 1.
      int i = (from - 1 + k) % n_ + 1;
      const std::string& text = items_[i - 1];
      if (s_.letters == PickLetters::kHotLetter) {
        size_t hot = FirstCapital(text);
        if (hot != std::string::npos && text[hot] == want) return i;
      } else if (s_.letters == PickLetters::kFirstLetter) {
        if (!text.empty() && std::toupper(static_cast<unsigned char>(text[0])) == want) return i;
      }
    }
    return 0;
  }

 private:
  // A title too long for the border keeps its end (a path's last directories matter most).
  void DrawTitle() {
    if (s_.title.empty()) return;
    std::string t = " " + s_.title + " ";
    int inner = x2_ - x1_ - 1;
    if (static_cast<int>(t.size()) > inner) t = t.substr(t.size() - inner);
    WriteBetween(x1_ + 1, x2_ - 1, y1_, s_.border_fg, s_.border_bg, t);
  }

  // Both are references: the items and settings must outlive the List.
  const std::vector<std::string>& items_;
  const PickListSettings& s_;
  int width_;
  int n_ = 0;
  int x1_ = 1, y1_ = 1, x2_ = 1, y2_ = 1, rows_ = 1;
};
// A pager's key as the list's own: Space is PgDn, ] and [ are moves that never wrap, q where
// no item has it for its letter is Escape. Other keys are themselves.
int PagerKey(const List& list, int cur, int key) {
  switch (key) {
    case ' ': return keys::kPgDn;
    case ']': return keys::kMouseDown;
    case '[': return keys::kMouseUp;
    case 'q':
    // An empty list matches nothing, so q closes it.
    case 'Q': return list.FindLetter(cur, key) == 0 ? keys::kEscape : key;
    default: return key;
  }
}
}  // namespace

PickResult PickList(const std::vector<std::string>& items, int width,
                    const PickListSettings& settings, PickState& state) {
  List list(items, width, settings);
  int n = list.count();
  int rows = list.rows();
  bool window = !settings.keep_on_screen;
  if (window) {
    // DrawFrame paints the real border over this window, which is there to save what lies beneath.
    MakeWindow(list.x1(), list.y1(), list.x2(), list.y2(), settings.border_fg, settings.item_bg, 0);
  }
  list.DrawFrame();
  platform::CursorState saved_cursor = CurrentCursor();
  HideCursor();

  int cur = n == 0 ? 0 : std::clamp(state.highlight, 1, n);
  // The last start that still fills the box is n - rows + 1: 86 for 100 items in 15 rows.
  int first = n == 0 ? 1 : std::clamp(state.first_visible, 1, std::max(1, n - rows + 1));
  auto keep_visible = [&] {
    // Scrolls by the least that shows the highlight: with 15 rows from item 1, moving to item 16
    // makes first 2. The final max matters for an empty list, where cur is 0.
    if (cur < first) first = cur;
    if (cur > first + rows - 1) first = cur - rows + 1;
    first = std::max(first, 1);
  };
  keep_visible();
  // Applies to the Up and Down keys only; the mouse and wheel moves stop at the ends.
  bool wraps = settings.wrap == PickWrap::kAlways ||
               (settings.wrap == PickWrap::kWhenAllVisible && n <= rows);

  PickResult result;
  for (;;) {
    list.DrawItems(cur, first);
    int key = GetKey();
    // Comes before the end test, so end_keys is compared with the translated key and result.key
    // reports that one.
    if (settings.pager_keys) key = PagerKey(list, cur, key);
    if (key == keys::kEnter || key == keys::kMouseLeftButton || key == keys::kEscape ||
        key == keys::kMouseRightButton ||
        std::find(settings.end_keys.begin(), settings.end_keys.end(), key) !=
            settings.end_keys.end()) {
      result.key = key;
      // Ending with any other key, or on an empty list, leaves nothing chosen, though index still
      // tells where the highlight was.
      result.chosen = n > 0 && (key == keys::kEnter || key == keys::kMouseLeftButton);
      break;
    }
    // Placed after the end test so an empty list can be closed, and before the moves, which need
    // an item.
    if (n == 0) continue;
    switch (key) {
      case keys::kUp: cur = cur > 1 ? cur - 1 : wraps ? n : 1; break;
      case keys::kDown: cur = cur < n ? cur + 1 : wraps ? 1 : n; break;
      case keys::kMouseUp:
      case keys::kWheelUp: cur = std::max(cur - 1, 1); break;
      case keys::kMouseDown:
      case keys::kWheelDown: cur = std::min(cur + 1, n); break;
      case keys::kPgUp:
        cur = std::max(cur - rows, 1);
        first = std::max(first - rows, 1);
        break;
      case keys::kPgDn:
        // Highlight and window move together, so the highlight keeps its row until an end is near:
        // with 100 items in 15 rows, 20 and 10 become 35 and 25.
        cur = std::min(cur + rows, n);
        first = std::min(first + rows, std::max(1, n - rows + 1));
        break;
      case keys::kHome: cur = 1; break;
      case keys::kEnd: cur = n; break;
      default:
        if (key > 32 && key < 127) {
          if (int found = list.FindLetter(cur, key); found != 0) cur = found;
        }
        break;
    }
    keep_visible();
  }
  result.index = cur;
  // An empty list reports index 0, but the saved highlight stays at least 1.
  state.highlight = std::max(cur, 1);
  state.first_visible = first;
  RestoreCursor(saved_cursor);
  if (window) RemoveWindow();
  return result;
}

PickResult PickList(const std::vector<std::string>& items, int width,
                    const PickListSettings& settings) {
  // A fresh state for each call, so the position is not kept for the next one.
  PickState state;
  return PickList(items, width, settings, state);
}

}  // namespace tw::toolkit
