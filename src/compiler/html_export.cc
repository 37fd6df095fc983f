/*
 * Turns a compiled book into one HTML page. ExportBookHtml reads the whole file, checks it, finds
 * where the reader ends and parses the book's index from there; PageWriter then builds the page. A
 * chapter is unpacked to lines, DrawLine turns a line into screen cells, and LineHtml joins
 * neighbouring cells of one look into markup. Writing the chapters also collects the hypertext
 * entries their buttons open, so the pop-ups and their style rule must come after them. Book text
 * stays CP437 until HtmlText escapes and converts it on its way into the markup.
 */
#include "compiler/html_export.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "book/book_format.h"
#include "book/codec.h"
#include "book/names.h"
#include "book/self_check_trailer.h"
#include "hypertext/hypertext_file.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace tw::compiler {

namespace {

// The PC's text colours as the CGA draws them.
constexpr const char* kPalette[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};

// The 80ch width of ".chapter pre" in kStyle has to agree with this.
constexpr size_t kScreenColumns = 80;
constexpr size_t kMaxButtonWidth = 30;  // bars further apart than this are no button
constexpr size_t kMaxCommand = 70;

// A background takes the low three bits, so a bright colour falls back to its dark form: 15
// becomes 7 and gives #aaaaaa, while 15 as a foreground gives #ffffff.
std::string Background(uint8_t colour) { return CssColour(colour & 0x07); }

std::string Colours(uint8_t fg, uint8_t bg) {
  return "color:" + CssColour(fg) + ";background:" + Background(bg);
}

// How a cell of a chapter line is drawn.
enum class Look : uint8_t { kText, kBold, kButton };
struct Cell {
  char ch;
  Look look;
};

// One chapter line as the reader draws it: the cells of its screen row (trailing text spaces
// left off) and its button word, if it has one.
struct DrawnLine {
  std::vector<Cell> cells;
  // The word as it stands between the bars, which is what BookHypertext::Find is asked for. A
  // button that starts past column 80 sets this and still leaves no button cells.
  std::optional<std::string> button;
};

// Counts the backquotes among the first `before` characters. They switch bold and take up no cell,
// so an index in the text less this count is a place on the row.
size_t CountBackquotes(std::string_view s, size_t before) {
  return static_cast<size_t>(std::count(s.begin(), s.begin() + std::min(before, s.size()), '`'));
}

// Without a tilde the order of steps matters: bars are resolved first, then the text is cut to 80
// characters, then backquotes are dropped, and last the button is laid over the row. The cut still
// counts the backquotes, so a full line with bold marks fills fewer than 80 cells.
DrawnLine DrawLine(std::string_view line) {
  DrawnLine drawn;
  std::string s(line);
  if (size_t tilde = s.find('~'); tilde != std::string::npos) {
    // A tilde line keeps its length: the tilde goes, a space comes before its last space.
    // Nothing else on it is a mark.
    s.erase(tilde, 1);
    // "~ab c d" is "ab c d" by now. Its last space, at index 4, gets another before it, which
    // makes "ab c  d", seven characters as at the start. A text without a space gets one at its
    // front.
    size_t last_space = s.rfind(' ');
    s.insert(last_space == std::string::npos ? 0 : last_space, 1, ' ');
    if (s.size() > kScreenColumns) s.resize(kScreenColumns);
    for (char ch : s) drawn.cells.push_back({ch, Look::kText});
  } else {
    size_t button_column = 0;  // from 1; 0: no button
    if (size_t bar = s.find('|'); bar != std::string::npos) {
      // The first bar becomes a space even when it starts no button. A second bar that is too far
      // away stays in the row as an ordinary character.
      s[bar] = ' ';
      size_t bar2 = s.find('|', bar + 1);
      if (bar2 != std::string::npos && bar2 - bar <= kMaxButtonWidth) {
        s[bar2] = ' ';
        // In "See |Help| now" the bars are at 4 and 9, so the word is the four characters from
        // index 5. It is taken before the cut to 80, so a button that runs off the row is still
        // looked up by its full word.
        drawn.button = s.substr(bar + 1, bar2 - bar - 1);
        // In "`Hi` |Go|" the bar is at index 5 with two backquotes before it, so the button starts
        // in column 5 + 1 - 2 = 4. The result is at least 1, because the character at the bar
        // itself is a space and is not counted.
        button_column = bar + 1 - CountBackquotes(s, bar + 1);
      }
    }
    if (s.size() > kScreenColumns) s.resize(kScreenColumns);
    bool bold = false;
    for (char ch : s) {
      if (ch == '`') {
        bold = !bold;
        continue;
      }
      drawn.cells.push_back({ch, bold ? Look::kBold : Look::kText});
    }
    if (button_column > 0) {
      // The button is written over the row: a space, the word, a space, in its own colours.
      const std::string shown = " " + *drawn.button + " ";
      for (size_t i = 0; i < shown.size(); ++i) {
        const size_t at = button_column - 1 + i;
        if (at >= kScreenColumns) break;
        // The cut to 80 and the dropped backquotes can leave the row shorter than the button's
        // place, so the gap is filled with plain spaces.
        if (at >= drawn.cells.size()) drawn.cells.resize(at + 1, Cell{' ', Look::kText});
        drawn.cells[at] = {shown[i], Look::kButton};
      }
    }
  }
  // Button spaces are kept because they show the button's background colour; bold spaces are kept
  // too.
  while (!drawn.cells.empty() && drawn.cells.back().ch == ' ' &&
         drawn.cells.back().look == Look::kText)
    drawn.cells.pop_back();
  return drawn;
}

// The book's hypertext file as the reader looks its buttons up.
class BookHypertext {
 public:
  // A hypertext offset of 0 means the book has no hypertext. The file is then not opened, error()
  // stays empty and Find answers 0 for any word, so buttons are drawn without links.
  BookHypertext(const std::string& path, uint64_t file_size, const book::BookIndex& book) {
    if (book.hypertext_offset == 0) return;
    file_.emplace(path, platform::File::Mode::kRead);
    base_ = book.hypertext_offset;
    // The hypertext runs up to the self-check trailer that ends the file, so the trailer is left
    // out of the length given to the index reader.
    const uint64_t end = file_size - book::kSelfCheckTrailerSize;
    hypertext::IndexResult read =
        hypertext::ReadHypertextIndex(*file_, base_, end - base_, "The book's hypertext");
    if (read.ok()) {
      index_ = std::move(read.index);
    } else {
      // index_ stays empty here, which Find cannot tell from a book without hypertext. The caller
      // has to look at error() before it uses the object.
      error_ = read.error;
    }
  }
  const std::string& error() const { return error_; }
  // The entry a button opens, 0 when none does.
  int Find(std::string_view word) const {
    return index_ ? hypertext::FindButton(*index_, word) : 0;
  }
  // Needs an index that was read, as Entry does. PageWriter keeps to this by calling both only for
  // entries that Find has returned.
  const hypertext::HypertextIndex& index() const { return *index_; }
  std::vector<std::string> Entry(int k) {
    return hypertext::LoadHypertextEntry(*file_, base_, *index_, k);
  }

