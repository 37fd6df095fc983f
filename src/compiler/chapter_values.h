#pragma once
// What a compile screen collects for one chapter: its text file, its menu line, the printing
// and bookmark answers and its colours, with the screens' defaults; and the entry made of them.
#include <cstdint>
#include <string>

#include "book/book_format.h"
#include "platform/colours.h"

namespace tw::compiler {

using namespace platform::colours;

struct ChapterValues {
  std::string file;
  std::string pick;
  std::string print = "Y";
  std::string bookmark = "N";
  uint8_t text_fg = kYellow, text_bg = kBlue, bold = kWhite, hyper_fg = kBlack,
          hyper_bg = kLightGray, info_fg = kBlack, info_bg = kLightGray;

  // The chapter's entry: "Y" allows printing and keeps bookmarks, any other answer does not.
  book::ChapterEntry Entry() const {
    book::ChapterEntry e;
    e.menu_pick = pick.substr(0, book::kMenuPickCapacity);
    e.allow_print = print == "Y" ? 1 : 0;
    e.book_mark_enabled = bookmark == "Y" ? 1 : 0;
    e.text_foreground = text_fg;
    e.text_background = text_bg;
    e.text_bold_color = bold;
    e.hyper_text_foreground = hyper_fg;
    e.hyper_text_background = hyper_bg;
    e.info_bar_foreground = info_fg;
    e.info_bar_background = info_bg;
    return e;
  }
};

}  // namespace tw::compiler
