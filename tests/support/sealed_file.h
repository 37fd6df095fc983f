#pragma once
// Files that carry a valid self-check trailer, for tests of the check and of start-up.
#include <cstddef>
#include <string>

namespace tw::testing {
// size bytes in all: varied content, then the marker and the sum.
std::string SealedBytes(size_t size);
void WriteSealedFile(const std::string& path, size_t size);
}  // namespace tw::testing
