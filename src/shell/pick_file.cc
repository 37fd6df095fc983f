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

}  // namespace tw::shell
