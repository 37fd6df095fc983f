#pragma once
// The two ways to a book of many chapters: "Create New E-Book" (the chapters entered one
// screen at a time, optionally saved as a file list) and "compile a File List".
#include <functional>

#include "compiler/book_writer.h"

namespace tw::compiler {

// Where a compile takes the reader program from; the menus use the running kit's own copy.
using ReaderSourceFn = std::function<ReaderSource()>;

void CreateNewEBook();
void CompileFileList();

// The same, with the reader taken from elsewhere (tests use a small stand-in file).
void CreateNewEBook(const ReaderSourceFn& reader);
void CompileFileList(const ReaderSourceFn& reader);

}  // namespace tw::compiler
