/*
 * Lets the user pick a file through one shared picker setup and gives back its path, empty when
 * the picker's code is not 0. The field version also fits the path to a width.
 */
#include <filesystem>
#include <string>

#include "platform/cp437.h"
#include "shell/prompts.h"
#include "toolkit/dir_picker.h"

namespace tw::shell {
namespace {
toolkit::DirPickResult Pick(std::string_view mask) {
  toolkit::DirPickerSettings settings;
  settings.sort = toolkit::DirSort::kName;
  settings.change_directory = true;
  return toolkit::DirectoryPicker(mask, settings);
}
}  // namespace

std::string PickFile(std::string_view mask) {
  toolkit::DirPickResult r = Pick(mask);
  return r.code == 0 ? r.path : "";
}

bool PickFileForField(std::string_view mask, size_t width, std::string* chosen) {
  toolkit::DirPickResult r = Pick(mask);
  std::string path = r.code == 0 ? r.path : "";
  if (path.size() > width) {
    // Made relative in the disk's bytes (the current directory's are those), then shown.
    std::error_code ec;
    std::string relative = std::filesystem::proximate(r.disk_path, ec).string();
    // On an error, or when the relative form is no shorter, the full path stays and meets the
    // width check below.
    if (!ec) {
      relative = platform::Utf8NameToCp437(relative);
      if (relative.size() < path.size()) path = relative;
    }
  }
  if (path.size() > width) {
    ShowMessage("The path of that file is longer than the field's " + std::to_string(width) +
                " characters.");
    // *chosen keeps its old value here.
    return false;
  }
  *chosen = path;
  // True can come with an empty path, when the picker's code was not 0.
  return true;
}

}  // namespace tw::shell
