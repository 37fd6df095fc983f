#pragma once
// Plain checks of file names, shared by the prompts and the compile checks.
#include <string>
#include <string_view>

namespace tw::shell {

// Why a name cannot be used, or "" when it can: no wild cards, and either an existing file or
// a name under which a file can be created (the probe file is removed again; an existing file
// is never touched).
std::string LegalNameProblem(std::string_view name);

}  // namespace tw::shell
