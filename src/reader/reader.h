#pragma once
// The reader's run: the self-check, the book's index out of the reader's own file, the
// opening command, the font, the chapter menu or a chapter straight away, the closing command.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "book/book_format.h"
#include "reader/browser.h"

namespace tw::reader {

struct ReaderOptions {
  std::string self_path;                 // the book: the running program's own file
  uint32_t reader_length;                // where the book's data begins in it
  std::optional<std::string> parameter;  // the first command-line argument, if any
};

// The reader's run inside a program host; returns the exit code.
int RunReader(const ReaderOptions& options);

// Whether a book's opening or closing command is one to run: not blank, and printable text
// (no control byte, no DEL, no FFh, the no-break blank of the character set). Anything else is
// no command an author wrote but a damaged or foreign settings block, and is not run.
bool IsRunnableCommand(std::string_view command);

// The working values of a chapter entry; the help colours stay the book's unless
// help_from_entry (a book of one chapter, or a chapter opened from the command line).
WorkingValues ValuesOf(const book::ChapterEntry& entry, const book::BookSettings& settings,
                       bool help_from_entry);

// Paints the screen behind the chapter menu from the book's settings.
void DrawBookTitleScreen(const book::BookSettings& settings);

}  // namespace tw::reader
