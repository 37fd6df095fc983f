#pragma once
// The self-check of an executable: its last five bytes are a marker byte (9Ch, not read) and
// the unsigned 32-bit little-endian sum of the byte values of its first 512 bytes and of the
// 512 bytes before those five. A file that fails has been damaged or changed.
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::shell {

inline constexpr int kTrailerBytes = 5;
inline constexpr uint8_t kTrailerMarker = 0x9C;
inline constexpr int kMinSelfCheckedSize = 512 + kTrailerBytes;

// Reads the file and tells whether its stored sum matches. Files shorter than 517 bytes fail.
// Raises RunError when the file cannot be read.
bool SelfCheckPasses(const std::string& path);

// Checks the program's own file; shows the check box unless quiet. On failure shows the
// warning and ends the program with exit code 1 (a damaged program must not report success).
void SelfCheck(const std::string& path, bool quiet);

}  // namespace tw::shell
