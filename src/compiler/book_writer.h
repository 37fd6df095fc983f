#pragma once
// The book writer. A compile runs its steps once, in this order:
//   PrepareFrequencyTables  each chapter's codec table and packed form; refuses a chapter that
//                           cannot be packed, and a chapter or output name that is a directory
//   BeginBook               the reader copy, the chapter count, the offset slots, the settings
//   WriteChapters           the packed chapters, the chapter table, the offsets patched in
//   AppendHypertext         only for a book with a compiled hypertext file
//   AppendFont              only for a book with a font
//   SealBook                the self-check trailer; the finished book replaces the output
// The book is built in a temporary file beside the output and renamed over it when sealed, so a
// compile that fails part way leaves any old book of that name as it was and no half book.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/book_format.h"
#include "book/codec.h"
#include "book/text_file.h"
#include "compiler/compile_report.h"
#include "platform/files.h"

namespace tw::compiler {

// Where the reader program's bytes are copied from: the kit's own file, at the offset where the
// reader was appended.
struct ReaderSource {
  std::string path;
  uint64_t offset = 0;
  uint64_t length = 0;
};

// The running kit's appended reader: /proc/self/exe from the recorded offset up to the kit's own
// self-check trailer.
ReaderSource RunningKitReader();

// The line (from 1) at which the chapter check refuses a chapter's lines: the first longer than
// 80 characters, else the first past the 790 a chapter may have; 0 when every line passes.
size_t FirstFaultyChapterLine(std::span<const std::string_view> lines);

// What a compile front-end hands to the writer.
struct BookRequest {
  std::string output_name;                          // the book's file name, extension already added
  std::vector<std::string> chapter_files;           // 1 to 250 chapter text files
  std::vector<book::ChapterEntry> chapter_entries;  // one a chapter: menu pick, switches, colours
  book::BookSettings settings;                      // not stored in a book of one chapter
  std::string hypertext_name;                       // a checked compiled hypertext file, or empty
  std::string font_name;                            // a checked font file, or empty
  // Check every chapter's lines (at most 80 characters, at most 790 lines) as the chapters
  // are read for packing, before anything is written, refusing the first that fails with the
  // check's own message; so a list compile reads each file once.
  bool check_chapters = false;
  // Give each chapter's entry the chapter's first line as its menu pick, taken from the read
  // that packs the chapter, so a front-end that names the menu after the chapters reads no
  // chapter twice: the line as the book holds it (CP437, tabs expanded to blanks, a character
  // packed text cannot hold as "?"), cut to the 50 characters of a menu line; an empty chapter
  // gets an empty pick. The menu picks chapter_entries hold are then not used.
  bool menu_picks_from_first_lines = false;
  // Build the book in memory and write no file (BookWriter::BookBytes gives it once sealed), to
  // compare a book with what its sources make; output_name is then not used.
  bool in_memory = false;
};

// A compile the writer refuses (a chapter that cannot be packed, a directory where a file
// belongs, a request out of range). The message is one line for the message box; nothing is
// left on disk. file and line say where the fault is, when it is in a file (a chapter, the
// book's name) and on one line of it (from 1).
struct BookRefused : std::runtime_error {
  explicit BookRefused(const std::string& text, std::string file_ = "", size_t line_ = 0)
      : std::runtime_error(text), file(std::move(file_)), line(line_) {}
  std::string file;
  size_t line = 0;
};

// Where a compile has got to, for a window that shows authors of long books that it moves.
struct ChapterProgress {
  enum class Step {
    kPacking,  // PrepareFrequencyTables is reading and packing the chapter
    kWriting,  // WriteChapters is writing it into the book
  };
  Step step = Step::kPacking;
  size_t chapter = 0;  // from 1
  size_t count = 0;    // the book's chapters
};
// Called before each chapter of each of the two steps; it must not call the writer.
using ProgressHook = std::function<void(const ChapterProgress&)>;

class BookWriter {
 public:
  BookWriter(BookRequest request, ReaderSource reader);
  ~BookWriter();
  BookWriter(const BookWriter&) = delete;
  BookWriter& operator=(const BookWriter&) = delete;

  void SetProgressHook(ProgressHook hook) { progress_ = std::move(hook); }

  void PrepareFrequencyTables();
  void BeginBook();
  void WriteChapters();
  void AppendHypertext();
  void AppendFont();
  void SealBook();

  // The entries as the writer has filled them so far (tables, offsets, lengths).
  const std::vector<book::ChapterEntry>& entries() const { return request_.chapter_entries; }
  // What each chapter read so far holds that the book cannot show as written, found as
  // PrepareFrequencyTables read it; one a chapter, in the request's order.
  const std::vector<book::UnshownCharacters>& unshown() const { return unshown_; }
  const std::vector<std::string>& chapter_files() const { return request_.chapter_files; }
  // The sealed book of an in-memory request, whole.
  std::string BookBytes();

 private:
  // The temporary book at its end, where the next step appends.
  platform::File& OpenBook();
  // Creates the temporary book file beside the output; a failure is kept for BeginBook to
  // report, so that a chapter the writer refuses is still refused first.
  void CreateTemporaryBook();
  // Reads, checks and packs every chapter, writing the packed chapters to the temporary book.
  void PackChapters();
  // Writes the packed chapters gathered in pending_ to the temporary book, when there is one.
  void FlushPacked();

  BookRequest request_;
  ReaderSource reader_;
  // The book being built, from PrepareFrequencyTables until SealBook renames it over the output;
  // dropped (and its file removed) when a step fails. An in-memory book is memory_ instead.
  std::optional<platform::FileReplacement> book_;
  std::optional<platform::File> memory_;
  bool HasBook() const { return book_.has_value() || memory_.has_value(); }
  platform::File& BookFile() { return book_ ? book_->file() : *memory_; }
  void DropBook() {
    book_.reset();
    memory_.reset();
  }
  std::exception_ptr create_error_;    // why the temporary book could not be created, or null
  std::unique_ptr<uint8_t[]> buffer_;  // the one transfer buffer
  // PrepareFrequencyTables packs each chapter into pending_ and writes what has gathered there
  // to the temporary book, where the chapters go, whenever a piece is full; so the writer holds
  // one piece of the packed book at a time, whatever the book's size.
  std::unique_ptr<uint8_t[]> pending_;
  size_t pending_size_ = 0;
  std::vector<size_t>
      packed_start_;  // chapter k's packed bytes: [start[k], start[k + 1]) from the first
  std::vector<book::UnshownCharacters> unshown_;
  uint32_t hypertext_offset_ = 0;
  ProgressHook progress_;
};

// Runs every step for a request (hypertext and font only when named). The notes for the author
// go to report, in chapter order, each with its chapter and the line it is about: a chapter that
// holds characters the book cannot show as written (UnshownCharactersNote) is compiled all the
// same. A refusal is raised as BookRefused before any note. Returns the book's bytes for an
// in-memory request, else "".
std::string CompileAndReport(BookRequest request, ReaderSource reader, const ReportSink& report,
                             ProgressHook progress = {});
// The same, returning the notes' texts, one line each for the message box.
std::vector<std::string> CompileBook(BookRequest request, ReaderSource reader,
                                     ProgressHook progress = {});

}  // namespace tw::compiler
