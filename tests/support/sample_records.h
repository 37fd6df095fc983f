#pragma once
// Sample records of the book's format for tests, built field by field here once: chapter
// entries and book settings. A test names the values it is about and takes the rest from here.
#include <cstdint>
#include <string>
#include <utility>

#include "book/book_format.h"

namespace tw::testing {

// A chapter's colours as its entry keeps them, in the order of the numbers on a file list line
// and of the bytes in the entry: the text's foreground, background and bold colour, the
// hypertext's foreground and background, the information bar's foreground and background.
struct ChapterColours {
  uint8_t text_foreground = 0;
  uint8_t text_background = 0;
  uint8_t text_bold_color = 0;
  uint8_t hyper_text_foreground = 0;
  uint8_t hyper_text_background = 0;
  uint8_t info_bar_foreground = 0;
  uint8_t info_bar_background = 0;
};

// A chapter entry as a compile hands it to the writer: its menu line, its print and bookmark
// switches and its colours; the packed chapter's codec table, offset and length left at zero
// for the writer to fill in.
inline book::ChapterEntry SampleChapterEntry(std::string menu_pick, uint8_t allow_print,
                                             uint8_t book_mark_enabled,
                                             const ChapterColours& colours) {
  book::ChapterEntry e;
  e.menu_pick = std::move(menu_pick);
  e.allow_print = allow_print;
  e.book_mark_enabled = book_mark_enabled;
  e.text_foreground = colours.text_foreground;
  e.text_background = colours.text_background;
  e.text_bold_color = colours.text_bold_color;
  e.hyper_text_foreground = colours.hyper_text_foreground;
  e.hyper_text_background = colours.hyper_text_background;
  e.info_bar_foreground = colours.info_bar_foreground;
  e.info_bar_background = colours.info_bar_background;
  return e;
}

// The settings of a book of several chapters with every colour of its title screen and menu
// set: "The Lighthouse Keeper's Almanac" in yellow on blue in a double box with a bright white
// border, the screen light grey on blue filled with character 176 and its instructions black
// on light grey, the menu in a double box, its items black on cyan, the highlight bright white
// on red and the hot keys bright white. Title lines 2 and 3, the places, the justification,
// the shadow, the help colours and the two commands are zero or empty.
inline book::BookSettings SampleBookSettings() {
  book::BookSettings s;
  s.title_line1 = "The Lighthouse Keeper's Almanac";
  s.screen_foreground = 7;
  s.screen_background = 1;
  s.screen_fill_char = 176;
  s.title_box_type = 2;
  s.title_border_foreground = 15;
  s.title_border_background = 1;
  s.title_foreground = 14;
  s.title_background = 1;
  s.instructions_foreground = 0;
  s.instructions_background = 7;
  s.menu_box_type = 2;
  s.menu_border_foreground = 15;
  s.menu_border_background = 1;
  s.menu_normal_foreground = 0;
  s.menu_normal_background = 3;
  s.menu_hilite_foreground = 15;
  s.menu_hilite_background = 4;
  s.menu_hot_key_color = 15;
  return s;
}

}  // namespace tw::testing