 private:
  std::optional<platform::File> file_;
  uint64_t base_ = 0;
  std::optional<hypertext::HypertextIndex> index_;
  std::string error_;
};

// The command a command chapter runs: its first line from the third character, at most 70.
std::string CommandOf(std::string_view first_line) {
  if (first_line.size() <= 2) return "";
  return std::string(first_line.substr(2, kMaxCommand));
}

// The commands of a command entry as the reader runs them.
std::vector<std::string> EntryCommands(const std::vector<std::string>& lines, int n) {
  std::vector<std::string> commands;
  for (int i = 0; i < n && static_cast<size_t>(i) < lines.size(); ++i) {
    const std::string& line = lines[static_cast<size_t>(i)];
    // The mark is the second character and the command starts at the fourth: " # EDIT,A.TXT" gives
    // "EDIT,A.TXT". Lines without the mark are passed over.
    if (line.size() < 2 || line[1] != '#') continue;
    std::string text = line.size() > 3 ? line.substr(3) : "";
    // The first comma becomes a space, so "EDIT,A.TXT" runs as "EDIT A.TXT"; later commas stay.
    if (size_t comma = text.find(','); comma != std::string::npos)
      text = text.substr(0, comma) + " " + text.substr(comma + 1);
    commands.push_back(text);
  }
  return commands;
}

// The rules that are the same for any book. Page writes the book's colours after them, and that
// order matters: the "border" shorthands here reset the border colour, so a border-color rule
// placed earlier would be lost. A chapter is 82ch wide for 80 columns and 1ch of padding on either
// side.
constexpr const char kStyle[] =
    "body{margin:0;background:#000;color:#aaa;font-family:\"DejaVu Sans Mono\",monospace}\n"
    "pre{font-family:inherit;margin:0}\n"
    "a{color:inherit}\n"
    ".screen{padding:1em 0 2em;text-align:center}\n"
    ".titlebox{display:inline-block;border:3px double;text-align:left;margin:0 1ch}\n"
    ".menu{display:inline-block;border:3px double;text-align:left;margin-top:2em;"
    "padding:.5em 0}\n"
    ".menu ol{list-style:none;margin:0;padding:0}\n"
    ".menu a{display:block;text-decoration:none;padding:0 3ch;white-space:pre}\n"
    ".chapter{margin:2em auto;width:82ch}\n"
    ".chapter h2{font-size:1em;color:#fff}\n"
    ".chapter pre{padding:1em 1ch;width:80ch}\n"
    ".chapter .bt{text-decoration:none}\n"
    ".chapter .command{color:#fff}\n"
    ".contents{color:#aaa}\n"
    ".pop{display:none;position:fixed;inset:0;background:rgba(0,0,0,.5);"
    "align-items:center;justify-content:center}\n"
    ".pop:target{display:flex}\n"
    ".pop .box{border:4px double;padding:.5em 1ch}\n"
    ".pop .close{display:block;text-align:right;margin-top:.5em}\n";

// Builds one page. Page is meant to be called once for a writer, since shown_entries_ is not
// cleared between calls.
class PageWriter {
 public:
  PageWriter(std::string_view image, const book::BookIndex& book, BookHypertext& hypertext)
      : image_(image), book_(book), hypertext_(hypertext) {}

