#pragma once
// Numbers the assembling step writes into the linked programs: the reader's own file length
// (where a book's data begins) and the kit's offset of the appended reader. Each is four
// little-endian bytes after a marker that occurs once in its program.
#include <cstdint>
#include <string>

namespace tw::book {

uint32_t ReaderFileLength();
uint32_t ReaderStubOffset();

enum class BuildSlot { kReaderFileLength, kReaderStubOffset };
// Writes value into the slot of a linked program's image; returns what is wrong with the image
// ("" when the slot was filled): the marker must occur exactly once.
std::string FillBuildSlot(std::string& image, BuildSlot slot, uint32_t value);

}  // namespace tw::book
