#include "reader/reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "book/names.h"
#include "book/self_check_trailer.h"
#include "platform/console_font.h"
#include "platform/files.h"
#include "platform/pc.h"
#include "reader/book_search.h"
#include "reader/bookmark_file.h"
#include "reader/hypertext_command.h"
#include "reader/plain_reader.h"
#include "reader/printing.h"
#include "reader/search_list.h"
#include "shell/exit_handler.h"
#include "shell/launcher.h"
#include "shell/prompts.h"
#include "shell/self_check.h"
#include "toolkit/cursor.h"
#include "toolkit/pages.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"

namespace tw::reader {

using namespace platform::colours;

namespace {
using book::BookSettings;
using book::ChapterEntry;
using toolkit::WriteAt;

constexpr uint8_t kStartAttr = kLightGrayOnBlack;
constexpr int kMenuPage = 11;         // the page that keeps the screen under the chapter menu
constexpr int kInstructionsRow = 25;  // the title screen's line of keys
constexpr int kDefaultMenuRow = 8;    // the chapter menu's top row when the book gives 0

class Reader {
 public:
  explicit Reader(const ReaderOptions& options) : options_(options) {}
  int Run();

 private:
  void LoadBookFont();
  // Opens chapter number, at a hit of the book's search when one is given; returns the step to
  // another chapter the browser was left for (] and [), else 0.
  int ShowChapter(int number, const WorkingValues& values, const BookHit* hit);
  // Opens chapter number and those that ] and [, or a hit chosen in a search of the book, go on
  // to; returns the last one opened.
  int ReadChapters(int number, bool help_from_entry);
  // The whole-book search; true when a hit was chosen, which is then the chapter to go to.
  bool SearchTheBook(uint8_t prompt_attr);
  void ChapterMenu();
  // The chapter's bookmark, when it lies within the chapter's lines (0 otherwise).
  int StoredTop(int number, int line_count) const;
  BrowserHooks HooksFor(int number, const WorkingValues& values, int line_count);
  void LoadBookmarks();
  // Stores the chapter's top line; a quiet store (the program is ending by a signal) tells
  // nothing when it fails.
  void SaveBookmark(int number, int top, bool quiet);

  const ReaderOptions& options_;
  book::BookIndex index_;
  BookmarkTable bookmarks_;
  // A store that fails is told once a run.
  bool bookmark_failure_told_ = false;
  platform::ConsoleFont font_;
  std::unique_ptr<book::ChapterLines> lines_;
  toolkit::PickState menu_state_;
  // How the chapter menu's list looked, for the hypertext choice list; none before the menu.
  std::optional<toolkit::PickListSettings> menu_list_;
  std::unique_ptr<BookChapters> chapters_;  // the book's text, for its search
  BookSearchState search_;
  std::optional<BookHit> search_hit_;  // the hit chosen, to open next
};

// The menu form offers columns 0 to 70 and rows 0 to 20. A settings block that holds more
// (damaged, or written by another tool) puts the menu at the last row, and as far right as
// column 70 and the screen's edge allow, so that it is seen where Enter chooses from it.
constexpr int kMaxMenuColumn = 70, kMaxMenuRow = 20;

int MenuLeft(int column, int box_width) {
  if (column <= kMaxMenuColumn) return column;
  return std::clamp(80 - box_width + 1, 1, kMaxMenuColumn);
}
}  // namespace

bool IsRunnableCommand(std::string_view command) {
  if (command.find_first_not_of(' ') == std::string_view::npos) return false;
  for (char c : command) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F || b == 0xFF) return false;
  }
  return true;
}

WorkingValues ValuesOf(const ChapterEntry& e, const BookSettings& settings, bool help_from_entry) {
  WorkingValues v;
  v.allow_print = e.allow_print == 1;
  v.bookmark_enabled = e.book_mark_enabled == 1;
  v.text_fg = e.text_foreground & 0x0F;
  v.text_bg = e.text_background & 0x07;
  v.bold = e.text_bold_color & 0x0F;
  v.hyper_fg = e.hyper_text_foreground & 0x0F;
  v.hyper_bg = e.hyper_text_background & 0x07;
  v.bar_fg = e.info_bar_foreground & 0x0F;
  v.bar_bg = e.info_bar_background & 0x07;
  v.help_fg = help_from_entry ? v.bar_fg : settings.help_foreground & 0x0F;
  v.help_bg = help_from_entry ? v.bar_bg : settings.help_background & 0x07;
  return v;
}

