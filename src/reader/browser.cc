/*
 * Puts one chapter on the text screen and lets its reader move through it. Run picks the first top
 * line, then alternates Redraw and HandleKey until a key leaves the chapter. Key handlers mostly
 * just change top_, the search state or redraw_; Redraw brings top_ back into range and paints the
 * text rows when the top moved or redraw_ is set. A search hit lives in the hit_ fields for a
 * single repaint, so scrolling on shows the text without marks. Drawing a page also collects its
 * button words, which the H key hands to the hypertext hook.
 */
#include "reader/browser.h"

#include <algorithm>

#include "book/chapter_marks.h"
#include "platform/ansi_screen.h"
#include "platform/ascii.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "platform/signals.h"
#include "reader/book_search.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::reader {
namespace keys = platform::keys;
using platform::MakeAttr;
using toolkit::FastWrite;

namespace {
// The chapter's text fills rows 1 to 24, a page; the information bar is row 25.
constexpr int kPageRows = 24;
constexpr int kInfoBarRow = 25;
constexpr int kWheelLines = 3;  // the lines a notch of the mouse wheel scrolls

// Turns a position in a stored line into a screen column, since backquotes take no column. In "a
// `bold` word" the w is at position 10 with two backquotes before it, so it shows in column 8.
int CountBackquotes(const std::string& s, int upto) {  // in positions 1..upto
  int n = 0;
  for (int i = 0; i < upto && i < static_cast<int>(s.size()); ++i)
    if (s[i] == '`') ++n;
  return n;
}

// A borderless one-line window on the information bar with a prompt, read with the line input
// from column 8 to the window's end (Escape gives an empty line).
shell::LineInputResult AskOnBar(int width, const char* prompt, uint8_t attr) {
  // The window takes its colours apart: the low four bits are the foreground, the next three the
  // background, so 0x70 gives 0 and 7.
  toolkit::MakeWindow(1, kInfoBarRow, width, kInfoBarRow, attr & 0x0F, (attr >> 4) & 0x07, 0);
  FastWrite(1, kInfoBarRow, attr, prompt);
  toolkit::ShowCursor();
  // Both prompts are seven characters long, so the field is what is left of the window: 33 columns
  // for Find, 5 for a line number.
  shell::LineInputResult in = shell::ReadLineField(8, kInfoBarRow, width - 7, attr);
  toolkit::HideCursor();
  toolkit::RemoveWindow();
  return in;
}
}  // namespace

std::string InfoBarText(bool allow_print, int mode) {
  // Codes 0x18 and 0x19 are the up and down arrows of the PC's character set.
  std::string arrows = "\x18\x19";
  std::string text;
  if (!allow_print) {
    text = " Top=        " + arrows +
           " PgDn PgUp -Scroll <H>yperT <Q>uit <F>ind <N>ext <G>oto F1-Help ";
  } else if (mode == 1) {
    text = " Top=        " + arrows +
           " PgDn PgUp  <H>yperTxt  <F>ind  <N>ext  <M>ore  <Q>uit  F1-Help ";
  } else {
    text = " Top=          <G>oto# <P>rintScreen <Alt-P>rint All <Alt-D>isk <M>ore  F1-Help ";
  }
  return toolkit::PadRight(text, 80);
}

// The red bit is set in background colours 4 to 7 only, so one test parts them from 0 to 3: blue
// (1) gets brown, light grey (7) gets cyan.
uint8_t OtherHitAttr(int background) {
  return MakeAttr(kBlack, (background & kRed) != 0 ? kCyan : kBrown);
}

Browser::Browser(const book::ChapterLines& lines, int line_count, const WorkingValues& values,
                 uint32_t hypertext_offset, BrowserHooks hooks, int stored_top)
    : lines_(lines),
      count_(std::clamp(line_count, 0, book::kMaxChapterLines)),
      values_(values),
      hypertext_offset_(hypertext_offset),
      hooks_(std::move(hooks)),
      stored_top_(stored_top) {
  // A chapter shorter than the screen is its own page. page_ is never above count_, which Clamp
  // relies on.
  page_ = std::min(kPageRows, count_);
}

