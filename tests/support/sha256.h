#pragma once
// SHA-256 of a byte string as 64 lower-case hex digits, for tests that pin a file's exact bytes
// with a digest checked in beside them.
#include <string>
#include <string_view>

namespace tw::testing {

std::string Sha256Hex(std::string_view bytes);

}  // namespace tw::testing