void DrawBookTitleScreen(const BookSettings& s) {
  int sfg = s.screen_foreground & 0x0F, sbg = s.screen_background & 0x07;
  toolkit::SetTextColors(sfg, sbg);
  toolkit::ClearScreen();
  toolkit::FillBox(1, 1, 80, 25, s.screen_fill_char, sfg, sbg);
  const std::string* titles[3] = {&s.title_line1, &s.title_line2, &s.title_line3};
  int n = 0, w = 0;
  for (int i = 0; i < 3; ++i) {
    if (!titles[i]->empty()) {
      n = i + 1;
      w = std::max(w, static_cast<int>(titles[i]->size()));
    }
  }
  if (n > 0) {
    // Each title line centred in a field of `centred` characters, or a space, the line aligned
    // in `aligned` characters and a space.
    auto prepare = [&](int centred, int aligned) {
      const size_t width = static_cast<size_t>(aligned);
      std::vector<std::string> out;
      for (int i = 0; i < n; ++i) {
        const std::string& t = *titles[i];
        if (s.title_justify == 1) {
          out.push_back(" " + toolkit::PadRight(t, width) + " ");
        } else if (s.title_justify == 2) {
          std::string padded =
              t.size() >= width ? t.substr(0, width) : std::string(width - t.size(), ' ') + t;
          out.push_back(" " + padded + " ");
        } else {
          out.push_back(toolkit::CenterText(t, static_cast<size_t>(centred)));
        }
      }
      return out;
    };
    std::vector<std::string> lines = prepare(w + 2, w);
    int type = s.title_box_type;
    int just = s.title_box_justify;
    int bfg = s.title_border_foreground & 0x0F, bbg = s.title_border_background & 0x07;
    int x = 1;
    if (type <= 4) {
      int x2;
      switch (just) {
        case 1: x = 2; break;
        case 2: x = 80 - (w + 4); break;
        case 3: x = 1; break;
        default: x = (80 - (w + 4)) / 2; break;
      }
      x2 = x + w + 3;
      if (just == 3) {
        x2 = 80;
        lines = prepare(78, 76);
      }
      toolkit::ClearBox(x, 1, x2, n + 2, bfg, bbg);
      toolkit::DrawBox(x, 1, x2, n + 2, bfg, bbg, type);
    } else {
      int style = type - 5;
      switch (just) {
        case 1: x = 2; break;
        case 2: x = 80 - (w + 5); break;
        case 3: x = 1; break;
        default: x = (80 - (w + 3)) / 2; break;
      }
      if (just == 3) {
        lines = prepare(74, 74);
        w = 74;
      }
      int x2 = just == 3 ? 78 : x + w + 3;
      toolkit::ClearBox(x, 1, x2, n + 2, bfg, bbg);
      toolkit::DrawBox(x, 1, x2, n + 2, bfg, bbg, style);
      int shadow = s.title_shadow_color & 0x0F;
      toolkit::FillBox(x + w + 4, 2, x + w + 4, n + 2, 219, shadow, sbg);
      toolkit::FillBox(x + 1, n + 3, x + w + 4, n + 3, 219, shadow, sbg);
    }
    for (int i = 0; i < n; ++i) {
      WriteAt(x + 1, i + 2, s.title_foreground & 0x0F, s.title_background & 0x07,
              lines[static_cast<size_t>(i)]);
    }
  }
  toolkit::WriteBetween(1, 80, kInstructionsRow, s.instructions_foreground & 0x0F,
                        s.instructions_background & 0x07,
                        " \x18\x19 to scroll.  Enter to Choose.  Esc to Quit. ");
}

