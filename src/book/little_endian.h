#pragma once
// Numbers in the kit's files are little-endian: the lowest byte first. These read and write
// them in byte buffers and strings, whatever the machine's own order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::book {

constexpr uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
constexpr uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
constexpr void StoreU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
constexpr void StoreU32(uint8_t* p, uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The number at byte `at` of bytes, which must hold it.
inline uint16_t GetU16(std::string_view bytes, size_t at) {
  return LoadU16(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}
inline uint32_t GetU32(std::string_view bytes, size_t at) {
  return LoadU32(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}
// Appends the number's bytes to out.
inline void PutU16(std::string& out, uint16_t value) {
  uint8_t b[2];
  StoreU16(b, value);
  out.append(reinterpret_cast<const char*>(b), 2);
}
inline void PutU32(std::string& out, uint32_t value) {
  uint8_t b[4];
  StoreU32(b, value);
  out.append(reinterpret_cast<const char*>(b), 4);
}

}  // namespace tw::book