  std::string Page(std::string_view name) {
    const book::BookSettings& s = book_.settings;
    const bool has_menu = book_.chapter_count >= 2;
    std::string title = has_menu ? FirstTitleLine() : "";
    if (title.empty()) title = std::string(name);

    // The body is built before the head, because Chapter fills shown_entries_, and both Entries
    // and the ".pop .box" rule below depend on it.
    std::string body;
    if (has_menu) body += TitleScreen();
    for (size_t k = 0; k < book_.entries.size(); ++k) body += Chapter(static_cast<int>(k) + 1);
    body += Entries();

    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    out += "<meta name=\"generator\" content=\"tomewise\">\n";
    out += "<title>" + HtmlText(title) + "</title>\n<style>\n";
    out += kStyle;
    if (has_menu) {
      out += ".screen{" + Colours(s.screen_foreground, s.screen_background) + "}\n";
      out += ".titlebox{border-color:" + CssColour(s.title_border_foreground) +
             ";background:" + Background(s.title_border_background) + "}\n";
      out += ".titlebox pre{" + Colours(s.title_foreground, s.title_background) + "}\n";
      // Box types from 5 up have a shadow, set one column to the right and one line down.
      if (s.title_box_type >= 5)
        out += ".titlebox{box-shadow:1ch 1em 0 " + CssColour(s.title_shadow_color) + "}\n";
      out += ".menu{border-color:" + CssColour(s.menu_border_foreground) +
             ";background:" + Background(s.menu_normal_background) + "}\n";
      out += ".menu a{" + Colours(s.menu_normal_foreground, s.menu_normal_background) + "}\n";
      out += ".menu a:hover,.menu a:focus{" +
             Colours(s.menu_hilite_foreground, s.menu_hilite_background) + "}\n";
      out += ".menu .hot{color:" + CssColour(s.menu_hot_key_color) + "}\n";
    }
    for (size_t k = 0; k < book_.entries.size(); ++k) {
      const book::ChapterEntry& e = book_.entries[k];
      const std::string c = ".c" + std::to_string(k + 1);
      // The class sits on the chapter's pre element, so the heading and the "Contents" link keep
      // the page's own colours.
      out += c + "{" + Colours(e.text_foreground, e.text_background) + "}\n";
      out += c + " b{color:" + CssColour(e.text_bold_color) + "}\n";
      out += c + " .bt{" + Colours(e.hyper_text_foreground, e.hyper_text_background) + "}\n";
    }
    // The test also guards index(), which may be called only when the book has hypertext.
    if (!shown_entries_.empty()) {
      const hypertext::HypertextHeader& h = hypertext_.index().header;
      out += ".pop .box{" + Colours(h.text_fg, h.text_bg) + "}\n";
    }
    out += "</style>\n</head>\n<body>\n";
    out += body;
    out += "</body>\n</html>\n";
    return out;
  }

