#include "hypertext/hypertext_list.h"

#include <algorithm>

#include "hypertext/hypertext_file.h"
#include "hypertext/presentation.h"
#include "platform/keys.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::hypertext {

using namespace platform::colours;

namespace keys = platform::keys;
using toolkit::WriteAt;

namespace {

constexpr int kListPage = 10;  // the screen under the list

// The box: left column, top row, the width of a button word, the most rows on show.
constexpr int kX = 23, kY = 4, kWordWidth = 30, kMaxRows = 15;
constexpr int kRight = kX + kWordWidth + 5;    // the right frame
constexpr int kDivider = kX + kWordWidth + 3;  // the line before the scroll column
constexpr int kScrollColumn = kX + kWordWidth + 4;
constexpr int kFirstItemRow = kY + 3;

// The PC's box-drawing characters.
constexpr uint8_t kTeeRight = 204, kHorizontal = 205, kTeeLeft = 185, kVertical = 186,
                  kTeeDown = 203, kTeeUp = 202;
constexpr uint8_t kMarker = 178, kArrowUp = 24, kArrowDown = 25;

constexpr int kFrameFg = kLightGray, kFrameBg = kBlue;
constexpr int kItemFg = kWhite, kItemBg = kBlue;
constexpr int kHiliteFg = kBlue, kHiliteBg = kLightGray;

void Put(int col, int row, uint8_t ch, int fg, int bg) {
  toolkit::Target().Put(col, row, ch, platform::MakeAttr(fg, bg));
}

void DrawBox(int rows) {
  int bottom = kY + rows + 3;
  toolkit::ClearBox(kX, kY, kRight, bottom, kFrameFg, kFrameBg);
  toolkit::DrawBox(kX, kY, kRight, bottom, kFrameFg, kFrameBg, 2);
  Put(kX, kY + 2, kTeeRight, kFrameFg, kFrameBg);
  for (int c = kX + 1; c < kRight; ++c) Put(c, kY + 2, kHorizontal, kFrameFg, kFrameBg);
  Put(kRight, kY + 2, kTeeLeft, kFrameFg, kFrameBg);
  for (int r = kY + 3; r <= kY + rows + 2; ++r) Put(kDivider, r, kVertical, kFrameFg, kFrameBg);
  Put(kDivider, kY + 2, kTeeDown, kFrameFg, kFrameBg);
  Put(kDivider, bottom, kTeeUp, kFrameFg, kFrameBg);
  toolkit::WriteBetween(kX, kRight, kY + 1, kItemFg, kItemBg, "Hypertext List");
}

// The two help lines under the list: the keys that move, then the keys that choose and leave.
constexpr int kMoveHelpRow = 24, kChooseHelpRow = 25;

void DrawHelpLines() {
  toolkit::MakeWindow(1, kMoveHelpRow, 80, kChooseHelpRow, kBlack, kLightGray, 0);
  toolkit::WriteBetween(
      1, 80, kMoveHelpRow, kBlack, kLightGray,
      std::string{static_cast<char>(kArrowUp), ' ', static_cast<char>(kArrowDown), ' '} +
          "PgUp PgDn Home End Mouse or First Letter to move Highlight.");
  toolkit::WriteBetween(
      1, 80, kChooseHelpRow, kBlack, kLightGray,
      "Enter or Mouse Left Button to Select.  Esc or Mouse Right Button to Quit.");
}

class List {
 public:
  List(const std::string& compiled_name, const HypertextIndex& index, ListMode mode)
      : name_(compiled_name),
        index_(index),
        mode_(mode),
        count_(static_cast<int>(index.records.size())),
        rows_(std::min(kMaxRows, count_)) {}

  int Run() {
    DrawBox(rows_);
    DrawHelpLines();
    int result = 0;
    for (;;) {
      Clamp();
      Draw();
      int key = toolkit::GetKey();
      if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
      if (key == keys::kEnter || key == keys::kMouseLeftButton) {
        if (mode_ == ListMode::kChoose) {
          result = cursor_;
          break;
        }
        ShowHypertextEntry(name_, index_, cursor_);
        continue;
      }
      if (key == keys::kEscape || key == keys::kMouseRightButton) break;
      Move(key);
    }
    toolkit::RemoveWindow();
    return result;
  }

