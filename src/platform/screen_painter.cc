#include "platform/screen_painter.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/cp437.h"

namespace tw::platform {
namespace {

// Unchanged cells up to this many between two changed ones on a row are sent again rather
// than jumped over: a cursor move costs as many bytes.
constexpr int kBridge = 4;
// A run of one character is sent with the terminal's repeat from this length on.
constexpr int kRepeatFrom = 6;
// A scroll is used when it spares sending at least this many rows that changed.
constexpr int kScrollFrom = 3;

// The UTF-8 form of every CP437 byte, worked out once: its length, then its bytes.
using Utf8Forms = std::array<std::array<char, 4>, 256>;
const Utf8Forms& Utf8Table() {
  static const Utf8Forms table = [] {
    Utf8Forms t{};
    for (int ch = 0; ch < 256; ++ch) {
      std::string form;
      AppendUtf8(form, Cp437ToUnicode(static_cast<unsigned char>(ch)));
      t[static_cast<size_t>(ch)][0] = static_cast<char>(form.size());
      form.copy(&t[static_cast<size_t>(ch)][1], 3);
    }
    return t;
  }();
  return table;
}

bool IsStyleParameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

}  // namespace

std::string MergeAnsiStyles(const std::string& pieces) {
  std::string others, params;
  bool any = false;
  size_t i = 0;
  while (i < pieces.size()) {
    if (pieces[i] == '\x1b' && i + 1 < pieces.size() && pieces[i + 1] == '[') {
      size_t end = i + 2;
      while (end < pieces.size() && IsStyleParameter(pieces[end])) ++end;
      if (end < pieces.size() && pieces[end] == 'm') {
        std::string p = pieces.substr(i + 2, end - i - 2);
        if (!params.empty()) params += ';';
        params += p.empty() ? "0" : p;
        any = true;
        i = end + 1;
        continue;
      }
    }
    others += pieces[i];
    ++i;
  }
  if (!any) return others;
  return others + "\x1b[" + params + "m";
}

ScreenPainter::ScreenPainter(TerminalControls controls)
    : controls_(std::move(controls)), utf8_(&Utf8Table()) {}

void ScreenPainter::Invalidate() {
  known_ = false;
  pen_ = -1;
  at_col_ = at_row_ = 0;
  look_ = CursorLook::kUnknown;
  fresh_.fill(false);
}

uint16_t ScreenPainter::Keep(const std::string& text) {
  const size_t at = pool_.size();
  const size_t length = std::min<size_t>(text.size(), 255);
  pool_.push_back(static_cast<char>(length));
  pool_.append(text, 0, length);
  return static_cast<uint16_t>(at);
}

std::string_view ScreenPainter::Kept(uint16_t at) const {
  return std::string_view(pool_).substr(at + 1u, static_cast<unsigned char>(pool_[at]));
}

std::string_view ScreenPainter::StyleOf(uint8_t attr) {
  if (style_at_[attr] == 0)
    style_at_[attr] = static_cast<uint16_t>(Keep(controls_.style(attr)) + 1);
  return Kept(static_cast<uint16_t>(style_at_[attr] - 1));
}

const ScreenPainter::Look& ScreenPainter::LookOf(uint8_t attr) {
  Look& look = looks_[attr];
  if (!look.known) {
    AnsiLook ansi = controls_.ansi_look(attr);
    look.known = true;
    look.bold = ansi.bold;
    look.reverse = ansi.reverse;
    look.blink = ansi.blink;
    look.underline = ansi.underline;
    look.fg = Keep(ansi.fg);
    look.bg = Keep(ansi.bg);
  }
  return look;
}

void ScreenPainter::SetPen(uint8_t attr, std::string& out) {
  if (pen_ < 0 || !controls_.ansi_look) {
    out += StyleOf(attr);
  } else {
    const Look from = LookOf(static_cast<uint8_t>(pen_));
    const Look& to = LookOf(attr);
    if ((from.bold && !to.bold) || (from.reverse && !to.reverse) || (from.blink && !to.blink) ||
        (from.underline && !to.underline)) {
      out += StyleOf(attr);
    } else {
      std::string params;
      auto add = [&params](std::string_view p) {
        if (!params.empty()) params += ';';
        params += p;
      };
      if (to.bold && !from.bold) add("1");
      if (to.reverse && !from.reverse) add("7");
      if (to.blink && !from.blink) add("5");
      if (to.underline && !from.underline) add("4");
      if (Kept(to.fg) != Kept(from.fg)) add(Kept(to.fg));
      if (Kept(to.bg) != Kept(from.bg)) add(Kept(to.bg));
      if (!params.empty()) out += "\x1b[" + params + "m";
    }
  }
  pen_ = attr;
}

void ScreenPainter::MoveTo(int col, int row, std::string& out) {
  out += controls_.move(col, row);
  at_col_ = col;
  at_row_ = row;
}

void ScreenPainter::PutCell(const VideoMemory& vm, int col, int row, std::string& out) {
  uint8_t attr = vm.Attr(col, row);
  if (attr != pen_) SetPen(attr, out);
  const std::array<char, 4>& form = (*utf8_)[vm.Char(col, row)];
  out.append(&form[1], static_cast<size_t>(form[0]));
  // After the last column the cursor waits at the margin, or has wrapped: not known.
  if (col >= kColumns) {
    at_col_ = at_row_ = 0;
  } else {
    at_col_ = col + 1;
  }
}

void ScreenPainter::PutLastCell(const VideoMemory& vm, std::string& out) {
  const bool can_insert = !controls_.insert_char.empty() ||
                          (!controls_.enter_insert.empty() && !controls_.exit_insert.empty());
  if (!can_insert) return;
  MoveTo(kColumns - 1, kRows, out);
  PutCell(vm, kColumns, kRows, out);  // drawn one column early ...
  MoveTo(kColumns - 1, kRows, out);
  // ... and pushed to the last column by the cell before it, typed in.
  if (!controls_.insert_char.empty()) {
    out += controls_.insert_char;
    PutCell(vm, kColumns - 1, kRows, out);
  } else {
    out += controls_.enter_insert;
    PutCell(vm, kColumns - 1, kRows, out);
    out += controls_.exit_insert;
  }
  at_col_ = at_row_ = 0;
}

void ScreenPainter::ScrollIfMoved(const VideoMemory& vm, std::string& out) {
  const bool by_region = controls_.scroll_region && !controls_.full_region.empty() &&
                         !controls_.index.empty() && !controls_.reverse_index.empty();
  const bool by_lines = !controls_.delete_one_line.empty() && !controls_.insert_one_line.empty();
  if (!by_region && !by_lines) return;
  const auto& now = vm.Bytes();
  const auto& before = shown_.Bytes();
  constexpr size_t kRowBytes = kColumns * 2;
  auto row_of = [](const std::array<uint8_t, kVideoBytes>& b, int row) {
    return b.data() + (row - 1) * kRowBytes;
  };
  // Rows are compared by a hash first, so that trying every shift costs little.
  auto hash_of = [](const uint8_t* row) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < kRowBytes; i += 8) {
      uint64_t word;
      std::memcpy(&word, row + i, 8);
      h = (h ^ word) * 1099511628211ull;
      h ^= h >> 29;
    }
    return h;
  };
  std::array<uint64_t, kRows + 1> new_hash{}, old_hash{};
  for (int row = 1; row <= kRows; ++row) {
    new_hash[row] = hash_of(row_of(now, row));
    old_hash[row] = hash_of(row_of(before, row));
  }
  auto same = [&](int new_row, int old_row) {
    return !fresh_[old_row] && new_hash[new_row] == old_hash[old_row] &&
           std::equal(row_of(now, new_row), row_of(now, new_row) + kRowBytes,
                      row_of(before, old_row));
  };
  bool changed[kRows + 1] = {};
  int changes = 0;
  for (int row = 1; row <= kRows; ++row) {
    changed[row] = fresh_[row] || !same(row, row);
    if (changed[row]) ++changes;
  }
  if (changes < kScrollFrom) return;
  // Only rows that changed and stand elsewhere in the last frame can be spared by a move.
  int elsewhere = 0;
  for (int row = 1; row <= kRows && elsewhere < kScrollFrom; ++row) {
    if (!changed[row]) continue;
    for (int from = 1; from <= kRows; ++from) {
      if (from != row && new_hash[row] == old_hash[from]) {
        ++elsewhere;
        break;
      }
    }
  }
  if (elsewhere < kScrollFrom) return;
  // The best move: the shift (positive: the lines went up) and the band of new rows a..b that
  // are the old ones shifted, sparing the most rows that changed.
  int best_shift = 0, best_a = 0, best_b = 0, best_gain = 0;
  for (int shift = -(kRows - 1); shift <= kRows - 1; ++shift) {
    if (shift == 0) continue;
    int a = 0, gain = 0;
    for (int row = 1; row <= kRows + 1; ++row) {
      const int from = row + shift;
      const bool match = row <= kRows && from >= 1 && from <= kRows && same(row, from);
      if (match) {
        if (a == 0) a = row;
        if (changed[row]) ++gain;
        continue;
      }
      if (a != 0 && gain > best_gain) {
        best_shift = shift;
        best_a = a;
        best_b = row - 1;
        best_gain = gain;
      }
      a = 0;
      gain = 0;
    }
  }
  if (best_gain < kScrollFrom) return;
  const int lines = best_shift > 0 ? best_shift : -best_shift;
  const int top = best_shift > 0 ? best_a : best_a - lines;
  const int bottom = best_shift > 0 ? best_b + lines : best_b;
  const int in_from = best_shift > 0 ? best_b + 1 : top;  // the rows brought in, new numbering
  // The pen the new lines are erased with: the look the first of them ends in, when erasing
  // takes it and it shows its background as it is.
  const uint8_t pen = vm.Attr(kColumns, in_from);
  bool erase_known = false;
  if (controls_.erase_takes_pen && controls_.ansi_look) {
    erase_known = !LookOf(pen).reverse;
    if (pen != pen_) SetPen(pen, out);
  }
  if (by_region) {
    out += controls_.scroll_region(top, bottom);
    at_col_ = at_row_ = 0;
    MoveTo(1, best_shift > 0 ? bottom : top, out);
    for (int i = 0; i < lines; ++i)
      out += best_shift > 0 ? controls_.index : controls_.reverse_index;
    out += controls_.full_region;
  } else if (best_shift > 0) {
    MoveTo(1, top, out);
    for (int i = 0; i < lines; ++i) out += controls_.delete_one_line;
    MoveTo(1, bottom - lines + 1, out);
    for (int i = 0; i < lines; ++i) out += controls_.insert_one_line;
  } else {
    MoveTo(1, bottom - lines + 1, out);
    for (int i = 0; i < lines; ++i) out += controls_.delete_one_line;
    MoveTo(1, top, out);
    for (int i = 0; i < lines; ++i) out += controls_.insert_one_line;
  }
  at_col_ = at_row_ = 0;
  // What the terminal shows now: the band moved, and blank lines where it came from.
  auto& shown = shown_.Bytes();
  std::array<bool, kRows + 1> fresh = fresh_;
  if (best_shift > 0) {
    for (int row = top; row <= bottom - lines; ++row) {
      std::copy(row_of(before, row + lines), row_of(before, row + lines) + kRowBytes,
                shown.data() + (row - 1) * kRowBytes);
      fresh[row] = fresh_[row + lines];
    }
  } else {
    for (int row = bottom; row >= top + lines; --row) {
      std::copy(row_of(before, row - lines), row_of(before, row - lines) + kRowBytes,
                shown.data() + (row - 1) * kRowBytes);
      fresh[row] = fresh_[row - lines];
    }
  }
  for (int row = in_from; row < in_from + lines; ++row) {
    fresh[row] = !erase_known;
    for (int col = 1; col <= kColumns; ++col) shown_.Put(col, row, ' ', pen);
  }
  fresh_ = fresh;
}