namespace {

int Reader::StoredTop(int number, int line_count) const {
  int top = bookmarks_.Get(number);
  // A bookmark beyond the chapter is no bookmark of this book's: it is not offered.
  return top >= 0 && top <= line_count ? top : 0;
}

BrowserHooks Reader::HooksFor(int number, const WorkingValues& values, int line_count) {
  const book::ChapterLines& lines = *lines_;
  BrowserHooks hooks;
  hooks.print_screen = [&lines](int first, int last) { PrintScreen(lines, first, last); };
  hooks.print_all = [&lines, line_count] { PrintAll(lines, line_count); };
  uint8_t bar_attr = platform::MakeAttr(values.bar_fg, values.bar_bg);
  hooks.print_to_disk = [&lines, line_count, bar_attr] {
    PrintToDisk(lines, line_count, bar_attr);
  };
  hooks.ask_resume = AskResume;
  hooks.hypertext = [this](const std::vector<std::string>& buttons) {
    uint64_t size = platform::File(options_.self_path, platform::File::Mode::kRead).Size();
    uint64_t end = size - book::kSelfCheckTrailerSize;  // the index check made sure it is there
    HypertextSource source{options_.self_path, index_.hypertext_offset,
                           end - index_.hypertext_offset};
    HypertextCommand(source, buttons, menu_list_.value_or(toolkit::PickListSettings{}),
                     [this] { font_.Reinstall(); });
  };
  hooks.save_bookmark = [this, number](int top, bool quiet) { SaveBookmark(number, top, quiet); };
  hooks.turn_chapter = [this, number](int step) {
    return number + step >= 1 && number + step <= index_.chapter_count;
  };
  hooks.search_book = [this](uint8_t prompt_attr) { return SearchTheBook(prompt_attr); };
  return hooks;
}

void Reader::LoadBookmarks() {
  const std::string name = BookmarkFileName(options_.self_path);
  const std::string state = BookmarkStateDirectory();
  try {
    bookmarks_ =
        ReadBookmarkFile(BookmarkFileToRead(name, state.empty() ? "" : state + "/" + name));
  } catch (const platform::RunError&) {
    // The book is read without its bookmarks; a store re-reads the file and leaves it alone
    // while it stays unreadable.
  }
}

// The current directory's file first; where that directory takes no file, the state
// directory's. The file there is read again under a lock and only this chapter's entry
// changes, so copies of the book reading side by side keep each other's bookmarks.
void Reader::SaveBookmark(int number, int top, bool quiet) {
  bookmarks_.Set(number, top);
  std::string name = BookmarkFileName(options_.self_path);
  try {
    StoreBookmark(name, number, top);
    return;
  } catch (const BookmarkDirectoryUnusable&) {
    if (const std::string state = BookmarkStateDirectory(); !state.empty()) {
      name = state + "/" + name;
      try {
        MakeStateDirectory(state);
        StoreBookmark(name, number, top);
        return;
      } catch (const platform::RunError&) {
        // Told below, naming the state directory's file.
      }
    }
  } catch (const platform::RunError&) {
    // The old file is as it was (the new one replaces it only once complete); reading goes on.
  }
  if (quiet || bookmark_failure_told_) return;
  bookmark_failure_told_ = true;
  shell::ShowMessage(book::MessageWithName("Bookmarks cannot be saved in ", name, "."));
}

void Reader::LoadBookFont() {
  if (!platform::ConsoleFont::Supported()) return;
  std::array<uint8_t, 4096> glyphs{};
  platform::File f(options_.self_path, platform::File::Mode::kRead);
  f.Seek(index_.font_offset);
  f.Read(glyphs.data(), glyphs.size());
  font_.Load(glyphs);
}

bool Reader::SearchTheBook(uint8_t prompt_attr) {
  if (!chapters_) chapters_ = std::make_unique<BookChapters>(options_.self_path, index_);
  search_hit_ = SearchBookScreen(*chapters_, search_,
                                 menu_list_.value_or(toolkit::PickListSettings{}), prompt_attr);
  return search_hit_.has_value();
}

int Reader::ShowChapter(int number, const WorkingValues& values, const BookHit* hit) {
  const ChapterEntry& e = index_.entries[static_cast<size_t>(number - 1)];
  std::vector<uint8_t> packed(e.packed_length);
  {
    platform::File f(options_.self_path, platform::File::Mode::kRead);
    f.Seek(e.data_offset);
    f.Read(packed.data(), packed.size());
  }
  lines_->Clear();
  int count = book::DecodeChapter(packed, e.frequency_table, *lines_);
  std::string_view first = count > 0 ? lines_->line[0].view() : std::string_view{};
  if (!first.empty() && first[0] == '#') {
    std::string command(first.size() > 2 ? first.substr(2, 70) : std::string_view{});
    shell::SwappingLaunch(command);
    font_.Reinstall();
    return 0;
  }
  Browser browser(*lines_, count, values, index_.hypertext_offset, HooksFor(number, values, count),
                  StoredTop(number, count));
  if (hit) browser.StartAtHit(hit->line, hit->column, search_.text);
  browser.Run();
  return browser.turn();
}

int Reader::ReadChapters(int number, bool help_from_entry) {
  for (;;) {
    std::optional<BookHit> hit;
    if (search_hit_) {
      hit = search_hit_;
      search_hit_.reset();
      number = hit->chapter;
    }
    const ChapterEntry& e = index_.entries[static_cast<size_t>(number - 1)];
    const int step =
        ShowChapter(number, ValuesOf(e, index_.settings, help_from_entry), hit ? &*hit : nullptr);
    if (search_hit_) continue;  // a hit chosen in that chapter's search is opened next
    if (step == 0) return number;
    number += step;
  }
}

void Reader::ChapterMenu() {
  const BookSettings& s = index_.settings;
  DrawBookTitleScreen(s);
  toolkit::HideCursor();
  std::vector<std::string> items;
  items.reserve(index_.entries.size());
  int w = 0;
  for (const auto& e : index_.entries) {
    items.push_back(e.menu_pick);
    w = std::max(w, static_cast<int>(e.menu_pick.size()));
  }
  w += 1;
  toolkit::PickListSettings list;
  list.left = MenuLeft(s.menu_column, w + 6);  // the pick list's box is 6 wider than its items
  list.top = s.menu_row == 0 ? kDefaultMenuRow : std::min<int>(s.menu_row, kMaxMenuRow);
  list.visible_rows = 10;
  list.box_style = s.menu_box_type;
  list.border_fg = s.menu_border_foreground & 0x0F;
  list.border_bg = s.menu_border_background & 0x07;
  list.item_fg = s.menu_normal_foreground & 0x0F;
  list.item_bg = s.menu_normal_background & 0x07;
  list.hilite_fg = s.menu_hilite_foreground & 0x0F;
  list.hilite_bg = s.menu_hilite_background & 0x07;
  list.hot_fg = s.menu_hot_key_color & 0x0F;
  list.markers = true;
  list.wrap = toolkit::PickWrap::kWhenAllVisible;
  list.letters = toolkit::PickLetters::kHotLetter;
  list.keep_on_screen = true;
  list.pager_keys = true;
  menu_state_ = toolkit::PickState{};
  menu_list_ = list;
  list.end_keys = {'/'};  // the whole-book search
  toolkit::SaveScreen(kMenuPage);
  for (;;) {
    toolkit::RestoreScreen(kMenuPage);
    toolkit::HideCursor();
    toolkit::PickResult r = toolkit::PickList(items, w, list, menu_state_);
    if (r.key == '/') {
      if (SearchTheBook(platform::MakeAttr(s.instructions_foreground, s.instructions_background)))
        ReadChapters(search_hit_->chapter, false);
      continue;
    }
    if (!r.chosen) break;
    toolkit::SaveScreen(kMenuPage);
    // The menu comes back lit on the chapter last read (] and [ may have gone on from it).
    menu_state_.highlight = ReadChapters(r.index, false);
  }
}

int Reader::Run() {
  // Ctrl-Z stops the reader for the shell, as it stops a pager.
  platform::ThePc().set_ctrl_z_stops(true);
  toolkit::HideCursor();
  shell::SelfCheck(options_.self_path, true);
  try {
    lines_ = std::make_unique<book::ChapterLines>();
  } catch (const std::bad_alloc&) {
    shell::ShowMessage("Insufficient Memory to Execute");
    toolkit::ShowCursor();
    toolkit::ClearScreen();
    return 0;
  }
  LoadBookmarks();
  book::BookIndexResult loaded = book::LoadBookIndex(options_.self_path, options_.reader_length);
  if (!loaded.ok()) {
    // A damaged book is refused before anything of it is used.
    shell::ShowMessage(loaded.error.substr(0, 80));
    throw shell::ProgramEnd{0, true, 1};
  }
  index_ = std::move(loaded.index);
  if (IsRunnableCommand(index_.settings.opening_command) && !options_.parameter) {
    shell::SwappingLaunch(index_.settings.opening_command);
  }
  if (index_.font_offset != 0) LoadBookFont();
  const int number =
      options_.parameter ? ChapterNumberOf(*options_.parameter, index_.chapter_count) : 0;
  if (index_.chapter_count < 2) {
    ReadChapters(1, true);
  } else if (number > 0) {
    ReadChapters(number, true);
  } else {
    ChapterMenu();
  }
  font_.Restore();
  if (IsRunnableCommand(index_.settings.closing_command))
    shell::SwappingLaunch(index_.settings.closing_command);
  toolkit::SetTextAttr(kStartAttr);
  toolkit::ClearScreen();
  toolkit::ShowCursor();
  return 0;
}
}  // namespace

int RunReader(const ReaderOptions& options) {
  Reader reader(options);
  return reader.Run();
}

}  // namespace tw::reader
