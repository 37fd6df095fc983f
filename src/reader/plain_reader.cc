#include "reader/plain_reader.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "book/names.h"
#include "book/self_check_trailer.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "reader/output_lines.h"

namespace tw::reader {

namespace {
using book::BookIndex;
using book::ChapterEntry;

constexpr int kDefaultRows = 24;

void Put(std::FILE* f, std::string_view text) { std::fwrite(text.data(), 1, text.size(), f); }

std::string Trimmed(std::string_view s) {
  size_t begin = s.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  size_t end = s.find_last_not_of(' ');
  return std::string(s.substr(begin, end - begin + 1));
}

// A chapter's menu text as the menu shows it, in UTF-8.
std::string MenuText(const ChapterEntry& e) { return platform::Cp437ToUtf8(Trimmed(e.menu_pick)); }

// The letters a-z in capitals, as the browser's Find compares.
std::string Capitals(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The book's chapters, unpacked one at a time out of the reader's own file.
class PlainBook {
 public:
  PlainBook(const std::string& path, const BookIndex& index)
      : path_(path), index_(index), lines_(std::make_unique<book::ChapterLines>()) {}

  const BookIndex& index() const { return index_; }
  const book::ChapterLines& lines() const { return *lines_; }
  const ChapterEntry& entry(int number) const {
    return index_.entries[static_cast<size_t>(number - 1)];
  }

  // Unpacks chapter number; gives its number of lines.
  int Load(int number) {
    const ChapterEntry& e = entry(number);
    std::vector<uint8_t> packed(e.packed_length);
    platform::File f(path_, platform::File::Mode::kRead);
    f.Seek(e.data_offset);
    f.Read(packed.data(), packed.size());
    lines_->Clear();
    return book::DecodeChapter(packed, e.frequency_table, *lines_);
  }
  // A loaded chapter whose first line begins with "#" runs a program instead of being read.
  bool IsCommandChapter(int count) const {
    return count > 0 && lines_->line[0].length > 0 && lines_->line[0].text[0] == '#';
  }

 private:
  const std::string& path_;
  const BookIndex& index_;
  std::unique_ptr<book::ChapterLines> lines_;
};

// What stands in the place of a command chapter's text.
constexpr std::string_view kCommandChapterNote =
    "This is a command chapter: it runs a program instead of showing text. Nothing is run "
    "here.\n";

// Prints chapter number as --text does; gives the exit code.
int PrintChapter(PlainBook& book, int number, const PlainIo& io) {
  int count = book.Load(number);
  if (book.IsCommandChapter(count)) {
    Put(io.out, MenuText(book.entry(number)) + "\n");
    Put(io.out, kCommandChapterNote);
    return 0;
  }
  if (book.entry(number).allow_print != 1) {
    // The author keeps this chapter from the printer and the disk; a copy on standard output
    // would be the same.
    std::fprintf(io.err, "Chapter %d cannot be printed or copied: its author does not allow it.\n",
                 number);
    return 1;
  }
  Put(io.out, OutputStreamText(book.lines(), 1, count));
  return 0;
}

// The book read as on a teletype: the menu as numbered lines and a prompt, then a chapter a
// screenful at a time, each followed by a one-line prompt read as a line of input.
class Teletype {
 public:
  Teletype(PlainBook& book, const PlainIo& io)
      : book_(book), io_(io), page_(std::max(io.rows - 1, 2)) {}

  // Opens chapter number (0: the menu, or a book's only chapter) and runs until the reader
  // leaves or the input ends.
  void Run(int number) {
    const int count = book_.index().chapter_count;
    if (count < 2 || number > 0) {
      Chapter(count < 2 ? 1 : number, "quit");
    } else {
      Menu();
    }
    if (input_ended_) Put(io_.out, "\n");
  }

 private:
  // A line of input without its line end; false when the input has ended.
  bool ReadLine(std::string& line) {
    std::fflush(io_.out);
    line.clear();
    char buffer[256];
    for (;;) {
      if (std::fgets(buffer, sizeof buffer, io_.in) == nullptr) {
        if (line.empty()) {
          input_ended_ = true;
          return false;
        }
        break;
      }
      line += buffer;
      if (!line.empty() && line.back() == '\n') break;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
  }

  void ListMenu() {
    const BookIndex& index = book_.index();
    bool titled = false;
    for (const std::string* t :
         {&index.settings.title_line1, &index.settings.title_line2, &index.settings.title_line3}) {
      std::string line = Trimmed(*t);
      if (line.empty()) continue;
      Put(io_.out, platform::Cp437ToUtf8(line) + "\n");
      titled = true;
    }
    if (titled) Put(io_.out, "\n");
    Put(io_.out, MenuListing(index));
  }

  void Menu() {
    const int count = book_.index().chapter_count;
    ListMenu();
    std::string answer;
    for (;;) {
      std::fprintf(io_.out, "Chapter (1-%d), Enter to list them, q to quit: ", count);
      if (!ReadLine(answer)) return;
      answer = Trimmed(answer);
      if (answer.empty()) {
        ListMenu();
      } else if (answer == "q" || answer == "Q") {
        return;
      } else if (int number = ChapterNumberOf(answer, count); number > 0) {
        Chapter(number, "menu");
        if (input_ended_) return;
        ListMenu();
      } else {
        std::fprintf(io_.out, "There is no chapter %s.\n", answer.c_str());
      }
    }
  }

  // Writes lines first to first + room - 1 (those the chapter has).
  void Show(int first, int room) {
    top_ = std::clamp(first, 1, std::max(count_, 1));
    bottom_ = std::min(count_, top_ + room - 1);
    Put(io_.out, OutputStreamText(book_.lines(), top_, bottom_));
  }

  void Prompt(const char* leave) const {
    if (count_ == 0) {
      std::fprintf(io_.out, "[no text, end] Enter or q %s: ", leave);
    } else if (bottom_ >= count_) {
      std::fprintf(io_.out,
                   "[lines %d-%d of %d, end] Enter or q %s, b back, number line, /text find: ",
                   top_, bottom_, count_, leave);
    } else {
      std::fprintf(io_.out,
                   "[lines %d-%d of %d] Enter more, b back, number line, /text find, q %s: ", top_,
                   bottom_, count_, leave);
    }
  }

  // The first line from `from` on whose text, as the reader sees it, holds the search text
  // (case-blind as Find); 0 when none does.
  int Find(int from) const {
    if (search_.empty()) return 0;
    for (int k = std::max(from, 1); k <= count_; ++k) {
      const std::string seen =
          Capitals(UnmarkedLine(book_.lines().line[static_cast<size_t>(k - 1)].view()));
      if (seen.find(search_) != std::string::npos) return k;
    }
    return 0;
  }

  void Chapter(int number, const char* leave) {
    count_ = book_.Load(number);
    const std::string title = MenuText(book_.entry(number));
    std::fprintf(io_.out, title.empty() ? "Chapter %d\n" : "Chapter %d: %s\n", number,
                 title.c_str());
    if (book_.IsCommandChapter(count_)) {
      Put(io_.out, kCommandChapterNote);
      return;
    }
    search_.clear();
    int last_hit = 0;
    Show(1, page_ - 1);  // the heading takes a line of the first screenful
    std::string answer;
    for (;;) {
      Prompt(leave);
      if (!ReadLine(answer)) return;
      const std::string word = Trimmed(answer);
      if (word.empty()) {
        if (bottom_ >= count_) return;
        Show(bottom_ + 1, page_);
      } else if (word == "q" || word == "Q") {
        return;
      } else if (word == "b" || word == "B") {
        Show(std::max(1, top_ - page_), page_);
      } else if (word[0] == '/') {
        // A new text is looked for from the top line on; the same text again, or "/" alone,
        // goes on after its last hit.
        std::string text =
            Capitals(platform::TextBytesToCp437(answer.substr(answer.find('/') + 1)));
        int from = top_;
        if (text.empty() || text == search_) {
          from = last_hit + 1;
        } else {
          search_ = text;
        }
        int hit = Find(from);
        if (hit == 0) {
          Put(io_.out, "Pattern not found\n");
        } else {
          last_hit = hit;
          Show(hit, page_);
        }
      } else if (word.find_first_not_of("0123456789") == std::string::npos && word.size() <= 6) {
        Show(std::atoi(word.c_str()), page_);
      } else {
        Put(io_.out, "Enter, b, a line number, /text or q.\n");
      }
    }
  }

  PlainBook& book_;
  const PlainIo& io_;
  const int page_;  // the lines of a screenful
  int count_ = 0;   // the open chapter's lines
  int top_ = 1;     // the lines shown last
  int bottom_ = 0;
  std::string search_;  // the text looked for, in capitals
  bool input_ended_ = false;
};

bool OutputFailed(std::FILE* out) { return std::fflush(out) != 0 || std::ferror(out) != 0; }
}  // namespace

ReaderCommandLine ParseReaderCommandLine(int argc, const char* const* argv) {
  ReaderCommandLine cl;
  bool mode_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    ReaderMode mode;
    if (arg == "--help" || arg == "-h") {
      mode = ReaderMode::kHelp;
    } else if (arg == "--list") {
      mode = ReaderMode::kList;
    } else if (arg == "--text") {
      mode = ReaderMode::kText;
    } else if (arg == "--plain") {
      mode = ReaderMode::kPlain;
    } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
      cl.error = "unknown option " + std::string(arg);
      return cl;
    } else {
      if (!cl.parameter) cl.parameter = std::string(arg);
      continue;
    }
    if (mode_given && mode != cl.mode) {
      cl.error = "--list, --text, --plain and --help go one at a time";
      return cl;
    }
    cl.mode = mode;
    mode_given = true;
  }
  if (cl.mode == ReaderMode::kText && !cl.parameter) cl.error = "--text needs a chapter number";
  return cl;
}

std::string ReaderUsage(std::string_view program) {
  const std::string p(program);
  return "Usage: " + p + " [CHAPTER]\n" +                                             //
         "       " + p + " --list | --text CHAPTER | --plain [CHAPTER] | --help\n" +  //
         "Reads this book; with a chapter number, opens that chapter.\n"
         "  --list          print the chapter menu, a chapter a line: its number and text\n"
         "  --text CHAPTER  print the chapter as plain text\n"
         "  --plain         read the book line by line: the menu as numbered lines, a\n"
         "                  chapter a screenful at a time (for screen readers and terminals\n"
         "                  that cannot show the full screen)\n"
         "  --help          print this help\n"
         "When standard output is not a terminal, the chapter given is printed as with\n"
         "--text, or else the menu as with --list. A terminal whose type (TERM) is dumb,\n"
         "unset or unknown reads the book as with --plain.\n";
}

int ChapterNumberOf(std::string_view text, int count) {
  if (text.empty() || text.size() > 3) return 0;
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= count ? number : 0;
}

std::string MenuListing(const BookIndex& index) {
  const int width = index.chapter_count < 10 ? 1 : index.chapter_count < 100 ? 2 : 3;
  std::string out;
  char number[16];
  for (int k = 1; k <= index.chapter_count; ++k) {
    std::snprintf(number, sizeof number, "%*d  ", width, k);
    out += number;
    out += MenuText(index.entries[static_cast<size_t>(k - 1)]);
    out += '\n';
  }
  return out;
}

int TerminalRows(int fd) {
  int rows = 0;
  struct winsize ws {};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) {
    rows = ws.ws_row;
  } else if (const char* lines = std::getenv("LINES")) {
    rows = std::atoi(lines);
  }
  if (rows <= 0) rows = kDefaultRows;
  return std::max(rows, 3);
}