// Returns a copy, which DrawChapterLine edits freely while the chapter stays as it is. A number
// outside the chapter gives an empty line.
std::string Browser::Line(int k) const {
  if (k < 1 || k > count_) return "";
  return std::string(lines_.line[static_cast<size_t>(k - 1)].view());
}

void Browser::Clamp() {
  if (top_ < 1) top_ = 1;
  if (top_ + page_ - 1 > count_) top_ = count_ - page_ + 1;
}

// On a monochrome display the bold colour serves only if it differs from the text's in brightness
// or reverse; otherwise bold words would look like the rest.
uint8_t Browser::BoldAttr() const {
  const uint8_t bold = MakeAttr(values_.bold, values_.text_bg);
  if (!platform::ThePc().console().Monochrome()) return bold;
  const uint8_t text = MakeAttr(values_.text_fg, values_.text_bg);
  if (platform::MonochromeBold(bold) != platform::MonochromeBold(text) ||
      platform::MonochromeReverse(bold) != platform::MonochromeReverse(text))
    return bold;
  // Blue on black is attribute 1, which a monochrome display underlines. The intensity bit is
  // carried over, so white (15) gives 9.
  return MakeAttr((values_.bold & 0x08) | kBlue, kBlack);  // underlined, as bright as it was
}

void Browser::DrawChapterLine(int k) {
  int row = k - top_ + 1;
  std::string s = Line(k);
  uint8_t text_attr = MakeAttr(values_.text_fg, values_.text_bg);
  size_t tilde = s.find('~');
  if (tilde != std::string::npos) {
    // Takes out the first tilde and puts a blank in at the last space, or at the front if there is
    // none, so the length stays the same.
    s.erase(tilde, 1);
    size_t last_space = s.rfind(' ');
    s.insert(last_space == std::string::npos ? 0 : last_space, 1, ' ');
    FastWrite(1, row, text_attr, toolkit::PadRight(s, 80));
    // Leaving here keeps backquotes and bars on the screen as plain characters, and such a line
    // adds no button.
    return;
  }
  int p1 = 0;
  std::string word;
  const book::LineButton button = book::FindLineButton(s);
  // Bars are overwritten, not erased, so the positions in button still hold for the steps below.
  // The first becomes a blank even when found() is false.
  if (button.first_bar != book::LineButton::npos) s[button.first_bar] = ' ';
  if (button.found()) {
    word = std::string(book::ButtonWord(s, button));
    s[button.second_bar] = ' ';
    if (buttons_.size() < 24) buttons_.push_back(word);
    // The screen column of the first bar, 0 meaning no button. In "see |lamp| now" it is 5, and "
    // lamp " later covers columns 5 to 10, both bars included.
    p1 = static_cast<int>(button.first_bar) + 1;
    p1 -= CountBackquotes(s, p1);
  }
  s = toolkit::PadRight(s, 80);
  bool bold = false;
  int col = 0;
  toolkit::VideoMemory& vm = toolkit::Target();
  const uint8_t bold_attr = BoldAttr();
  for (char ch : s) {
    if (ch == '`') {
      bold = !bold;
      continue;
    }
    vm.Put(col + 1, row, static_cast<uint8_t>(ch), bold ? bold_attr : text_attr);
    ++col;
  }
  // The padding to 80 counted the backquotes, which are not drawn. With four of them the loop
  // stops at column 76, and 77 to 80 would keep what the last page left there.
  for (; col < 80; ++col) vm.Put(col + 1, row, ' ', text_attr);
  if (p1 > 0) FastWrite(p1, row, MakeAttr(values_.hyper_fg, values_.hyper_bg), " " + word + " ");
  // The hits go over the button's colours, so that a hit in a button's word is seen.
  MarkOtherHits(k, row);
  if (hit_column_ != 0 && k == hit_line_) FastWrite(hit_column_, row, kYellowOnRed, hit_text_);
}

