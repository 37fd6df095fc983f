#pragma once
// What the print commands write for a chapter: each line without its marks (every "|" and
// every backquote deleted; tildes and all else stay), ended with CR LF.
#include <string>
#include <string_view>

#include "book/codec.h"
#include "platform/printer.h"

namespace tw::reader {

// A line as the reader sees it: every "|" and every backquote deleted, all else as it is.
std::string UnmarkedLine(std::string_view line);
std::string OutputLine(std::string_view line);
// The output lines of chapter lines first to last (from 1), one after another.
std::string OutputLines(const book::ChapterLines& lines, int first, int last);
// The same for a file written for people: UTF-8, each code written as its character (the
// control codes as their glyphs), so that only the line ends end lines.
std::string OutputFileText(const book::ChapterLines& lines, int first, int last);
// OutputFileText with a bare LF ending each line, for a program's standard output.
std::string OutputStreamText(const book::ChapterLines& lines, int first, int last);

// Ends a printed page: a form feed and a line end.
inline constexpr std::string_view kFormFeed = "\f\r\n";

// The print job of chapter lines first to last (from 1) as one page: the output lines and
// kFormFeed for a printer that prints bytes; for one that lays text out, the text print to disk
// writes for them and a form feed.
platform::PrintJob PagePrintJob(const book::ChapterLines& lines, int first, int last);

}  // namespace tw::reader
