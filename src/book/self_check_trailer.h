#pragma once
// The self-check trailer that ends the kit and every book: the marker byte 9Ch, then the
// unsigned 32-bit little-endian sum of the byte values of the file's first 512 bytes and of the
// 512 bytes just before the trailer. The check never reads the marker byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace tw::book {

inline constexpr uint8_t kSelfCheckMarker = 0x9C;
inline constexpr size_t kSelfCheckRegion = 512;
inline constexpr size_t kSelfCheckTrailerSize = 5;
// Both regions and the trailer: the shortest file that can pass.
inline constexpr size_t kSelfCheckMinimumSize = kSelfCheckRegion + kSelfCheckTrailerSize;

// The sum over the first 512 and the last 512 of these bytes (the file without its trailer).
// The regions overlap in a file shorter than 1024 bytes, and their bytes then count twice; a
// text shorter than 512 bytes counts each of its bytes twice.
uint32_t SelfCheckSum(std::string_view bytes_without_trailer);

// The 5-byte trailer for a sum.
std::string SelfCheckTrailer(uint32_t sum);
// The bytes with their trailer appended.
std::string Sealed(std::string_view bytes_without_trailer);

// True when a whole file's bytes end with a trailer whose sum matches. A file shorter than 517
// bytes cannot pass.
bool PassesSelfCheck(std::string_view file_bytes);

// PassesSelfCheck of a file on disk, reading only the two regions and the stored sum. File errors
// raise tw::platform::RunError.
bool FilePassesSelfCheck(const std::string& path);
// Appends the trailer to an open file (read and written in place), reading only its two regions.
void SealFile(platform::File& file);

}  // namespace tw::book