// Writes the characters from the visible text rather than search_, so they keep their own upper
// and lower case. The current hit is skipped because DrawChapterLine paints it in its own colours.
void Browser::MarkOtherHits(int k, int row) {
  if (!marking_) return;
  const std::string shown = VisibleText(Line(k));
  const uint8_t attr = OtherHitAttr(values_.text_bg);
  for (int column : HitColumns(shown, search_)) {
    if (k == hit_line_ && column == hit_column_) continue;
    FastWrite(column, row, attr, shown.substr(static_cast<size_t>(column - 1), search_.size()));
  }
}

void Browser::CountHits() {
  hit_number_ = hit_total_ = 0;
  if (hit_column_ == 0) return;
  std::vector<BookHit> hits;
  // The chapter number 1 is only a filler: just line and column are compared. If the current hit
  // is not in the list, both numbers stay 0 and the bar shows no count.
  SearchChapterLines(lines_, count_, search_, 1, hits);
  for (size_t i = 0; i < hits.size(); ++i) {
    if (hits[i].line == hit_line_ && hits[i].column == hit_column_) {
      hit_number_ = static_cast<int>(i) + 1;
      hit_total_ = static_cast<int>(hits.size());
    }
  }
}

void Browser::DrawHitCount(uint8_t attr) {
  if (hit_total_ == 0 || (values_.allow_print && bar_mode_ != 1)) return;
  // On the first bar, where the Find window stood: after the position, over the scrolling keys
  // up to the last blank before column 41, so that no word of the bar is cut.
  const std::string bar = InfoBarText(values_.allow_print, bar_mode_);
  const int end = static_cast<int>(bar.rfind(' ', 39)) + 1;
  // At "1/100" the count starts in column 12. Without printing the bar's last blank is in column
  // 34, so " hit 3 of 12" is padded to 23 characters. A count that does not fit is left out, not
  // cut.
  const int col =
      7 + static_cast<int>((std::to_string(top_) + "/" + std::to_string(count_)).size());
  const std::string count =
      " hit " + std::to_string(hit_number_) + " of " + std::to_string(hit_total_);
  if (end - col + 1 >= static_cast<int>(count.size()))
    FastWrite(col, kInfoBarRow, attr, toolkit::PadRight(count, static_cast<size_t>(end - col + 1)));
}

void Browser::DrawInfoBar() {
  uint8_t attr = MakeAttr(values_.bar_fg, values_.bar_bg);
  FastWrite(1, kInfoBarRow, attr, InfoBarText(values_.allow_print, bar_mode_));
  std::string pos = std::to_string(top_) + "/" + std::to_string(count_);
  // Goes over the gap after "Top=", so the bar's text must be drawn first. Twelve characters end
  // at column 18 at the latest.
  FastWrite(7, kInfoBarRow, attr, pos.substr(0, 12));
  DrawHitCount(attr);
}

void Browser::Redraw() {
  // Must come first: the keys may leave top_ outside the chapter, and the line numbers below are
  // taken from it.
  Clamp();
  int bottom = top_ + page_ - 1;
  if (top_ != previous_top_ || redraw_) {
    marking_ = hit_column_ != 0 && !search_.empty();
    CountHits();
    // DrawChapterLine appends to the list, so without this the words of the former page would
    // remain.
    buttons_.clear();
    // A full page overwrites all 24 rows; a shorter chapter leaves rows below it that nothing else
    // would blank.
    if (count_ < kPageRows) {
      toolkit::SetTextColors(values_.text_fg, values_.text_bg);
      toolkit::ClearScreen();
    }
    for (int k = top_; k <= bottom; ++k) DrawChapterLine(k);
  }
  DrawInfoBar();
  // The hit is dropped once painted, but its count is kept: the marks stay on the screen until the
  // next repaint, and the bar is redrawn after each key.
  hit_column_ = 0;
  marking_ = false;
  redraw_ = false;
  previous_top_ = top_;
}

// Stops at the first match of a line, from search_line_ down, and does not wrap round to the top.
// When nothing is found, top_ stays where it was.
void Browser::FindNext() {
  if (search_.empty()) return;
  std::string want = platform::UpperAscii(search_);
  for (int k = std::max(search_line_, 1); k <= count_; ++k) {
    std::string line = Line(k);
    size_t at = platform::UpperAscii(line).find(want);
    if (at == std::string::npos) continue;
    hit_column_ = static_cast<int>(at) + 1;
    hit_text_ = line.substr(at, search_.size());
    hit_line_ = k;
    top_ = search_line_ = k;
    hit_column_ -= CountBackquotes(line, hit_column_);
    return;
  }
}

