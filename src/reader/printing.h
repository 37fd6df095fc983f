#pragma once
// The reader's output commands (print the screen, print the chapter, write it to a file) and
// the question that offers to resume a chapter at its bookmark. The browser calls the output
// commands only where the chapter allows printing.
#include <cstdint>

#include "book/codec.h"

namespace tw::reader {

// True when the Pc has a printer that can take a job now.
bool PrinterReady();

// Prints chapter lines first to last (from 1) and a form feed; "Printer not ready" in the
// message box instead when it is not.
void PrintScreen(const book::ChapterLines& lines, int first, int last);
// Prints the whole chapter of count lines and a form feed, with "Printing.. " on row 20 while
// it goes.
void PrintAll(const book::ChapterLines& lines, int count);
// Asks on row 20 (in the information bar's colours) for a file name of up to 16 characters and
// writes the whole chapter to it as text, replacing any file of that name. An empty answer
// writes nothing; a name the legal-name check refuses, or a directory's, is reported and nothing
// is written.
void PrintToDisk(const book::ChapterLines& lines, int count, uint8_t bar_attr);

// "You have already started this Chapter. Resume (y/n) ?": the top line to start at, the stored
// one for Y or y, 1 for N or n; every other key is ignored.
int AskResume(int stored_top);

}  // namespace tw::reader
