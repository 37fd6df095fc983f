#pragma once
// Creative Voice Files for the voice tests, put together block by block.
#include <cstdint>
#include <string>

#include "book/little_endian.h"

namespace tw::voice::testing {

// The 26-byte header; the check word is the right one unless given.
inline std::string VocHeader(uint16_t version = 0x010A, int check_word = -1,
                             uint16_t first_block = 26) {
  std::string h("Creative Voice File\x1A", 20);
  book::PutU16(h, first_block);
  book::PutU16(h, version);
  book::PutU16(h, check_word < 0 ? static_cast<uint16_t>(0x1233 - version)
                                 : static_cast<uint16_t>(check_word));
  return h;
}

// A block: its type, the body's length in 24 bits, the body.
inline std::string Block(uint8_t type, const std::string& body) {
  std::string b(1, static_cast<char>(type));
  b += static_cast<char>(body.size() & 0xFF);
  b += static_cast<char>((body.size() >> 8) & 0xFF);
  b += static_cast<char>((body.size() >> 16) & 0xFF);
  return b + body;
}

inline std::string SoundBlock(uint8_t time_constant, uint8_t pack, const std::string& samples) {
  return Block(1, std::string{static_cast<char>(time_constant), static_cast<char>(pack)} + samples);
}

inline std::string SilenceBlock(uint16_t frames, uint8_t time_constant) {
  std::string body;
  book::PutU16(body, static_cast<uint16_t>(frames - 1));
  body += static_cast<char>(time_constant);
  return Block(3, body);
}

inline std::string RepeatBlock(uint16_t count) {
  std::string body;
  book::PutU16(body, count);
  return Block(6, body);
}

inline std::string ExtendedBlock(uint16_t time_constant, uint8_t pack, uint8_t mode) {
  std::string body;
  book::PutU16(body, time_constant);
  body += static_cast<char>(pack);
  body += static_cast<char>(mode);
  return Block(8, body);
}

inline std::string Sound120Block(uint32_t rate, uint8_t bits, uint8_t channels, uint16_t codec,
                                 const std::string& samples) {
  std::string body;
  book::PutU32(body, rate);
  body += static_cast<char>(bits);
  body += static_cast<char>(channels);
  book::PutU16(body, codec);
  body += std::string(4, '\0');
  return Block(9, body + samples);
}

inline const std::string kTerminator(1, '\0');

// n bytes of a ramp that never holds 80h, the silence of 8-bit samples, so that where they
// start and end in a recording shows.
inline std::string Ramp(size_t n, uint8_t start = 0x10) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) {
    uint8_t v = static_cast<uint8_t>(start + i * 7);
    if (v == 0x80) v = 0x81;
    s[i] = static_cast<char>(v);
  }
  return s;
}

}  // namespace tw::voice::testing
