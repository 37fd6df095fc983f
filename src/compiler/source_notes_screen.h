#pragma once
// The notes on a book's sources, offered once the book is written: a box over the message
// box's rows says how many there are ("V" views them, any other key goes on), and the notes
// list shows them a page at a time.
#include <string>
#include <vector>

#include "compiler/source_checks.h"

namespace tw::compiler {

// Nothing when there are no notes; else the box, and the list when the author asks for it.
void OfferSourceNotes(const std::vector<SourceNote>& notes);

// The notes list: every note as "FILE:LINE: text", wrapped to the window's width, on rows 2 to
// 23 of a framed window; row 25 tells the keys. Up and Down (or the mouse) scroll a row, PgUp
// and PgDn a page, Home and End go to the first and the last page; Escape, Q, Enter or the right
// mouse button leave. The screen under it is put back.
void ShowSourceNotes(const std::vector<SourceNote>& notes);

// The rows the list shows for the notes, each at most width characters: a note's first row
// starts at the left, the rows it continues on are indented by two; lines break at spaces
// where a word fits, else anywhere.
std::vector<std::string> NoteRows(const std::vector<SourceNote>& notes, size_t width);

}  // namespace tw::compiler
