#include "shell/prompts.h"

namespace tw::shell {

// Replaced by the directory picker once the toolkit has it.
std::string PickFile(std::string_view) { return ""; }

}  // namespace tw::shell
