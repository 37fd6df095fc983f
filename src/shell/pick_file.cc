#include <filesystem>
#include <string>

#include "shell/prompts.h"
#include "toolkit/dir_picker.h"

namespace tw::shell {

std::string PickFile(std::string_view mask) {
  toolkit::DirPickerSettings settings;
  settings.sort = toolkit::DirSort::kName;
  settings.change_directory = true;
  toolkit::DirPickResult r = toolkit::DirectoryPicker(mask, settings);
  return r.code == 0 ? r.path : "";
}

bool PickFileForField(std::string_view mask, size_t width, std::string* chosen) {
  std::string path = PickFile(mask);
  if (path.size() > width) {
    std::error_code ec;
    std::string relative = std::filesystem::proximate(path, ec).string();
    if (!ec && relative.size() < path.size()) path = relative;
  }
  if (path.size() > width) {
    ShowMessage("The path of that file is longer than the field's " + std::to_string(width) + " characters.");
    return false;
  }
  *chosen = path;
  return true;
}

}  // namespace tw::shell