int ScreenPainter::PutRepeated(const VideoMemory& vm, int col, int row, bool all,
                               std::string& out) {
  if (!controls_.repeat || (row == plain_row_ && col < plain_until_)) return 0;
  const auto& now = vm.Bytes();
  const auto& before = shown_.Bytes();
  const size_t at = static_cast<size_t>(row - 1) * kColumns * 2 + static_cast<size_t>(col - 1) * 2;
  // The bottom-right cell may not be written in the run: it would scroll the screen.
  const int last = row == kRows && controls_.last_cell_scrolls ? kColumns - 1 : kColumns;
  if (col + kRepeatFrom - 1 > last || repeats_[now[at]] == Repeats::kNo) return 0;
  int n = 1;
  while (col + n <= last) {
    const size_t next = at + static_cast<size_t>(n) * 2;
    if (now[next] != now[at] || now[next + 1] != now[at + 1]) break;
    ++n;
  }
  // The run's other cells are not looked at again when it is sent plainly.
  plain_row_ = row;
  plain_until_ = col + n;
  // Trailing cells that are already shown are not worth sending.
  while (n > 1 && !all && !fresh_[row]) {
    const size_t end = at + static_cast<size_t>(n - 1) * 2;
    if (now[end] != before[end] || now[end + 1] != before[end + 1]) break;
    --n;
  }
  if (n < kRepeatFrom) return 0;
  const uint8_t ch = now[at];
  const std::array<char, 4>& form = (*utf8_)[ch];
  const std::string repeated =
      controls_.repeat(std::string_view(&form[1], static_cast<size_t>(form[0])), n);
  if (repeated.empty()) {
    repeats_[ch] = Repeats::kNo;
    return 0;
  }
  if (now[at + 1] != pen_) SetPen(now[at + 1], out);
  out += repeated;
  if (col + n - 1 >= kColumns) {
    at_col_ = at_row_ = 0;
  } else {
    at_col_ = col + n;
  }
  return n;
}

