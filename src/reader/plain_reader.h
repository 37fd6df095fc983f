#pragma once
// The reader without its screen: the chapter menu and the chapters as plain UTF-8 lines, for
// pipes, screen readers and terminals that cannot place their cursor. Nothing here draws: no
// box, colour or control string goes out, only lines of text and one-line prompts, so the
// cursor stays where the text ends and the terminal is never taken over. Written on C stdio.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "book/book_format.h"
#include "book/codec.h"

namespace tw::reader {

// What the command line asks of the reader.
enum class ReaderMode {
  kScreen,  // the full screen; where there is none, what it would show, without it
  kList,    // --list: the chapter menu printed
  kText,    // --text N: chapter N printed
  kPlain,   // --plain: the book read line by line, a screenful at a time
  kHelp,    // --help: the options printed
};

struct ReaderCommandLine {
  ReaderMode mode = ReaderMode::kScreen;
  // The first argument that is no option: the chapter to open (--text's chapter too).
  std::optional<std::string> parameter;
  std::string error;  // why the command line cannot be used; empty when it can
};

// Reads the arguments after the program's name. An argument that is no option keeps the meaning
// it always had (a chapter number; anything else is ignored but suppresses the opening
// command); one option at most, and an option the reader does not know, are refused.
ReaderCommandLine ParseReaderCommandLine(int argc, const char* const* argv);

// The help of --help, for the book named program.
std::string ReaderUsage(std::string_view program);

// The chapter a parameter names: a decimal number of at most three digits from 1 to count;
// 0 when it names none.
int ChapterNumberOf(std::string_view text, int count);

// The chapter menu as lines of text: each chapter's number, right-aligned to the widest, two
// spaces and its menu text (UTF-8, trailing blanks dropped).
std::string MenuListing(const book::BookIndex& index);

// Where the plain reader reads and writes. rows is the terminal's height; a screenful of a
// chapter is one line less, for its prompt.
struct PlainIo {
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  int rows = 24;
};

// The height of the terminal on fd, else $LINES, else 24; never below 3.
int TerminalRows(int fd);

// The reader in mode kList, kText, kPlain, or kScreen on an output that is no terminal (the
// chapter the parameter names or a book's only chapter printed as --text prints it, else the
// menu as --list). The book is checked first (a damaged one is told on io.err, exit code 1).
// No program is run: not the book's opening and closing commands, nor a command chapter,
// which is named as one instead. Returns the exit code: 0; 1 for a book that cannot be read,
// output that cannot be written or a chapter whose author does not allow it to be printed
// (it is read with --plain, not copied); 2 for a chapter that is not there.
int RunWithoutScreen(const std::string& self_path, uint64_t reader_length, ReaderMode mode,
                     const std::optional<std::string>& parameter, const PlainIo& io);

}  // namespace tw::reader
