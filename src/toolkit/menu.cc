/*
 * Draws two kinds of text-mode menu and runs each in its own key loop. The flat menu works out its
 * layout once, draws all its items from it, and then redraws only the two items between which the
 * highlight moves. The nested menus use one recursive call for each open list, so the call stack
 * is the chain of open lists, and a level removes its window before it returns to the one that
 * opened it. Indexes count from 0 inside; DisplayMenu turns them to and from the 1-based numbers
 * its caller sees.
 */
#include "toolkit/menu.h"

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

struct Layout {
  int x1, y1, x2, y2;
  int item_width;
  int first_item_row;
};

// Sizes the box from its contents and centres it on the 80 by 25 screen. Three items of at most 10
// characters, one a line, with no headings and a margin of 3 give item_width 12, width 20 and
// height 5, so columns 31 to 50, rows 11 to 15 and the first item on row 12.
Layout Arrange(const MenuRecord& m) {
  // Zero or a negative count is taken as one, since the count divides below; DrawItem and
  // DisplayMenu apply the same rule and must agree with it.
  int per_line = std::max(1, m.items_per_line);
  int item_width = 0;
  for (const auto& it : m.items) item_width = std::max(item_width, static_cast<int>(it.size()));
  item_width += 2;  // the marker and a space
  // The 2 is the gap between neighbouring items on a line; DrawItem steps its columns by the same
  // item_width + 2.
  int inner = std::max({static_cast<int>(m.heading1.size()), static_cast<int>(m.heading2.size()),
                        per_line * item_width + (per_line - 1) * 2});
  int width = inner + 2 * m.left_margin + 2;
  // Rounds up so a part-filled last line counts: 7 items at 3 a line take (7 + 2) / 3 = 3 lines.
  int lines = (static_cast<int>(m.items.size()) + per_line - 1) / per_line;
  int headings = (m.heading1.empty() ? 0 : 1) + (m.heading2.empty() ? 0 : 1);
  // Two rows for the frame and, when there is a heading, one blank row between the headings and
  // the items.
  int height = lines + 2 + (headings > 0 ? headings + 1 : 0);
  Layout l{};
  l.x1 = (80 - width) / 2 + 1;
  l.y1 = (25 - height) / 2 + 1;
  l.x2 = l.x1 + width - 1;
  l.y2 = l.y1 + height - 1;
  l.item_width = item_width;
  l.first_item_row = l.y1 + 1 + (headings > 0 ? headings + 1 : 0);
  return l;
}

// Where item index's hot letter stands in its text, or npos.
size_t HotAt(const MenuRecord& m, int index) {
  const std::string& text = m.items[static_cast<size_t>(index)];
  if (m.hot_letters.empty()) return FirstCapital(text);
  // An item beyond the end of hot_letters is treated as if it had a space there: no hot letter.
  char hot = static_cast<size_t>(index) < m.hot_letters.size()
                 ? m.hot_letters[static_cast<size_t>(index)]
                 : ' ';
  // The search is case-sensitive and takes the first match; a letter that is not in the text also
  // gives npos.
  return hot == ' ' ? std::string::npos : text.find(hot);
}

void DrawItem(const MenuRecord& m, const Layout& l, int index, bool lit) {
  int per_line = std::max(1, m.items_per_line);
  int row = l.first_item_row + index / per_line;
  int col = l.x1 + 1 + m.left_margin + (index % per_line) * (l.item_width + 2);
  const std::string& text = m.items[index];
  int fg = lit ? m.heading_fg : m.normal_fg;
  int bg = lit ? m.highlight_bg : m.normal_bg;
  // The marker is written apart from the text because it takes the border colour; an unlit item
  // gets a blank here, which wipes the old marker.
  FastWrite(col, row, MakeAttr(m.border_fg, lit ? m.highlight_bg : m.normal_bg),
            std::string(1, lit ? '\x10' : ' '));
  WriteAt(col + 1, row, fg, bg, " " + PadRight(text, l.item_width - 2));
  // Written after the text, which would otherwise cover it. The offset of 2 below skips the marker
  // and the space.
  size_t hot = HotAt(m, index);
  if (hot != std::string::npos) {
    WriteAt(col + 2 + static_cast<int>(hot), row, m.heading_fg, bg, std::string(1, text[hot]));
  }
}

