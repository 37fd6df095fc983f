// Builds a book from chapter files with the real reader program at its head, for end-to-end
// tests: make_book READER OUTPUT CHAPTER...  (two or more chapters get a plain menu screen).
#include <cstdio>
#include <string>

#include "compiler/book_writer.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_book READER OUTPUT CHAPTER...\n");
    return 2;
  }
  try {
    tw::compiler::BookRequest req;
    req.output_name = argv[2];
    for (int i = 3; i < argc; ++i) {
      req.chapter_files.push_back(argv[i]);
      tw::compiler::ChapterEntry e;
      e.menu_pick = "Chapter " + std::to_string(i - 2);
      e.allow_print = 1;
      e.text_foreground = 14;
      e.text_background = 1;
      e.text_bold_color = 15;
      e.info_bar_background = 7;
      e.hyper_text_background = 7;
      req.chapter_entries.push_back(e);
    }
    auto& s = req.settings;
    s.title_line1 = "Test Book";
    s.screen_foreground = 7;
    s.screen_background = 1;
    s.screen_fill_char = 177;
    s.title_box_type = 2;
    s.title_border_foreground = 15;
    s.title_foreground = 14;
    s.instructions_background = 7;
    s.menu_box_type = 2;
    s.menu_border_foreground = 15;
    s.menu_normal_background = 3;
    s.menu_hilite_foreground = 15;
    s.menu_hilite_background = 4;
    s.menu_hot_key_color = 15;
    std::string reader = argv[1];
    uint64_t size = tw::platform::ReadWholeFile(reader).size();
    tw::compiler::CompileBook(req, tw::compiler::ReaderSource{reader, 0, size});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_book: %s\n", e.what());
    return 1;
  }
  return 0;
}
