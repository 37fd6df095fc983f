#include "compiler/file_list.h"

#include "book/names.h"
#include "book/text_file.h"
#include "compiler/source_checks.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace tw::compiler {

namespace {

constexpr char kNoSwitches[] = "No FILELIST switches found";
constexpr char kNoMenuSwitch[] = "The ^M menu switch is missing";
constexpr char kNoFileSwitch[] = "The  ^F file switch is missing";
constexpr char kNoPrintSwitch[] = "The  ^PY or ^PN print switch is missing";
constexpr char kNoBookmarkSwitch[] = "The  ^BY or ^BN Bookmark switch is missing";
constexpr char kTooManyFiles[] = "File List has more than 250 files.";
constexpr char kOnlyOneChapter[] =
    "File List only has one Chapter. Please use Single Chapter option.";

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A colour as a decimal number: an optional sign and digits. Anything else, and a number too
// long to be one, is 0; the value is kept as a byte without a range check.
uint8_t ColorValue(std::string_view text) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size() || text.size() - i > 9) return 0;
  long value = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return 0;
    value = value * 10 + (text[k] - '0');
  }
  if (text[0] == '-') value = -value;
  return static_cast<uint8_t>(value);
}

// Takes a "^" switch's letter and answer off the front of rest; N or n means no.
uint8_t TakeAnswer(std::string_view& rest) {
  if (!rest.empty()) rest.remove_prefix(1);  // the switch letter, whatever it is
  if (rest.empty()) return 1;
  char answer = rest[0];
  rest.remove_prefix(1);
  return (answer == 'N' || answer == 'n') ? 0 : 1;
}

}  // namespace

void SetDefaultChapterColors(book::ChapterEntry& e) {
  uint8_t* colors[] = {&e.text_foreground,       &e.text_background,       &e.text_bold_color,
                       &e.hyper_text_foreground, &e.hyper_text_background, &e.info_bar_foreground,
                       &e.info_bar_background};
  for (size_t i = 0; i < 7; ++i) *colors[i] = kDefaultChapterColors[i];
}

std::string FormatFileListLine(std::string_view file_name, const book::ChapterEntry& e) {
  std::string line = "^M" + e.menu_pick + " ^F" + std::string(file_name);
  line += e.allow_print ? " ^PY" : " ^PN";
  line += e.book_mark_enabled ? " ^BY" : " ^BN";
  for (uint8_t color :
       {e.text_foreground, e.text_background, e.text_bold_color, e.hyper_text_foreground,
        e.hyper_text_background, e.info_bar_foreground, e.info_bar_background}) {
    line += ' ';
    line += std::to_string(color);
  }
  return line;
}

FileListLine ParseFileListLine(std::string_view line) {
  FileListLine out;
  line = line.substr(0, kFileListLineLimit);
  size_t caret = line.find('^');
  if (caret == std::string_view::npos) {
    out.error = kNoSwitches;
    return out;
  }
  // Text before the menu switch is ignored.
  if (caret + 1 >= line.size() || line[caret + 1] != 'M') {
    out.error = kNoMenuSwitch;
    return out;
  }
  std::string_view rest = line.substr(caret + 2);
  caret = rest.find('^');
  if (caret == std::string_view::npos || caret + 1 >= rest.size() || rest[caret + 1] != 'F') {
    out.error = kNoFileSwitch;
    return out;
  }
  // The space that separates the menu text from "^F" is part of the line's layout, not of the
  // menu text, so a list written by the kit gives back the menu picks it was written from.
  std::string_view menu = rest.substr(0, caret);
  if (!menu.empty() && menu.back() == ' ') menu.remove_suffix(1);
  out.entry.menu_pick = std::string(menu.substr(0, book::kMenuPickCapacity));

  rest = rest.substr(caret + 2);
  caret = rest.find('^');
  if (caret == std::string_view::npos) {
    out.error = kNoPrintSwitch;
    return out;
  }
  out.file_name = std::string(TrimRight(rest.substr(0, caret).substr(0, kChapterFileNameCapacity)));
  rest = rest.substr(caret + 1);
  out.entry.allow_print = TakeAnswer(rest);

  caret = rest.find('^');
  if (caret == std::string_view::npos) {
    out.error = kNoBookmarkSwitch;
    return out;
  }
  rest = rest.substr(caret + 1);
  out.entry.book_mark_enabled = TakeAnswer(rest);

  SetDefaultChapterColors(out.entry);
  uint8_t* colors[] = {&out.entry.text_foreground,       &out.entry.text_background,
                       &out.entry.text_bold_color,       &out.entry.hyper_text_foreground,
                       &out.entry.hyper_text_background, &out.entry.info_bar_foreground,
                       &out.entry.info_bar_background};
  for (uint8_t* color : colors) {
    if (rest.empty()) break;
    size_t start = rest.find_first_not_of(' ');
    rest = start == std::string_view::npos ? std::string_view() : rest.substr(start);
    size_t space = rest.find(' ');
    *color = ColorValue(rest.substr(0, space));
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space);
  }
  return out;
}

