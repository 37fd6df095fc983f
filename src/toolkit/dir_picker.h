#pragma once
// The directory picker: the files of a directory that match a mask ("*.TXT" matches
// "a.txt": masks are case-blind), in a framed pick list with the directory on its top line.
// When changing directory is allowed, ".." and the subdirectories are listed first and Enter
// on one of them shows that directory instead; the process's own current directory is never
// changed. Names beginning with "." are hidden files and are not listed.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/pick_list.h"

namespace tw::toolkit {

enum class DirSort {
  kDirectoryOrder,  // as the directory holds them (DOS order)
  kName,
  kExtension,  // by the text after the last ".", then by name
  kSize,       // smallest first, then by name
  kTime,       // oldest first, then by name
};

struct DirEntry {
  std::string
      name;  // the entry's bytes on disk (UTF-8); shown and masked as Utf8NameToCp437 gives it
  bool is_directory = false;
  uint64_t size = 0;
  std::time_t time = 0;  // last modification
};

// The entries the picker lists: ".." (not at the root) and the subdirectories when
// with_directories, in name order (directory order for kDirectoryOrder), then the matching
// files in the sort order. Names compare case-blind first. A directory that cannot be read
// lists no entries of its own.
std::vector<DirEntry> ListDirectory(const std::string& directory, std::string_view mask,
                                    DirSort sort, bool with_directories);

// One line of the list: the name in 36 columns, the size (or "<DIR>") right-aligned in 9, two
// spaces and the time as "YYYY-MM-DD HH:MM" (local time).
inline constexpr int kDirLineWidth = 64;
std::string FormatDirEntry(const DirEntry& entry);

struct DirPickerSettings {
  DirSort sort = DirSort::kName;
  bool change_directory = true;
  std::string directory;  // where to start; empty for the current directory
  PickListSettings list = DefaultList();

  static PickListSettings DefaultList() {
    PickListSettings s;
    s.top = 4;
    s.visible_rows = 15;
    s.box_style = 2;
    s.border_fg = kYellow;
    s.border_bg = kBlue;
    s.item_fg = kWhite;
    s.item_bg = kBlue;
    s.hilite_fg = kWhite;
    s.hilite_bg = kRed;
    s.wrap = PickWrap::kNever;
    s.letters = PickLetters::kFirstLetter;
    return s;
  }
};

struct DirPickResult {
  std::string path;       // the chosen file's full path as the kit shows it (CP437)
  int code = 1;           // 0 a file was chosen, 1 the picker was left with Escape
  std::string disk_path;  // the same path in the disk's bytes, for opening
};

DirPickResult DirectoryPicker(std::string_view mask, const DirPickerSettings& settings = {});

}  // namespace tw::toolkit
