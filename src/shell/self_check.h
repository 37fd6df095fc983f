#pragma once
// The self-check screen of a program: its own file checked against the self-check trailer
// (book/self_check_trailer.h). A file that fails has been damaged or changed.
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::shell {

// Checks the program's own file; shows the check box unless quiet. On failure shows the
// warning and ends the program with exit code 1 (a damaged program must not report success).
void SelfCheck(const std::string& path, bool quiet);

}  // namespace tw::shell
