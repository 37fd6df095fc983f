#pragma once
// Searching a book for a text as its reader sees it. A chapter line shows on the screen without
// its bold marks (backquotes), with the bars of a hypertext button as blanks, and, when it holds
// a tilde, as it stands less the tilde; the search looks at those characters, so a phrase with
// a bold word in it is found, and so is a button's word. The letters a-z match A-Z (no other
// characters are folded) and every occurrence on a line counts, one after the other (they do
// not overlap).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_format.h"
#include "book/codec.h"
#include "platform/files.h"

namespace tw::reader {

// The most characters a line shows: the screen's width.
inline constexpr size_t kVisibleColumns = 80;

// The characters a chapter line shows from column 1, without the blanks that pad its row: at
// most 80, written to out (room for 80), and their number returned.
size_t VisibleText(std::string_view line, char* out);
std::string VisibleText(std::string_view line);

// The columns (from 1) at which text begins in a line's visible characters, left to right.
// An empty text is found nowhere.
std::vector<int> HitColumns(std::string_view visible, std::string_view text);

// Where one occurrence is: the chapter and line (from 1) and the screen column it begins at.
struct BookHit {
  uint8_t chapter = 0;
  uint8_t column = 0;
  uint16_t line = 0;
  bool operator==(const BookHit&) const = default;
};

// Appends every occurrence of text in lines 1 to count of a chapter.
void SearchChapterLines(const book::ChapterLines& lines, int count, std::string_view text,
                        int chapter, std::vector<BookHit>& hits);

// A book's chapters, read out of its file and unpacked one at a time; the last one is kept.
// File errors raise tw::platform::RunError.
class BookChapters {
 public:
  BookChapters(std::string path, const book::BookIndex& index);

  int count() const { return static_cast<int>(index_.entries.size()); }
  // Unpacks chapter n (from 1) unless it is the one kept, and returns its number of lines.
  int Decode(int n);
  // The lines of the chapter last unpacked.
  const book::ChapterLines& lines() const { return *lines_; }
  const book::ChapterEntry& entry(int n) const {
    return index_.entries[static_cast<size_t>(n - 1)];
  }

 private:
  std::string path_;
  const book::BookIndex& index_;
  platform::File file_;
  std::vector<uint8_t> packed_;
  std::unique_ptr<book::ChapterLines> lines_;
  int decoded_ = 0;  // the chapter in lines_, 0 for none
  int line_count_ = 0;
};

// Whether unpacked lines are a command chapter's (its first line begins with "#"), which the
// reader runs instead of showing.
bool IsCommandChapter(const book::ChapterLines& lines, int count);

// Every occurrence of text in the book's chapters, in the order of chapter, line and column.
// Command chapters are not searched.
std::vector<BookHit> SearchBook(BookChapters& chapters, std::string_view text);

}  // namespace tw::reader