 private:
  // Gives the first title line that holds more than spaces, trimmed at both ends. When there is
  // none, the empty result makes Page fall back to the book's name.
  std::string FirstTitleLine() const {
    const book::BookSettings& s = book_.settings;
    for (const std::string* line : {&s.title_line1, &s.title_line2, &s.title_line3}) {
      std::string_view t = *line;
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      if (!t.empty()) return std::string(t);
    }
    return "";
  }

  // The title box's lines, prepared as the reader prepares them for its title screen.
  std::vector<std::string> TitleLines() const {
    const book::BookSettings& s = book_.settings;
    const std::string* lines[] = {&s.title_line1, &s.title_line2, &s.title_line3};
    // n is the number of the last line that is not empty, so an empty line between two others is
    // kept and empty lines at the end are dropped. w is the longest line's length, and each
    // prepared line comes out w + 2 characters wide.
    size_t n = 0, w = 0;
    for (size_t i = 0; i < 3; ++i) {
      if (!lines[i]->empty()) {
        n = i + 1;
        w = std::max(w, lines[i]->size());
      }
    }
    std::vector<std::string> prepared;
    for (size_t i = 0; i < n; ++i) {
      const std::string& line = *lines[i];
      const size_t room = w - line.size();
      if (s.title_justify == 1) {
        prepared.push_back(" " + line + std::string(room, ' ') + " ");
      } else if (s.title_justify == 2) {
        prepared.push_back(" " + std::string(room, ' ') + line + " ");
      } else {
        // Centred, with an odd space going to the right: for w = 10 and a line of 5, room is 5,
        // left is 7 / 2 = 3 and the right side gets 4, which makes 12 in all.
        const size_t left = (room + 2) / 2;
        prepared.push_back(std::string(left, ' ') + line + std::string(room + 2 - left, ' '));
      }
    }
    return prepared;
  }

  std::string MenuItem(int k) const {
    const std::string& text = book_.entries[static_cast<size_t>(k) - 1].menu_pick;
    // The first capital letter is the item's hot letter.
    const size_t hot = text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    std::string item = "<li><a href=\"#chapter-" + std::to_string(k) + "\">";
    if (hot == std::string::npos) {
      item += HtmlText(text);
    } else {
      // The text is split before it is escaped, because hot is an index into the raw text and an
      // escape such as "&amp;" would shift it.
      item += HtmlText(text.substr(0, hot)) + "<span class=\"hot\">" +
              HtmlText(text.substr(hot, 1)) + "</span>" + HtmlText(text.substr(hot + 1));
    }
    return item + "</a></li>\n";
  }

  std::string TitleScreen() const {
    // The chapters' "Contents" links lead to this id. Both are written under the same condition,
    // two chapters or more.
    std::string out = "<header class=\"screen\" id=\"contents\">\n";
    const std::vector<std::string> lines = TitleLines();
    if (!lines.empty()) {
      out += "<div class=\"titlebox\"><pre>";
      for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + HtmlText(lines[i]);
      out += "</pre></div><br>\n";
    }
    out += "<nav class=\"menu\" aria-label=\"Chapters\"><ol>\n";
    for (int k = 1; k <= book_.chapter_count; ++k) out += MenuItem(k);
    out += "</ol></nav>\n</header>\n";
    return out;
  }