// Finds the item a letter chooses, trying item `from` itself first and then wrapping, so of two
// items sharing a letter the highlighted one wins. Returns -1 when none matches.
int FindHot(const MenuRecord& m, int from, char letter) {
  int n = static_cast<int>(m.items.size());
  // Only the typed letter is raised to upper case, so a hot letter has to be a capital to match;
  // digits and signs pass unchanged.
  char want = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (int k = 0; k < n; ++k) {
    int i = (from + k) % n;
    size_t hot = HotAt(m, i);
    if (hot != std::string::npos && m.items[i][hot] == want) return i;
  }
  return -1;
}
}  // namespace

int DisplayMenu(const MenuRecord& m, int& highlight) {
  int n = static_cast<int>(m.items.size());
  // An empty menu returns 0 at once and leaves highlight alone; this is the only way to get 0, as
  // the loop below ends only on a choice.
  if (n == 0) return 0;
  Layout l = Arrange(m);
  int per_line = std::max(1, m.items_per_line);
  MakeWindow(l.x1, l.y1, l.x2, l.y2, m.border_fg, m.normal_bg, m.style);
  int row = l.y1 + 1;
  if (!m.heading1.empty())
    WriteBetween(l.x1 + 1, l.x2 - 1, row++, m.heading_fg, m.normal_bg, m.heading1);
  if (!m.heading2.empty())
    WriteBetween(l.x1 + 1, l.x2 - 1, row++, m.heading_fg, m.normal_bg, m.heading2);
  // An out-of-range highlight is pulled in: with 5 items, 0 lights the first and 9 the fifth.
  int cur = std::clamp(highlight, 1, n) - 1;
  for (int i = 0; i < n; ++i) DrawItem(m, l, i, i == cur);
  HideCursor();
  int chosen = 0;
  while (chosen == 0) {
    int key = GetKey();
    int next = cur;
    switch (key) {
      case keys::kEnter:
      case keys::kMouseLeftButton: chosen = cur + 1; break;
      case keys::kEscape:
      case keys::kMouseRightButton:
        // Escape never leaves the menu: it moves the highlight at most, and the last item must
        // still be chosen with Enter.
        if (m.escape_to_last) next = n - 1;
        break;
      case keys::kUp:
      case keys::kMouseUp:
        // With several items a line, Up and Down stop at the edge instead of wrapping: among 7
        // items at 3 a line, Down from index 4 would reach 7, so it stays. A single column wraps.
        next = cur - per_line >= 0 ? cur - per_line : cur;
        if (per_line == 1) next = (cur + n - 1) % n;
        break;
      case keys::kDown:
      case keys::kMouseDown:
        next = cur + per_line < n ? cur + per_line : cur;
        if (per_line == 1) next = (cur + 1) % n;
        break;
      case keys::kLeft:
      case keys::kMouseLeft: next = (cur + n - 1) % n; break;
      case keys::kRight:
      case keys::kMouseRight:
      case keys::kTab: next = (cur + 1) % n; break;
      case keys::kHome: next = 0; break;
      case keys::kEnd: next = n - 1; break;
      default:
        // Keeps to printable ASCII so that the cast to char cannot turn an extended key code into
        // a letter.
        if (key > 32 && key < 127) {
          int hot = FindHot(m, cur, static_cast<char>(key));
          if (hot >= 0) {
            // Sets the highlight as well as the choice, so the item is drawn lit before the window
            // goes.
            next = hot;
            chosen = hot + 1;
          }
        }
        break;
    }
    if (next != cur) {
      DrawItem(m, l, cur, false);
      DrawItem(m, l, next, true);
      cur = next;
    }
  }
  highlight = chosen;
  RemoveWindow();
  return chosen;
}

