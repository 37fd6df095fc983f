/*
 * Lets the user walk through directories in a pick list until a file is chosen or the list is
 * left. Each round of DirectoryPicker reads the directory afresh, formats one line per entry and
 * shows them, so the lines and the entries must stay in the same order. Choosing a directory just
 * changes the local path and goes round again. Names are kept in disk bytes for file access and
 * turned into CP437 for showing and masking.
 */
#include "toolkit/dir_picker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/ascii.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "toolkit/screen.h"

namespace tw::toolkit {
namespace {
namespace fs = std::filesystem;

using platform::LowerInLocale;

// Case-blind first, so "B.txt" sorts with "b.txt"; the exact bytes break ties.
bool NameLess(const DirEntry& a, const DirEntry& b) {
  std::string la = LowerInLocale(a.name), lb = LowerInLocale(b.name);
  return la != lb ? la < lb : a.name < b.name;
}

// Gives the lower-case text after the last dot, so "A.TAR.GZ" yields "gz". A name with no dot, or
// with its one dot in front, yields an empty string and sorts ahead of the others.
std::string Extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : LowerInLocale(name.substr(dot + 1));
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string StartDirectory(const std::string& wanted) {
  std::error_code ec;
  fs::path p = wanted.empty() ? fs::current_path(ec) : fs::absolute(wanted, ec);
  // A path that is missing or names a file falls back to the current directory.
  if (ec || !fs::is_directory(p, ec)) p = fs::current_path(ec);
  // Resolving a path such as "books/.." matters later, when its last component is taken as the
  // directory's name.
  fs::path canonical = fs::weakly_canonical(p, ec);
  return (ec ? p : canonical).string();
}
}  // namespace

std::vector<DirEntry> ListDirectory(const std::string& directory, std::string_view mask,
                                    DirSort sort, bool with_directories) {
  std::vector<DirEntry> dirs, files;
  if (DIR* d = opendir(directory.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // This drops "." and ".." as well; the parent entry is added separately below.
      if (name.empty() || name[0] == '.') continue;
      struct stat st {};
      if (stat(JoinPath(directory, name).c_str(), &st) != 0) continue;  // a dangling link
      DirEntry entry{name, S_ISDIR(st.st_mode), static_cast<uint64_t>(st.st_size), st.st_mtime};
      if (entry.is_directory) {
        // Directories skip the mask, or "*.TXT" would hide the ones to descend into.
        if (with_directories) dirs.push_back(std::move(entry));
      } else if (platform::MatchMask(platform::Utf8NameToCp437(name), mask)) {
        files.push_back(std::move(entry));
      }
    }
    closedir(d);
  }
  if (sort != DirSort::kDirectoryOrder) std::sort(dirs.begin(), dirs.end(), NameLess);
  switch (sort) {
    case DirSort::kDirectoryOrder: break;
    case DirSort::kName: std::sort(files.begin(), files.end(), NameLess); break;
    case DirSort::kExtension:
      std::sort(files.begin(), files.end(), [](const DirEntry& a, const DirEntry& b) {
        std::string ea = Extension(a.name), eb = Extension(b.name);
        return ea != eb ? ea < eb : NameLess(a, b);
      });
      break;
    case DirSort::kSize:
      std::sort(files.begin(), files.end(), [](const DirEntry& a, const DirEntry& b) {
        return a.size != b.size ? a.size < b.size : NameLess(a, b);
      });
      break;
    case DirSort::kTime:
      std::sort(files.begin(), files.end(), [](const DirEntry& a, const DirEntry& b) {
        return a.time != b.time ? a.time < b.time : NameLess(a, b);
      });
      break;
  }
  std::vector<DirEntry> out;
  // Added after sorting, so ".." stays on top whatever the order.
  if (with_directories && directory != "/") {
    struct stat st {};
    std::string parent = JoinPath(directory, "..");
    DirEntry up{"..", true, 0, stat(parent.c_str(), &st) == 0 ? st.st_mtime : 0};
    out.push_back(up);
  }
  out.insert(out.end(), dirs.begin(), dirs.end());
  out.insert(out.end(), files.begin(), files.end());
  return out;
}

std::string FormatDirEntry(const DirEntry& entry) {
  char size[16];
  if (entry.is_directory)
    std::snprintf(size, sizeof size, "%9s", "<DIR>");
  else
    std::snprintf(size, sizeof size, "%9llu", static_cast<unsigned long long>(entry.size));
  char when[32] = "";
  std::tm tm{};
  // When the time cannot be converted, the text stays empty and the column is filled with blanks.
  if (localtime_r(&entry.time, &tm) != nullptr)
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tm);
  // The columns add up to kDirLineWidth: 36 + 1 + 9 + 2 + 16 = 64.
  return PadRight(platform::Utf8NameToCp437(entry.name), 36) + " " + size + "  " +
         PadRight(when, 16);
}

DirPickResult DirectoryPicker(std::string_view mask, const DirPickerSettings& settings) {
  std::string dir = StartDirectory(settings.directory);
  PickState state;
  for (;;) {
    std::vector<DirEntry> entries =
        ListDirectory(dir, mask, settings.sort, settings.change_directory);
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const DirEntry& e : entries) lines.push_back(FormatDirEntry(e));
    PickListSettings list = settings.list;
    list.title = platform::Utf8NameToCp437(dir);
    PickResult r = PickList(lines, kDirLineWidth, list, state);
    if (r.key == platform::keys::kEscape || r.key == platform::keys::kMouseRightButton)
      return {"", 1, ""};
    if (!r.chosen || r.index < 1) continue;  // Enter on an empty list: nothing to take
    const DirEntry& picked = entries[static_cast<size_t>(r.index - 1)];
    if (!picked.is_directory) {
      std::string path = JoinPath(dir, picked.name);
      platform::RememberPickedPath(path);
      return {platform::Utf8NameToCp437(path), 0, path};
    }
    // The old highlight belongs to the list being left.
    state = PickState{};
    if (picked.name == "..") {
      // Taken before dir changes: leaving "/a/b" gives "b", the name to look for in "/a".
      std::string came_from = fs::path(dir).filename().string();
      dir = platform::DirectoryOf(dir);
      // Back in the parent, the directory just left stays highlighted.
      std::vector<DirEntry> parent = ListDirectory(dir, mask, settings.sort, true);
      // Rows count from 1, so entry i is row i + 1. If the name is not found, the fresh state
      // stands.
      for (size_t i = 0; i < parent.size(); ++i)
        if (parent[i].is_directory && parent[i].name == came_from)
          state.highlight = static_cast<int>(i) + 1;
    } else {
      dir = JoinPath(dir, picked.name);
    }
  }
}

}  // namespace tw::toolkit
