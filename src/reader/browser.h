#pragma once
// The chapter browser: 24 rows of chapter text and an information bar on row 25. Backquotes
// switch bold on and off, a word between two bars is a hypertext button, and a line holding a
// tilde is drawn as it stands (less the tilde).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "book/codec.h"
#include "platform/colours.h"

namespace tw::reader {

using namespace platform::colours;

// The colours and rights of the chapter being read, taken from its entry.
struct WorkingValues {
  int text_fg = kYellow, text_bg = kBlue, bold = kWhite;
  int hyper_fg = kBlack, hyper_bg = kLightGray;
  int bar_fg = kBlack, bar_bg = kLightGray;
  int help_fg = kBlack, help_bg = kLightGray;
  bool allow_print = false;
  bool bookmark_enabled = false;
};

// What the browser calls for the keys whose work lives elsewhere (hypertext, printing,
// bookmarks). An empty function means the key does nothing yet.
struct BrowserHooks {
  std::function<void(const std::vector<std::string>& buttons)> hypertext;
  std::function<void(int top, int bottom)> print_screen;
  std::function<void()> print_all;
  std::function<void()> print_to_disk;
  // Asked on entry with the stored top line (when above 1); returns the top to start at.
  std::function<int(int stored_top)> ask_resume;
  // Told the top line on leaving, when the chapter keeps a bookmark; quietly when the program
  // is being ended by a signal (SIGTERM, SIGHUP: no message can be waited on, or shown).
  std::function<void(int top, bool quietly)> save_bookmark;
  // Asked for ] (step 1) and [ (step -1): true when the book has a chapter that way, which
  // the browser then leaves for (BrowseChapter returns the step).
  std::function<bool(int step)> turn_chapter;
  // The whole-book search of the / key, asked on the information bar in its colours; true
  // when a hit was chosen, for which the browser leaves the chapter.
  std::function<bool(uint8_t bar_attr)> search_book;
};

class Browser {
 public:
  Browser(const book::ChapterLines& lines, int line_count, const WorkingValues& values,
          uint32_t hypertext_offset, BrowserHooks hooks = {}, int stored_top = 0);

  // Runs until the reader leaves the chapter.
  void Run();

  // The pieces, public for tests.
  void DrawChapterLine(int k);
  void DrawInfoBar();
  void FindText();
  void FindNext();
  void GotoLine();
  void ShowReaderHelp();
  void Redraw();
  // Handles one key; false when the key leaves the chapter.
  bool HandleKey(int key);
  // The keys of a pager that the table above leaves free; false when the key leaves.
  bool PagerKey(int key);
  // After Run: 1 or -1 when the reader left for the next or previous chapter, else 0.
  int turn() const { return turn_; }
  // Makes Run start with the hit of a search of the book on show: its line on top, the hit at
  // its screen column, text the search text for N.
  void StartAtHit(int line, int column, const std::string& text);

  int top() const { return top_; }
  void set_top(int t) { top_ = t; }
  void Clamp();
  int page() const { return page_; }
  int bar_mode() const { return bar_mode_; }
  const std::vector<std::string>& buttons() const { return buttons_; }
  const std::string& search_text() const { return search_; }
  // While a hit is on show: which occurrence of the search text in the chapter it is, and how
  // many there are (both 0 otherwise).
  int hit_number() const { return hit_number_; }
  int hit_total() const { return hit_total_; }

 private:
  std::string Line(int k) const;  // line k (1-based) as stored
  // The attribute of bold words: the bold colour, or underlined on a display without colours
  // where the bold colour would look like the text's.
  uint8_t BoldAttr() const;
  // The marks of every hit on the screen and their count on the bar.
  void CountHits();
  void MarkOtherHits(int k, int row);
  void DrawHitCount(uint8_t attr);
  bool SearchBook();

  const book::ChapterLines& lines_;
  int count_;
  WorkingValues values_;
  uint32_t hypertext_offset_;
  BrowserHooks hooks_;
  int stored_top_;

  int page_ = 0;
  int top_ = 1;
  int previous_top_ = 0;
  bool redraw_ = false;
  int bar_mode_ = 1;
  std::string search_;
  int search_line_ = 1;
  int hit_column_ = 0;
  int hit_line_ = 0;
  std::string hit_text_;
  std::vector<std::string> buttons_;
  int turn_ = 0;
  bool marking_ = false;  // the screen shows a hit: the other occurrences are marked too
  int hit_number_ = 0, hit_total_ = 0;
  int start_line_ = 0, start_column_ = 0;  // a hit to start at (StartAtHit)
  std::string start_text_;
};

// Runs the browser over a chapter (the reader's entry point); returns Browser::turn().
int BrowseChapter(const book::ChapterLines& lines, int line_count, const WorkingValues& values,
                  uint32_t hypertext_offset, BrowserHooks hooks = {}, int stored_top = 0);

// The info bar's text for a mode; printing not allowed always has its one text.
std::string InfoBarText(bool allow_print, int mode);

// How the occurrences of a search text beside the current hit (yellow on red) are marked on
// text of a background: black on brown, or black on cyan where the text's background is one
// a monochrome display shows in reverse (red, magenta, brown, light grey), so that they stand
// out from the text and from the hit on 16, 8 and no colours alike.
uint8_t OtherHitAttr(int background);

}  // namespace tw::reader