  // Besides returning the chapter's markup, this records the entries its buttons open, through
  // LineHtml. k counts from 1, as in the "chapter-K" ids that the menu links to.
  std::string Chapter(int k) {
    const book::ChapterEntry& entry = book_.entries[static_cast<size_t>(k) - 1];
    auto lines = std::make_unique<book::ChapterLines>();
    // data_offset counts from the start of the whole file, so image_ must be the same bytes the
    // index was parsed from.
    const auto* packed = reinterpret_cast<const uint8_t*>(image_.data() + entry.data_offset);
    const uint16_t count = book::DecodeChapter(
        std::span<const uint8_t>(packed, entry.packed_length), entry.frequency_table, *lines);
    const std::string id = std::to_string(k);
    std::string out = "<section class=\"chapter\" id=\"chapter-" + id + "\">\n";
    std::string heading = entry.menu_pick;
    if (book_.chapter_count < 2 || heading.empty()) heading = "Chapter " + id;
    out += "<h2>" + HtmlText(heading) + "</h2>\n";
    // A "#" as the very first character makes the whole chapter a command; its other lines are not
    // shown. An empty chapter has no first line to test and becomes an empty pre element.
    if (count > 0 && lines->line[0].view().substr(0, 1) == "#") {
      out += "<p class=\"command\">This chapter runs the command <code>" +
             HtmlText(CommandOf(lines->line[0].view())) + "</code>.</p>\n";
    } else {
      out += "<pre class=\"c" + id + "\">";
      for (uint16_t i = 0; i < count; ++i) {
        if (i) out += "\n";
        out += LineHtml(lines->line[i].view());
      }
      out += "</pre>\n";
    }
    if (book_.chapter_count >= 2)
      out += "<p class=\"contents\"><a href=\"#contents\">Contents</a></p>\n";
    out += "</section>\n";
    return out;
  }

  std::string LineHtml(std::string_view line) {
    const DrawnLine drawn = DrawLine(line);
    std::string out;
    size_t i = 0;
    while (i < drawn.cells.size()) {
      const Look look = drawn.cells[i].look;
      std::string run;
      // A run goes on as long as the look stays the same, so a stretch of bold text or a button
      // becomes one element instead of one for each character.
      for (; i < drawn.cells.size() && drawn.cells[i].look == look; ++i) run += drawn.cells[i].ch;
      const std::string text = HtmlText(run);
      if (look == Look::kText) {
        out += text;
      } else if (look == Look::kBold) {
        out += "<b>" + text + "</b>";
      } else if (const int entry = hypertext_.Find(*drawn.button); entry > 0) {
        // The lookup uses the stored word, not the drawn text, which has a space on either side
        // and may be cut off at column 80. emplace keeps the first word when several buttons open
        // the same entry, so an entry gets one pop-up and its id stays unique.
        shown_entries_.emplace(entry, *drawn.button);
        out += "<a class=\"bt\" href=\"#entry-" + std::to_string(entry) + "\">" + text + "</a>";
      } else {
        out += "<span class=\"bt\">" + text + "</span>";
      }
    }
    return out;
  }

  // The pop-ups of the entries the chapters' buttons open, in the file's order.
  std::string Entries() {
    std::string out;
    for (const auto& [k, word] : shown_entries_) {
      const hypertext::HypertextRecord& record =
          hypertext_.index().records[static_cast<size_t>(k) - 1];
      const std::vector<std::string> lines = hypertext_.Entry(k);
      // The line count in the record is capped by the lines actually loaded, so the loops below
      // stay inside the vector.
      const int n = std::min<int>(record.lines, static_cast<int>(lines.size()));
      out += "<div class=\"pop\" id=\"entry-" + std::to_string(k) + "\">";
      out += "<div class=\"box\" role=\"dialog\" aria-label=\"" + HtmlText(record.word) + "\">";
      if (hypertext::IsCommandEntry(lines, n)) {
        out += "<p>This entry runs:</p><pre>";
        const std::vector<std::string> commands = EntryCommands(lines, n);
        for (size_t i = 0; i < commands.size(); ++i) out += (i ? "\n" : "") + HtmlText(commands[i]);
        out += "</pre>";
      } else {
        out += "<pre>";
        const int d = hypertext::LastTextLine(lines, n);
        for (int i = 0; i < d; ++i)
          out += (i ? "\n" : "") + HtmlText(lines[static_cast<size_t>(i)]);
        out += "</pre>";
      }
      out += "<a class=\"close\" href=\"#_\">Close</a></div></div>\n";
    }
    return out;
  }