 private:
  void Move(int key) {
    switch (key) {
      case keys::kUp:
      case keys::kMouseUp: --cursor_; break;
      case keys::kDown:
      case keys::kMouseDown: ++cursor_; break;
      case keys::kPgUp:
        top_ -= rows_;
        cursor_ -= rows_;
        if (top_ <= 0) cursor_ = 1;
        break;
      case keys::kPgDn:
        top_ += rows_;
        cursor_ += rows_;
        if (count_ < top_ + rows_) cursor_ = count_;
        break;
      case keys::kHome:
        top_ = 1;
        cursor_ = 1;
        break;
      case keys::kEnd:
        top_ = count_ - rows_ + 1;
        cursor_ = count_;
        break;
      default:
        if (key >= 'A' && key <= 'Z') {
          // Forward from the entry after the highlight to the last one; the search does not
          // wrap, so a letter whose only entry is the highlighted one leaves it there.
          for (int i = cursor_ + 1; i <= count_; ++i) {
            const std::string& word = index_.records[static_cast<size_t>(i - 1)].word;
            char first = word.empty() ? '\0' : word[0];
            if (first >= 'a' && first <= 'z') first = static_cast<char>(first - ('a' - 'A'));
            if (first == key) {
              top_ = cursor_ = i;
              break;
            }
          }
        }
        break;
    }
  }

  void Clamp() {
    cursor_ = std::clamp(cursor_, 1, count_);
    if (top_ > cursor_) top_ = cursor_;
    if (top_ < 1) top_ = 1;
    if (cursor_ > top_ + rows_ - 1) top_ = cursor_ - rows_ + 1;
    if (top_ + rows_ - 1 > count_) top_ = count_ - rows_ + 1;
  }

  void DrawEntry(int i, bool lit) {
    const std::string& word = index_.records[static_cast<size_t>(i - 1)].word;
    WriteAt(kX + 2, kFirstItemRow + (i - top_), lit ? kHiliteFg : kItemFg,
            lit ? kHiliteBg : kItemBg, toolkit::PadRight(word.substr(0, kWordWidth), kWordWidth));
  }

  void Draw() {
    int bottom = top_ + rows_ - 1;
    if (top_ != drawn_top_) {
      for (int i = top_; i <= bottom; ++i) DrawEntry(i, false);
      drawn_top_ = top_;
    } else if (lit_ >= top_ && lit_ <= bottom) {
      DrawEntry(lit_, false);
    }
    DrawEntry(cursor_, true);
    lit_ = cursor_;

    // The scroll column: the marker where the highlight stands in the whole list, and arrows
    // at its ends while entries lie out of sight that way. Every cell is written on each pass,
    // so an arrow goes as soon as nothing lies beyond it.
    int marker = kFirstItemRow + (cursor_ - 1) * rows_ / count_;
    for (int r = kFirstItemRow; r < kFirstItemRow + rows_; ++r) {
      uint8_t ch = ' ';
      if (r == marker)
        ch = kMarker;
      else if (r == kFirstItemRow && top_ > 1)
        ch = kArrowUp;
      else if (r == kFirstItemRow + rows_ - 1 && bottom < count_)
        ch = kArrowDown;
      Put(kScrollColumn, r, ch, kItemFg, kItemBg);
    }
  }

  const std::string& name_;
  const HypertextIndex& index_;
  ListMode mode_;
  int count_;
  int rows_;
  int cursor_ = 1, top_ = 1;
  int drawn_top_ = 0;  // the top of the entries on show; 0 before the first pass
  int lit_ = 0;        // the entry drawn highlighted
};

}  // namespace

int HypertextList(const std::string& compiled_name, ListMode mode) {
  shell::DrawTitleScreen(kWhite, kBlue, "* * *  VIEW  A  HYPERTEXT  ENTRY  * * *");
  IndexResult loaded = LoadHypertextIndex(compiled_name);
  if (!loaded.ok()) {
    shell::ShowMessage(loaded.error);
    return 0;
  }
  if (loaded.index.records.empty()) return 0;
  toolkit::SaveScreen(kListPage);
  platform::CursorState cursor = toolkit::CurrentCursor();
  toolkit::HideCursor();
  int chosen = List(compiled_name, loaded.index, mode).Run();
  toolkit::RestoreScreen(kListPage);
  toolkit::RestoreCursor(cursor);
  return chosen;
}

}  // namespace tw::hypertext
