#include "book/build_slots.h"

#include "book/little_endian.h"

// volatile: the compiler must read the bytes the assembling step wrote, not the zeros here.
extern "C" {
__attribute__((used)) volatile const unsigned char tw_reader_length_slot[18] = {
    'T', 'W', 'R', 'D', 'R', 'L', 'E', 'N', '#', 's', 'l', 'o', 't', '#', 0, 0, 0, 0};
__attribute__((used)) volatile const unsigned char tw_stub_offset_slot[18] = {
    'T', 'W', 'S', 'T', 'U', 'B', 'O', 'F', '#', 's', 'l', 'o', 't', '#', 0, 0, 0, 0};
}

namespace tw::book {
namespace {
constexpr size_t kMarkerSize = 14;

uint32_t ReadSlot(volatile const unsigned char* slot) {
  uint8_t value[4];
  for (size_t i = 0; i < 4; ++i) value[i] = slot[kMarkerSize + i];
  return LoadU32(value);
}

// The markers are put together here from two halves, so that this code's own constants never
// match them in a program image.
std::string MarkerOf(BuildSlot slot) {
  return std::string(slot == BuildSlot::kReaderFileLength ? "TWRDRLEN" : "TWSTUBOF") + "#slot#";
}
}  // namespace

uint32_t ReaderFileLength() { return ReadSlot(tw_reader_length_slot); }
uint32_t ReaderStubOffset() { return ReadSlot(tw_stub_offset_slot); }

std::string FillBuildSlot(std::string& image, BuildSlot slot, uint32_t value) {
  const std::string marker = MarkerOf(slot);
  size_t at = image.find(marker);
  if (at == std::string::npos) return "no slot marker";
  if (image.find(marker, at + 1) != std::string::npos) return "the slot marker occurs twice";
  StoreU32(reinterpret_cast<uint8_t*>(image.data() + at + marker.size()), value);
  return "";
}

}  // namespace tw::book