void ScreenPainter::Paint(const VideoMemory& vm, const CursorState& cursor, std::string& out) {
  const bool all = !known_;
  if (all) {
    pen_ = -1;
    SetPen(colours::kLightGrayOnBlack, out);
    out += controls_.clear;
    at_col_ = at_row_ = 1;
    fresh_.fill(false);
  } else {
    ScrollIfMoved(vm, out);
  }
  plain_row_ = 0;
  const bool can_repeat = static_cast<bool>(controls_.repeat);
  const auto& now = vm.Bytes();
  const auto& before = shown_.Bytes();
  for (int row = 1; row <= kRows; ++row) {
    const size_t row_at = static_cast<size_t>(row - 1) * kColumns * 2;
    const bool whole = all || fresh_[row];
    for (int col = 1; col <= kColumns; ++col) {
      const size_t at = row_at + static_cast<size_t>(col - 1) * 2;
      if (!whole && now[at] == before[at] && now[at + 1] == before[at + 1]) continue;
      if (row == kRows && col == kColumns && controls_.last_cell_scrolls) {
        PutLastCell(vm, out);
        continue;
      }
      if (at_row_ == row && at_col_ >= 1 && at_col_ < col && col - at_col_ <= kBridge) {
        while (at_col_ < col) PutCell(vm, at_col_, row, out);
      } else if (at_row_ != row || at_col_ != col) {
        MoveTo(col, row, out);
      }
      // Most cells start no run long enough to repeat: the cell that would end one says so.
      const size_t far = at + static_cast<size_t>(kRepeatFrom - 1) * 2;
      const bool may_repeat = can_repeat && col + kRepeatFrom - 1 <= kColumns &&
                              now[far] == now[at] && now[far + 1] == now[at + 1];
      const int sent = may_repeat ? PutRepeated(vm, col, row, whole, out) : 0;
      if (sent > 0) {
        col += sent - 1;
      } else {
        PutCell(vm, col, row, out);
      }
    }
  }
  shown_ = vm;
  fresh_.fill(false);
  known_ = true;
  if (cursor.visible) {
    if (at_col_ != cursor.col || at_row_ != cursor.row) MoveTo(cursor.col, cursor.row, out);
    const CursorLook want =
        cursor.end_line - cursor.start_line >= 3 ? CursorLook::kBlock : CursorLook::kNormal;
    if (look_ != want) {
      out += want == CursorLook::kBlock ? controls_.block_cursor : controls_.show_cursor;
      look_ = want;
    }
  } else if (look_ != CursorLook::kHidden) {
    out += controls_.hide_cursor;
    look_ = CursorLook::kHidden;
  }
}

}  // namespace tw::platform
