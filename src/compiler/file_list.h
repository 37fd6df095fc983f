#pragma once
// File lists (".EBL"): the chapters of a book as a text file that authors may also write or
// edit by hand. One chapter a line, at most 250 lines, no empty lines:
//
//   ^M<menu text> ^F<chapter file> ^PY|^PN ^BY|^BN <seven colours>
//
// The colours are TextForeground, TextBackground, TextBoldColor, HyperTextForeground,
// HyperTextBackground, InfoBarForeground and InfoBarBackground as decimal numbers, each after
// a space. The kit writes every line in full; when reading, the letters after the "^" of the
// print and bookmark switches are not checked, missing colours take their defaults
// (14 1 15 0 7 0 7) and a colour that is not a number is 0. Lines are read up to 255
// characters. The kit writes lists as UTF-8 with CR LF line ends.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_format.h"
#include "platform/colours.h"

namespace tw::compiler {

using namespace platform::colours;

inline constexpr size_t kChapterFileNameCapacity = 60;
inline constexpr size_t kFileListLineLimit = 255;

// The colours a chapter gets when its line names none.
inline constexpr uint8_t kDefaultChapterColors[7] = {kYellow,    kBlue,  kWhite,    kBlack,
                                                     kLightGray, kBlack, kLightGray};
void SetDefaultChapterColors(book::ChapterEntry& entry);

// One line as the kit writes it (without its line end), from a chapter's file name and entry
// (menu pick, the two switches, the colours).
std::string FormatFileListLine(std::string_view file_name, const book::ChapterEntry& entry);

struct FileListLine {
  std::string file_name;     // as written in the line, trailing blanks removed, 60 characters
  book::ChapterEntry entry;  // menu pick, switches and colours filled in
  std::string error;         // the message when the line's switches are wrong, else empty
};
// Reads the switches of one line. It checks nothing about the file it names.
FileListLine ParseFileListLine(std::string_view line);

struct FileList {
  std::vector<std::string> chapter_files;  // the files to open, in list order
  std::vector<book::ChapterEntry> chapter_entries;
  std::string error;  // the message that stopped the list, else empty
  // The line of the list (from 1) that error is about; 0 when it is about the whole list.
  size_t error_line = 0;
  bool ok() const { return error.empty(); }
};

// Reads a whole list text (already in the kit's character set): each line is counted, parsed
// and its file checked in turn (a legal name, and a file that exists), and the first fault
// stops the list with its message. find_file gives the file to open for a name from the list,
// or an empty string when there is none; a directory it gives is refused as no chapter text.
FileList ReadFileListText(std::string_view text,
                          const std::function<std::string(const std::string&)>& find_file);

// Reads a list file. A chapter file is looked for as written (case-insensitively when it does
// not exist so, and with "\" as a directory separator, as DOS-made lists hold them), then,
// for a relative name, beside the list. File errors raise tw::platform::RunError.
FileList ReadFileListFile(const std::string& list_name);

// The list's text as the kit writes it: one line a chapter, each ended by CR LF, in UTF-8.
std::string FileListText(const std::vector<std::string>& chapter_files,
                         const std::vector<book::ChapterEntry>& chapter_entries);
// Writes a list file, replacing any old one only once the new one is complete.
void WriteFileListFile(const std::string& list_name, const std::vector<std::string>& chapter_files,
                       const std::vector<book::ChapterEntry>& chapter_entries);

}  // namespace tw::compiler