void Browser::FindText() {
  // The line as typed, blanks at either end kept: "e " finds an e that ends a word.
  search_ = AskOnBar(40, "Find : ", MakeAttr(values_.bar_fg, values_.bar_bg)).Typed();
  // Find begins at the chapter's first line, wherever the screen stands. An empty answer also
  // replaces the former text, so N then asks again.
  search_line_ = 1;
  FindNext();
  redraw_ = true;
}

void Browser::GotoLine() {
  shell::LineInputResult in = AskOnBar(12, "Line # ", MakeAttr(values_.bar_fg, values_.bar_bg));
  const std::string answer = toolkit::StripChar(in.Typed(), ' ', false, true);
  size_t i = 0;
  if (!answer.empty() && (answer[0] == '-' || answer[0] == '+')) i = 1;
  // A number with more digits than the field holds is as bad as letters: its first five are
  // another number.
  bool valid = i < answer.size() && !in.overflowed;
  for (size_t j = i; j < answer.size(); ++j) valid = valid && platform::IsDigit(answer[j]);
  // The five-column field keeps the number within stoi's range. A sign is allowed: "-5" gives a
  // top below 1, which Redraw turns into 1, while a sign alone is refused above.
  if (valid) top_ = std::stoi(answer);
  redraw_ = true;
}

void Browser::ShowReaderHelp() {
  static constexpr const char* kLines[10] = {
      "Quit              -   Q",
      "Scroll            -   \x18\x19 PgUp PgDn Home End",
      "HyperText         -   H      [if visible]",
      "Goto Line#        -   G",
      "Find              -   F",
      "Find Next         -   N",
      "Print Screen      -   P      [if enabled]",
      "Print All         -   Alt-P  [if enabled]",
      "Print to Disk     -   Alt-D  [if enabled]",
      "More Information  -   M",
  };
  toolkit::MakeWindow(17, 7, 63, 18, values_.help_fg, values_.help_bg, 2);
  for (int i = 0; i < 10; ++i)
    toolkit::WriteAt(19, 8 + i, values_.help_fg, values_.help_bg, kLines[i]);
  shell::WaitKey();
  toolkit::RemoveWindow();
}

bool Browser::HandleKey(int key) {
  switch (key) {
    case keys::kUp:
    case keys::kMouseUp: --top_; break;
    case keys::kDown:
    case keys::kMouseDown: ++top_; break;
    case keys::kPgUp: top_ = std::max(1, top_ - page_); break;
    case keys::kPgDn: top_ += page_; break;
    case keys::kHome: top_ = 1; break;
    case keys::kEnd: top_ = count_ - page_ + 1; break;
    case 'F':
    case 'f': FindText(); break;
    case 'N':
    case 'n':
      if (search_.empty()) {
        FindText();
      } else {
        // Steps past the line of the last hit, which would otherwise be found again.
        ++search_line_;
        FindNext();
      }
      redraw_ = true;
      break;
    case 'G':
    case 'g': GotoLine(); break;
    case 'H':
    case 'h':
      if (hypertext_offset_ != 0 && !buttons_.empty() && hooks_.hypertext) {
        toolkit::SaveScreen(12);
        hooks_.hypertext(buttons_);
        toolkit::RestoreScreen(12);
      }
      break;
    case 'P':
    case 'p':
      if (values_.allow_print && hooks_.print_screen) hooks_.print_screen(top_, top_ + page_ - 1);
      break;
    case keys::kAltP:
      if (values_.allow_print && hooks_.print_all) hooks_.print_all();
      break;
    case keys::kAltD:
      if (values_.allow_print && hooks_.print_to_disk) hooks_.print_to_disk();
      break;
    case 'M':
    // Needs no redraw_, as Redraw draws the bar each time. Without printing the mode stays 1.
    case 'm': bar_mode_ = values_.allow_print ? (bar_mode_ == 1 ? 2 : 1) : 1; break;
    case keys::kF1: ShowReaderHelp(); break;
    // A chosen hit leaves the chapter, so the answer is turned round: false ends Run's loop.
    case '/': return !SearchBook();
    case 'Q':
    case 'q':
    case keys::kEscape:
    case keys::kMouseRightButton: return false;
    default: return PagerKey(key);
  }
  return true;
}