int RunWithoutScreen(const std::string& self_path, uint64_t reader_length, ReaderMode mode,
                     const std::optional<std::string>& parameter, const PlainIo& io) {
  try {
    if (!book::FilePassesSelfCheck(self_path)) {
      std::fprintf(io.err,
                   "%s has failed the self-verification test!!\nThe program may have been "
                   "accidentally corrupted, or it may have been infected by a computer virus.\n",
                   book::BaseName(self_path).c_str());
      return 1;
    }
    book::BookIndexResult loaded = book::LoadBookIndex(self_path, reader_length);
    if (!loaded.ok()) {
      std::fprintf(io.err, "%s\n", loaded.error.c_str());
      return 1;
    }
    const BookIndex& index = loaded.index;
    PlainBook book(self_path, index);
    const int count = index.chapter_count;
    const int number = parameter ? ChapterNumberOf(*parameter, count) : 0;
    int code = 0;
    switch (mode) {
      case ReaderMode::kText:
        if (number == 0) {
          std::fprintf(io.err, "There is no chapter %s: the book has chapters 1 to %d.\n",
                       parameter ? parameter->c_str() : "", count);
          return 2;
        }
        code = PrintChapter(book, number, io);
        break;
      case ReaderMode::kScreen:
        // What the screen would open: the chapter given, a book's only chapter, or the menu.
        if (number > 0 || count < 2) {
          code = PrintChapter(book, number > 0 ? number : 1, io);
        } else {
          Put(io.out, MenuListing(index));
        }
        break;
      case ReaderMode::kPlain: Teletype(book, io).Run(number); break;
      default: Put(io.out, MenuListing(index)); break;
    }
    if (OutputFailed(io.out)) {
      std::fprintf(io.err, "The text cannot be written: %s.\n", std::strerror(errno));
      return 1;
    }
    return code;
  } catch (const platform::RunError& e) {
    std::fprintf(io.err, "%s\n", e.what());
    return 1;
  }
}

}  // namespace tw::reader