FileList ReadFileListText(std::string_view text,
                          const std::function<std::string(const std::string&)>& find_file) {
  FileList list;
  for (std::string_view line : book::SplitTextLines(text)) {
    // Every stop in the loop is about this line.
    ++list.error_line;
    if (list.chapter_files.size() >= static_cast<size_t>(book::kMaxChapters)) {
      list.error = kTooManyFiles;
      return list;
    }
    FileListLine parsed = ParseFileListLine(line);
    // The print switch is looked for only once the file is named, so a line that names no
    // file stops at once; a line that does has its file checked before its later switches.
    bool file_named = parsed.error.empty() || parsed.error == kNoBookmarkSwitch;
    if (!file_named) {
      list.error = parsed.error;
      return list;
    }
    const std::string& name = parsed.file_name;
    // A "?" may stand for a character of a file's name that CP437 cannot show ("??.txt" for
    // 日本.txt); only a name that finds no file is taken as a wild card.
    std::string path = name.find('*') == std::string::npos ? find_file(name) : "";
    if (path.empty() && name.find_first_of("*?") != std::string::npos) {
      list.error = "Wild cards are not supported.";
      return list;
    }
    if (!path.empty() && platform::IsDirectory(path)) {
      list.error = book::DirectoryInPlaceOfText(name);
      return list;
    }
    if (path.empty()) {
      std::string legal = CheckLegalFileName(name);
      list.error =
          !legal.empty() ? legal : book::MessageWithName("The file ", name, " was not found.");
      return list;
    }
    if (!parsed.error.empty()) {
      list.error = parsed.error;
      return list;
    }
    list.chapter_files.push_back(path);
    list.chapter_entries.push_back(parsed.entry);
  }
  list.error_line = 0;
  if (list.chapter_files.size() < 2) list.error = kOnlyOneChapter;
  return list;
}

FileList ReadFileListFile(const std::string& list_name) {
  std::string list_path = platform::ResolveName(list_name);
  std::string beside = platform::DirectoryPrefix(list_path);
  // A file is taken wherever it is found first; a directory only where no file is, so that it
  // is reported as what it is.
  auto find_file = [&](const std::string& name) -> std::string {
    if (name.empty()) return "";
    std::string path = platform::ResolveName(name);
    if (platform::FileExists(path) && !platform::IsDirectory(path)) return path;
    const std::string directory = platform::IsDirectory(path) ? path : "";
    if (beside.empty()) return directory;
    // A relative name is also looked for beside the list, and a name with a DOS drive or root
    // (a list made on another machine) by its last part there.
    std::string candidate;
    bool dos_rooted = name[0] == '\\' || (name.size() >= 2 && name[1] == ':');
    if (dos_rooted) {
      size_t sep = name.find_last_of("\\/:");
      candidate = beside + name.substr(sep + 1);
    } else if (name[0] != '/') {
      candidate = beside + name;
    } else {
      return directory;
    }
    path = platform::ResolveName(candidate);
    if (platform::FileExists(path) && !platform::IsDirectory(path)) return path;
    if (!directory.empty()) return directory;
    return platform::IsDirectory(path) ? path : "";
  };
  return ReadFileListText(book::TextFileContent(platform::ReadWholeFile(list_path)), find_file);
}

std::string FileListText(const std::vector<std::string>& chapter_files,
                         const std::vector<book::ChapterEntry>& chapter_entries) {
  std::string text;
  for (size_t k = 0; k < chapter_files.size() && k < chapter_entries.size(); ++k) {
    platform::AppendUtf8Line(text, FormatFileListLine(chapter_files[k], chapter_entries[k]));
  }
  return text;
}

void WriteFileListFile(const std::string& list_name, const std::vector<std::string>& chapter_files,
                       const std::vector<book::ChapterEntry>& chapter_entries) {
  platform::ReplaceFile(platform::ResolveName(list_name),
                        FileListText(chapter_files, chapter_entries));
}

}  // namespace tw::compiler
