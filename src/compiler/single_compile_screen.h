#pragma once
// "compile Single Chapter ": one chapter text file becomes an executable e-book in one screen.
#include <string>

#include "compiler/book_writer.h"

namespace tw::compiler {

// The names the screen keeps between compiles in one run of the kit.
struct SingleCompileNames {
  std::string output_name;
  std::string hypertext_name;
  std::string font_name;
};

// Runs the screen and, when everything checks out, the compile. The reader is copied from
// `reader` (the running kit's appended reader in the program; a small file in tests).
void CompileSingleChapter(SingleCompileNames& names, const ReaderSource& reader);
// The menu action: the names live for the run of the program.
void CompileSingleChapterAction();

}  // namespace tw::compiler