  // The image, index and hypertext are borrowed and must outlive the writer; ExportBookHtml keeps
  // them as locals declared before it.
  std::string_view image_;
  const book::BookIndex& book_;
  BookHypertext& hypertext_;
  // Entry number, from 1, to the word of the first button that opens it. The map's ordering by
  // number puts the pop-ups in the file's order.
  std::map<int, std::string> shown_entries_;
};

}  // namespace

// The mask keeps the index inside the table's 16 colours: 0x1E gives colour 14, #ffff55.
std::string CssColour(uint8_t colour) { return kPalette[colour & 0x0F]; }

std::string HtmlText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    // char may be signed, and codes from 0x80 up would then be negative and pass for values below
    // 0x20.
    const auto ch = static_cast<unsigned char>(c);
    switch (ch) {
      case 0: out += ' '; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (ch >= 0x20 && ch < 0x7F) {
          out += c;
        } else {
          // Control codes, 0x7F and the codes from 0x80 up are converted here. A line feed is
          // among them and would turn into a glyph, which is why callers put "\n" between lines
          // outside this function.
          platform::AppendUtf8(out, platform::Cp437ToUnicode(ch));
        }
    }
  }
  return out;
}

uint64_t BookReaderLength(std::string_view image) {
  // The reader's length slot: its marker, then four bytes. The marker is put together here so
  // that this program's constants hold it only where the slot itself is.
  const std::string marker = std::string("TWRDRLEN") + "#slot#";
  const size_t at = image.find(marker);
  // The four bytes after the marker must lie inside the image before they are read.
  if (at == std::string_view::npos || at + marker.size() + 4 > image.size()) return 0;
  const uint32_t length =
      book::LoadU32(reinterpret_cast<const uint8_t*>(image.data() + at + marker.size()));
  // The reader contains its own slot and the book's data follows it, so the length must lie past
  // the marker and short of the file's end. With the marker at 1000 in a file of 5000 bytes, both
  // 800 and 5000 are refused.
  if (length <= at || length >= image.size()) return 0;
  return length;
}

// The steps build on one another, and the first that fails sets error and returns with html empty.
// name goes into the title through HtmlText, so it is taken as CP437 like the book's own text.
HtmlExport ExportBookHtml(const std::string& path, std::string_view name) {
  HtmlExport result;
  const std::string image = platform::ReadWholeFile(path);
  const std::string shown(name);
  if (!book::PassesSelfCheck(image)) {
    result.error = shown + " has failed the self-verification test.";
    return result;
  }
  const uint64_t reader_length = BookReaderLength(image);
  if (reader_length == 0) {
    result.error = shown + " is not a book.";
    return result;
  }
  // The book's data starts where the reader ends, so the reader's length is the place to parse
  // from.
  const book::BookIndexResult loaded = book::ParseBookIndex(image, reader_length);
  if (!loaded.ok()) {
    result.error = loaded.error;
    return result;
  }
  // The hypertext is read from the file at path again, while the chapters are decoded from the
  // image in memory, so the file has to stay unchanged until the page is done.
  BookHypertext hypertext(path, image.size(), loaded.index);
  if (!hypertext.error().empty()) {
    result.error = hypertext.error();
    return result;
  }
  PageWriter writer(image, loaded.index, hypertext);
  result.html = writer.Page(name);
  return result;
}

}  // namespace tw::compiler
