// Builds the kit's information book at build time, with the assembled reader at its head:
//   make_info_book [--bookmarks] READER OUTPUT TITLE CHAPTER...
// Each chapter's menu line is the first line of its text file, taken as the writer reads the
// chapter. With --bookmarks every chapter keeps a bookmark (the kit's own book keeps none).
#include <cstdio>
#include <string>

#include "compiler/book_writer.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  const bool bookmarks = argc > 1 && std::string(argv[1]) == "--bookmarks";
  if (bookmarks) {
    --argc;
    ++argv;
  }
  if (argc < 5) {
    std::fprintf(stderr, "usage: make_info_book [--bookmarks] READER OUTPUT TITLE CHAPTER...\n");
    return 2;
  }
  try {
    tw::compiler::BookRequest req;
    req.output_name = argv[2];
    req.menu_picks_from_first_lines = true;
    for (int i = 4; i < argc; ++i) {
      tw::book::ChapterEntry e;
      e.allow_print = 1;
      e.book_mark_enabled = bookmarks ? 1 : 0;
      e.text_foreground = 15;
      e.text_background = 1;
      e.text_bold_color = 14;
      e.hyper_text_foreground = 0;
      e.hyper_text_background = 3;
      e.info_bar_foreground = 0;
      e.info_bar_background = 7;
      req.chapter_files.push_back(argv[i]);
      req.chapter_entries.push_back(e);
    }
    auto& s = req.settings;
    s.title_line1 = argv[3];
    s.title_line2 = "Information";
    s.title_box_type = 7;
    s.title_border_foreground = 15;
    s.title_border_background = 4;
    s.title_foreground = 15;
    s.title_background = 4;
    s.title_shadow_color = 0;
    s.screen_foreground = 1;
    s.screen_background = 0;
    s.screen_fill_char = 178;
    s.instructions_foreground = 14;
    s.instructions_background = 4;
    s.help_foreground = 0;
    s.help_background = 7;
    s.menu_box_type = 2;
    s.menu_border_foreground = 1;
    s.menu_border_background = 3;
    s.menu_normal_foreground = 0;
    s.menu_normal_background = 3;
    s.menu_hilite_foreground = 15;
    s.menu_hilite_background = 4;
    s.menu_hot_key_color = 15;
    std::string reader = argv[1];
    uint64_t size = tw::platform::FileSizeOf(reader);
    tw::compiler::CompileBook(req, tw::compiler::ReaderSource{reader, 0, size});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_info_book: %s\n", e.what());
    return 1;
  }
  return 0;
}