bool Browser::PagerKey(int key) {
  switch (key) {
    case ' ': top_ += page_; break;
    case 'B':
    case 'b': top_ = std::max(1, top_ - page_); break;
    case 'J':
    case 'j': ++top_; break;
    case 'K':
    case 'k': --top_; break;
    case keys::kWheelUp: top_ -= kWheelLines; break;
    case keys::kWheelDown: top_ += kWheelLines; break;
    case ']':
    case '[':
      if (hooks_.turn_chapter && hooks_.turn_chapter(key == ']' ? 1 : -1)) {
        // Set only when the hook agrees, so turn() stays 0 for the other ways out.
        turn_ = key == ']' ? 1 : -1;
        return false;
      }
      break;
    default: break;
  }
  return true;
}

bool Browser::SearchBook() {
  if (!hooks_.search_book) return false;
  toolkit::SaveScreen(12);
  // With a hit chosen the saved screen is not put back, because the browser is leaving this
  // chapter.
  if (hooks_.search_book(MakeAttr(values_.bar_fg, values_.bar_bg))) return true;
  toolkit::RestoreScreen(12);
  return false;
}

// Only stores the values, since Run resets top_ first; call it before Run. A line of 0 means no
// hit.
void Browser::StartAtHit(int line, int column, const std::string& text) {
  start_line_ = line;
  start_column_ = column;
  start_text_ = text;
}

void Browser::Run() {
  bar_mode_ = 1;
  top_ = 1;
  // No clamped top is 0, so the first Redraw is sure to paint the text.
  previous_top_ = 0;
  if (start_line_ > 0) {
    // The hit as Find shows one: its line on top, its characters as the screen has them.
    search_ = start_text_;
    top_ = search_line_ = hit_line_ = start_line_;
    hit_column_ = start_column_;
    const std::string shown = VisibleText(Line(start_line_));
    const size_t at = static_cast<size_t>(std::max(start_column_, 1) - 1);
    // substr throws when it starts beyond the end, hence the test for a column past the visible
    // text.
    hit_text_ = at < shown.size() ? shown.substr(at, search_.size()) : "";
  } else if (stored_top_ > 1 && hooks_.ask_resume) {
    top_ = hooks_.ask_resume(stored_top_);
  }
  toolkit::HideCursor();
  toolkit::ClearScreen();
  toolkit::SetTextColors(values_.text_fg, values_.text_bg);
  toolkit::ClearScreen();
  DrawInfoBar();
  const bool keeps_bookmark = values_.bookmark_enabled && hooks_.save_bookmark != nullptr;
  try {
    for (;;) {
      Redraw();
      if (!HandleKey(toolkit::GetKey())) break;
    }
  } catch (const platform::BreakPressed& e) {
    // Ended from outside (SIGTERM, or the terminal closed below): the place is kept as on a
    // normal way out. A break typed at the keyboard ends the book as an error does.
    if (keeps_bookmark && e.by_signal) hooks_.save_bookmark(top_, true);
    throw;
  } catch (const platform::TerminalLost&) {
    if (keeps_bookmark) hooks_.save_bookmark(top_, true);
    throw;
  }
  // The keys that leave do not move top_, so this is the top line last shown, also when turning to
  // another chapter.
  if (keeps_bookmark) hooks_.save_bookmark(top_, false);
}

int BrowseChapter(const book::ChapterLines& lines, int line_count, const WorkingValues& values,
                  uint32_t hypertext_offset, BrowserHooks hooks, int stored_top) {
  Browser b(lines, line_count, values, hypertext_offset, std::move(hooks), stored_top);
  b.Run();
  return b.turn();
}

}  // namespace tw::reader
