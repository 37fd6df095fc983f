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

Layout Arrange(const MenuRecord& m) {
  int per_line = std::max(1, m.items_per_line);
  int item_width = 0;
  for (const auto& it : m.items) item_width = std::max(item_width, static_cast<int>(it.size()));
  item_width += 2;  // the marker and a space
  int inner = std::max({static_cast<int>(m.heading1.size()), static_cast<int>(m.heading2.size()),
                        per_line * item_width + (per_line - 1) * 2});
  int width = inner + 2 * m.left_margin + 2;
  int lines = (static_cast<int>(m.items.size()) + per_line - 1) / per_line;
  int headings = (m.heading1.empty() ? 0 : 1) + (m.heading2.empty() ? 0 : 1);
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
  char hot = static_cast<size_t>(index) < m.hot_letters.size() ? m.hot_letters[static_cast<size_t>(index)] : ' ';
  return hot == ' ' ? std::string::npos : text.find(hot);
}

void DrawItem(const MenuRecord& m, const Layout& l, int index, bool lit) {
  int per_line = std::max(1, m.items_per_line);
  int row = l.first_item_row + index / per_line;
  int col = l.x1 + 1 + m.left_margin + (index % per_line) * (l.item_width + 2);
  const std::string& text = m.items[index];
  int fg = lit ? m.heading_fg : m.normal_fg;
  int bg = lit ? m.highlight_bg : m.normal_bg;
  FastWrite(col, row, MakeAttr(m.border_fg, lit ? m.highlight_bg : m.normal_bg),
            std::string(1, lit ? '\x10' : ' '));
  WriteAt(col + 1, row, fg, bg, " " + PadRight(text, l.item_width - 2));
  size_t hot = HotAt(m, index);
  if (hot != std::string::npos) {
    WriteAt(col + 2 + static_cast<int>(hot), row, m.heading_fg, bg, std::string(1, text[hot]));
  }
}

int FindHot(const MenuRecord& m, int from, char letter) {
  int n = static_cast<int>(m.items.size());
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
  if (n == 0) return 0;
  Layout l = Arrange(m);
  int per_line = std::max(1, m.items_per_line);
  MakeWindow(l.x1, l.y1, l.x2, l.y2, m.border_fg, m.normal_bg, m.style);
  int row = l.y1 + 1;
  if (!m.heading1.empty()) WriteBetween(l.x1 + 1, l.x2 - 1, row++, m.heading_fg, m.normal_bg, m.heading1);
  if (!m.heading2.empty()) WriteBetween(l.x1 + 1, l.x2 - 1, row++, m.heading_fg, m.normal_bg, m.heading2);
  int cur = std::clamp(highlight, 1, n) - 1;
  for (int i = 0; i < n; ++i) DrawItem(m, l, i, i == cur);
  HideCursor();
  int chosen = 0;
  while (chosen == 0) {
    int key = GetKey();
    int next = cur;
    switch (key) {
      case keys::kEnter:
      case keys::kMouseLeftButton:
        chosen = cur + 1;
        break;
      case keys::kEscape:
      case keys::kMouseRightButton:
        if (m.escape_to_last) next = n - 1;
        break;
      case keys::kUp:
      case keys::kMouseUp:
        next = cur - per_line >= 0 ? cur - per_line : cur;
        if (per_line == 1) next = (cur + n - 1) % n;
        break;
      case keys::kDown:
      case keys::kMouseDown:
        next = cur + per_line < n ? cur + per_line : cur;
        if (per_line == 1) next = (cur + 1) % n;
        break;
      case keys::kLeft:
      case keys::kMouseLeft:
        next = (cur + n - 1) % n;
        break;
      case keys::kRight:
      case keys::kMouseRight:
      case keys::kTab:
        next = (cur + 1) % n;
        break;
      case keys::kHome:
        next = 0;
        break;
      case keys::kEnd:
        next = n - 1;
        break;
      default:
        if (key > 32 && key < 127) {
          int hot = FindHot(m, cur, static_cast<char>(key));
          if (hot >= 0) {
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

}  // namespace tw::toolkit