namespace {
// One list of a nested menu on the screen: its frame and the width inside it.
struct ListFrame {
  int x1, y1, x2, y2;
  int inner;
};

bool IsDivider(const NestedMenuItem& item) { return item.text == kMenuDivider; }

// Inside the frame an item row is a marker cell, a space, the text padded to the longest one, a
// space and a marker cell; the title needs a space each side and a frame cell beyond.
ListFrame PlaceList(const NestedMenuList& list, int x, int y, int style) {
  int longest = 0;
  for (const auto& item : list.items)
    if (!IsDivider(item)) longest = std::max(longest, static_cast<int>(item.text.size()));
  int inner =
      std::max(longest + 4, list.title.empty() ? 0 : static_cast<int>(list.title.size()) + 4);
  // With the two side columns, 78 fills the 80-column screen; in the same way 23 items and two
  // frame rows fill its 25 rows.
  inner = std::min(inner, 78);
  int width = inner + 2;
  int height = std::min(static_cast<int>(list.items.size()), 23) + 2;
  bool shadow = style >= 5;
  // Kept on the screen, shadow included: pushed left or up when it would run off.
  int x1 = std::clamp(x, shadow ? 2 : 1, 81 - width);
  int y1 = std::clamp(y, 1, (shadow ? 25 : 26) - height);
  return {x1, y1, x1 + width - 1, y1 + height - 1, inner};
}

int ItemRow(const ListFrame& f, int index) { return f.y1 + 1 + index; }

void DrawListItem(const NestedMenu& nm, const NestedMenuList& list, const ListFrame& f, int index,
                  bool lit) {
  const NestedMenuColours& c = nm.colours;
  const NestedMenuItem& item = list.items[static_cast<size_t>(index)];
  int row = ItemRow(f, index);
  if (IsDivider(item)) {
    // Styles from 5 up are the shadowed forms of the frames numbered from 0, so style 7 has the
    // double sides of style 2.
    int base = nm.style >= 5 ? nm.style - 5 : nm.style;
    bool double_sides = base == 2 || base == 3;
    std::string line(static_cast<size_t>(f.inner), '\xC4');
    // Joined to the sides of the frame: double sides take the double-to-single tees.
    if (base != 0) {
      line =
          std::string(1, double_sides ? '\xC7' : '\xC3') + line + (double_sides ? '\xB6' : '\xB4');
    }
    // With a frame the line includes both tees and starts on the frame itself; without one it
    // covers just the inside.
    FastWrite(base != 0 ? f.x1 : f.x1 + 1, row, MakeAttr(c.frame_fg, c.frame_bg), line);
    return;
  }
  int bg = lit ? c.lit_bg : c.item_bg;
  // For an inner width of 20 this is a space, 16 columns of text and a space; the two marker cells
  // make up the rest.
  WriteAt(f.x1 + 2, row, lit ? c.lit_fg : c.item_fg, bg,
          " " + PadRight(item.text, static_cast<size_t>(f.inner - 4)) + " ");
  bool marked = lit && c.markers;
  int marker_fg = marked ? c.marker_fg : lit ? c.lit_fg : c.item_fg;
  // Both marker cells are written even when unlit, which clears the markers as the highlight moves
  // away.
  WriteAt(f.x1 + 1, row, marker_fg, bg, marked ? "\x10" : " ");
  WriteAt(f.x2 - 1, row, marker_fg, bg, marked ? "\x11" : " ");
  size_t hot = FirstCapital(item.text);
  // A hot letter beyond the text columns is skipped, as it would land on the marker or the frame.
  if (hot != std::string::npos && static_cast<int>(hot) < f.inner - 4) {
    WriteAt(f.x1 + 3 + static_cast<int>(hot), row, lit ? c.lit_hot_fg : c.hot_fg, bg,
            std::string(1, item.text[hot]));
  }
}

// The next item from `from` in direction step (+1 or -1) that is not a divider, wrapping; from
// itself when there is no other.
int NextSelectable(const NestedMenuList& list, int from, int step) {
  int n = static_cast<int>(list.items.size());
  for (int k = 1; k <= n; ++k) {
    // The second modulo keeps the index from going negative. In a list of 5, from 0 with step -1
    // gives 4, and from -1 with step +1 gives 0, which is how RunList finds the last and first
    // items.
    int i = ((from + step * k) % n + n) % n;
    if (!IsDivider(list.items[static_cast<size_t>(i)])) return i;
  }
  return from;
}

// The item whose hot letter is letter (either case), searching from the highlighted one on.
int FindListHot(const NestedMenuList& list, int from, int letter) {
  // The range is tested first because isalpha is undefined for values outside unsigned char, and
  // key codes can lie there.
  if (letter < 0 || letter > 127 || !std::isalpha(letter)) return -1;
  char want = static_cast<char>(std::toupper(letter));
  int n = static_cast<int>(list.items.size());
  for (int k = 0; k < n; ++k) {
    int i = (std::max(from, 0) + k) % n;
    const NestedMenuItem& item = list.items[static_cast<size_t>(i)];
    size_t hot = FirstCapital(item.text);
    if (!IsDivider(item) && hot != std::string::npos && item.text[hot] == want) return i;
  }
  return -1;
}

// Shows one list and handles its keys until it is closed, calling itself for an item that opens
// another list.
void RunList(const NestedMenu& nm, int index, int x, int y,
             const std::function<void(int)>& choose) {
  const NestedMenuList& list = nm.menus[static_cast<size_t>(index)];
  const NestedMenuColours& c = nm.colours;
  ListFrame f = PlaceList(list, x, y, nm.style);
  // Without a window there is nothing to remove, so this returns before RemoveWindow.
  if (!MakeWindow(f.x1, f.y1, f.x2, f.y2, c.frame_fg, c.item_bg, nm.style)) return;
  if (!list.title.empty()) {
    std::string title = " " + list.title + " ";
    if (static_cast<int>(title.size()) > f.inner) title.resize(static_cast<size_t>(f.inner));
    WriteBetween(f.x1 + 1, f.x2 - 1, f.y1, c.frame_fg, c.frame_bg, title);
  }
  int n = std::min(static_cast<int>(list.items.size()), f.y2 - f.y1 - 1);
  int cur = n > 0 ? NextSelectable(list, -1, 1) : -1;  // -1 when it holds only dividers
  for (int i = 0; i < n; ++i) DrawListItem(nm, list, f, i, i == cur);
  HideCursor();
  for (;;) {
    int key = GetKey();
    // Tested before the check on cur, so a list that holds only dividers can still be closed.
    if (key == keys::kEscape || key == keys::kMouseRightButton) break;
    if (cur < 0) continue;
    int next = cur;
    bool chosen = false;
    switch (key) {
      case keys::kEnter:
      case keys::kMouseLeftButton: chosen = true; break;
      case keys::kUp:
      case keys::kMouseUp: next = NextSelectable(list, cur, -1); break;
      case keys::kDown:
      case keys::kMouseDown: next = NextSelectable(list, cur, 1); break;
      case keys::kHome: next = NextSelectable(list, -1, 1); break;
      case keys::kEnd: next = NextSelectable(list, 0, -1); break;
      default: {
        int hot = FindListHot(list, cur, key);
        // An item below the last row shown cannot be chosen by its letter.
        if (hot >= 0 && hot < n) {
          next = hot;
          chosen = true;
        }
        break;
      }
    }
    if (next >= n) next = cur;  // an item past the bottom of a list too long for the screen
    // The highlight moves before the choice is acted on, so the chosen item stays lit behind
    // whatever opens next.
    if (next != cur) {
      DrawListItem(nm, list, f, cur, false);
      DrawListItem(nm, list, f, next, true);
      cur = next;
    }
    if (!chosen) continue;
    const NestedMenuItem& item = list.items[static_cast<size_t>(cur)];
    // An index outside menus is treated like -1: the item's id goes to choose.
    if (item.opens >= 0 && item.opens < static_cast<int>(nm.menus.size())) {
      // The list it opens stands to the right of this one, its top on the chosen item's row,
      // so the way down stays in sight.
      RunList(nm, item.opens, f.x2 + 1, ItemRow(f, cur), choose);
    } else {
      choose(item.id);
    }
    // choose is the caller's code and may have shown the cursor.
    HideCursor();
  }
  RemoveWindow();
}
}  // namespace

void RunNestedMenu(const NestedMenu& menu, const std::function<void(int id)>& choose) {
  if (menu.menus.empty()) return;
  RunList(menu, 0, menu.x, menu.y, choose);
}

}  // namespace tw::toolkit
