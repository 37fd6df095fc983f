#pragma once
// Loading a text file into the editor and saving it back. The text of a file ends at the first
// end-of-file mark (character 26) among its last 512 bytes; what follows it is not loaded.
// Saving writes a temporary file beside the file and renames it over it, so a failed save
// leaves the file as it was; the file keeps its permission bits.
#include <string>
#include <string_view>

#include "editor/edit_text.h"

namespace tw::editor {

enum LoadResult : int {
  kLoaded = 0,
  kCannotOpen = 1,  // there is no such file: a new one
  kTooLarge = 2,    // it does not fit the buffer
  kReadError = 3,   // it is there but cannot be read (a directory, no permission, ...)
};

// The bytes of a file up to its end-of-file mark.
std::string_view WithoutEndOfFileMark(std::string_view bytes);

// Writes bytes as the whole of a file through a temporary file renamed over it; an existing
// file keeps its permission bits (and its owner where that may be given), and one its owner
// made read-only is refused. false when nothing was written.
bool ReplaceKeepingMode(const std::string& path, std::string_view bytes);

int LoadEditFile(const std::string& path, EditText& text);
// 0 when saved, 1 when the file could not be written.
int SaveEditFile(const std::string& path, const EditText& text);

}  // namespace tw::editor
