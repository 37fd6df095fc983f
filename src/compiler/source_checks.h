#pragma once
// The checks a compile makes on its inputs before anything is written. Each returns the one-line
// message to show when it refuses, or an empty string when it accepts; none changes a file.
// A message that names a file fits the message box (book::MessageWithName).
// A file that exists but cannot be read raises tw::platform::RunError.
#include <cstdint>
#include <span>
#include <string>

#include "book/text_file.h"

namespace tw::compiler {

// A compile needs this much free memory.
inline constexpr uint64_t kCompileMemoryNeeded = 60000;
// A compiled hypertext file larger than this is not appended to a book.
inline constexpr uint64_t kMaxHypertextSize = 64000;

// Refuses when the largest free block is smaller than a compile needs.
std::string CheckMemory(uint64_t largest_free_block);
// The largest block a compile could get now, as far as it matters: its working storage is
// asked for once, and 0 when that fails.
uint64_t LargestFreeBlock();

// The legal-name test: no wild cards, and an existing file or a name under which a file can be
// created (the trial file is removed again).
std::string CheckLegalFileName(const std::string& name);

// A directory cannot be read as a chapter text, nor can a book be written under its name. Each
// returns the refusal, or "" when the name is not a directory. The chapter is looked for as
// every source is (case-blind where it does not exist as written); the output is the path the
// writer is to write, taken as it stands.
std::string CheckNotDirectory(const std::string& name);
std::string CheckOutputName(const std::string& path);

// A chapter text: no line longer than 80 characters, at most 790 lines. The first fault found
// line by line is reported, so a long line before line 791 wins over the line count.
std::string CheckChapterText(const std::string& name);
// The same check of a chapter's lines already read and split, named for the messages.
std::string CheckChapterLines(const std::string& name, std::span<const std::string_view> lines);

// The note a compile shows about a chapter that holds characters the book cannot show as
// written, empty when it holds none. Not a refusal: the chapter is compiled as it is. One line
// of at most 80 characters, for example
//   "ch1.txt: 3 characters have no screen form (first on line 12)."
//   "ch1.txt: 1 character has no screen form (first on line 4)."
// The chapter is named as the compile was given it, trailing blanks dropped; a name too long
// for the line by its last part alone, cut at the front ("...") if that is still too long.
std::string UnshownCharactersNote(const std::string& name, const book::UnshownCharacters& unshown);

// A compiled hypertext file (name already ending in ".hyp"): legal name, present, at most 64000
// bytes, and starting with the compiled-hypertext signature; a file with the signature whose
// header, index or entries are damaged is refused with name + " is not a Hypertext file.".
std::string CheckHypertextFile(const std::string& name);

// A font file (name already ending in ".com"): legal name, present, exactly 8291 bytes.
std::string CheckFontFile(const std::string& name);

}  // namespace tw::compiler
