#pragma once
// Numbers the assembling step writes into the linked programs: the reader's own file length
// (where a book's data begins) and the kit's offset of the appended reader. Each is four
// little-endian bytes after a marker that occurs once in its program.
#include <cstdint>

namespace tw::platform {
uint32_t ReaderFileLength();
uint32_t ReaderStubOffset();
}  // namespace tw::platform
