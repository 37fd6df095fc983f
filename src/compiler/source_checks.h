#pragma once
// The checks a compile makes on its inputs before anything is written. Each returns the one-line
// message to show when it refuses, or an empty string when it accepts; none changes a file.
// A message that names a file fits the message box (book::MessageWithName).
// A file that exists but cannot be read raises tw::platform::RunError.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "book/text_file.h"

namespace tw::hypertext {
struct HypertextIndex;
}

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

// Notes on the sources of a book: things that compile but will not do in the book what the
// author meant. A book with notes is written all the same; the compile screens offer them
// afterwards, and a command line can print them or fail on them.
struct SourceNote {
  std::string file;  // the chapter or hypertext file, named as the compile was given it
  int line = 0;      // the line in it, from 1; 0 for a note on the file as a whole
  // One sentence, without the file and line, in the screen's characters (CP437: the button
  // words and entry lines as the book holds them); it names no file, so a command line can
  // print the file as it was given and the text turned to UTF-8.
  std::string text;
  bool operator==(const SourceNote&) const = default;
};

// "FILE:LINE: text", or "FILE: text" for a note without a line.
std::string NoteLine(const SourceNote& note);

// A button of a chapter, where the reader finds one: the file, its line and the word.
struct ChapterButton {
  std::string file;
  int line = 0;
  std::string word;
};

// The marks of one chapter's lines, read as the reader reads them. Notes, in line order:
//   a backquote with no partner on its line (the reader shows the rest of that line bold);
//   two bars too far apart to make a button (the reader shows none there);
//   a second pair of bars after a line's button (only the first button of a line is one).
// A command chapter (first line beginning "#") is never shown, and a line holding a tilde is
// shown without marks: neither gets notes nor buttons. The chapter's buttons are added to
// *buttons when given, in line order.
std::vector<SourceNote> CheckChapterMarks(const std::string& name,
                                          std::span<const std::string_view> lines,
                                          std::vector<ChapterButton>* buttons = nullptr);

// Every button of a book looked up as the reader looks it up (hypertext::FindButton: the last
// entry whose word matches with a-z folded wins). One note when any has no definition, at the
// first such button, saying how many of them have none; none when every button is defined.
std::vector<SourceNote> CheckButtonDefinitions(std::span<const ChapterButton> buttons,
                                               const hypertext::HypertextIndex& index);

// The command lines of a hypertext file that the book runs otherwise than the hypertext
// utility's View shows them: the View plays a "#P" line's music and waits out a "#D" line, but
// the reader runs every command line's text as a program. One note a line, for every entry a
// button word can reach (an entry after which a later one has the same word is never shown).
// entry_lines gives the stored lines of entry k (from 1).
std::vector<SourceNote> CheckHypertextCommands(
    const std::string& hypertext_name, const hypertext::HypertextIndex& index,
    const std::function<std::vector<std::string>(int k)>& entry_lines);

// All the notes on a book's sources, in this order: each chapter's marks (in chapter order),
// the buttons without a definition, the hypertext commands. chapter_files are read as the
// compile reads them (ReadTextLinesInto: trailing blanks of a name ignored, looked for
// case-blind), hypertext_name (a checked compiled hypertext file, or empty for a book without
// one, whose buttons are then not looked up) likewise; the notes name the files as given. A
// hypertext file that cannot be read as one gives its refusal as a note. File errors raise
// tw::platform::RunError.
std::vector<SourceNote> CheckSources(const std::vector<std::string>& chapter_files,
                                     const std::string& hypertext_name);

}  // namespace tw::compiler
