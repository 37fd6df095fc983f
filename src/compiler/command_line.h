#pragma once
// The kit's command line: books compiled from a shell, a Makefile or CI, with no screen at all.
//
//   tomewise build LIST.EBL [--output BOOK] [--hypertext FILE.HYP] [--font FILE.COM] [--strict]
//   tomewise build-chapter TEXT --output BOOK [--hypertext FILE.HYP] [--font FILE.COM]
//            [--print Y|N] [--bookmark Y|N] [--colours T,B,BOLD,HT,HB,IT,IB] [--strict]
//   tomewise hypertext SOURCE.HYS [--colours TEXT,BACKGROUND]
//   tomewise verify BOOK.EXE LIST.EBL [--hypertext FILE.HYP] [--font FILE.COM]
//   tomewise export BOOK.EXE --html OUT.html
//   tomewise --help | --version
//
// The commands make the checks the compile screens make, in the same order, and drive the same
// writer. Every message a screen would show in its message box goes to standard error as
// "FILE:LINE: message" ("FILE: message" where it is about no one line); progress is written
// only when standard error is a terminal. The exit code is 0 when the book (or compiled
// hypertext file, or exported page) was written, or verify found the book made from the
// sources, and 1 otherwise.
//
// A list's settings file (".EBM" beside it) gives the book's names and settings, as it does
// for "compile a File List "; names on the command line take the place of those it holds. The
// names it holds are found as the list's chapters are: as written, then beside the list; its
// output name is beside the list. The command line never writes the settings file.
//
// After a book is written the notes on its sources (source_checks.h) are told as its messages
// are; with --strict any note fails the build instead, and no book is written.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/book_writer.h"

namespace tw::compiler {

enum class Command { kNone, kHelp, kVersion, kBuild, kBuildChapter, kHypertext, kVerify, kExport };

// A command line taken apart; nothing is checked against the disk.
struct ParsedCommand {
  Command command = Command::kNone;
  std::vector<std::string> operands;  // the file names after the command word
  std::string output, hypertext, font;
  std::string html;  // export: the page to write
  std::string print = "Y", bookmark = "N";
  std::vector<int> colours;  // as given by --colours; empty for the defaults
  bool strict = false;       // --strict: a note on the sources fails the build
  std::string error;         // what is wrong with the line, for standard error; else empty
};

// args are the words after the program's name.
ParsedCommand ParseCommandLine(const std::vector<std::string>& args);

// Where a command's output goes.
struct CommandIo {
  std::function<void(std::string_view)> out;  // standard output
  std::function<void(std::string_view)> err;  // standard error
  bool err_is_terminal = false;               // progress is shown only then
  // The reader copied into every book: the running kit's own copy.
  std::function<ReaderSource()> reader = RunningKitReader;
};

// Runs a command line (the words after the program's name); returns the exit code.
int RunCommandLine(const std::vector<std::string>& args, const CommandIo& io);

// The text of tomewise --help and tomewise --version.
std::string CommandLineHelp();
std::string CommandLineVersion();

}  // namespace tw::compiler
