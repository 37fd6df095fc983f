#include "platform/build_slots.h"

// volatile: the compiler must read the bytes the assembling step wrote, not the zeros here.
extern "C" {
__attribute__((used)) volatile const unsigned char tw_reader_length_slot[18] = {
    'T', 'W', 'R', 'D', 'R', 'L', 'E', 'N', '#', 's', 'l', 'o', 't', '#', 0, 0, 0, 0};
__attribute__((used)) volatile const unsigned char tw_stub_offset_slot[18] = {
    'T', 'W', 'S', 'T', 'U', 'B', 'O', 'F', '#', 's', 'l', 'o', 't', '#', 0, 0, 0, 0};
}

namespace tw::platform {
namespace {
uint32_t ReadSlot(volatile const unsigned char* slot) {
  return static_cast<uint32_t>(slot[14]) | static_cast<uint32_t>(slot[15]) << 8 |
         static_cast<uint32_t>(slot[16]) << 16 | static_cast<uint32_t>(slot[17]) << 24;
}
}  // namespace

uint32_t ReaderFileLength() { return ReadSlot(tw_reader_length_slot); }
uint32_t ReaderStubOffset() { return ReadSlot(tw_stub_offset_slot); }
}  // namespace tw::platform
