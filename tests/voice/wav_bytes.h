#pragma once
// WAV files for the voice tests: a canonical 44-byte header followed by the data (the header's
// sizes follow the data).
#include <cstdint>
#include <string>

#include "book/little_endian.h"

namespace tw::voice::testing {

inline std::string Wav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data) {
  std::string w = "RIFF";
  book::PutU32(w, static_cast<uint32_t>(36 + data.size()));
  w += "WAVEfmt ";
  book::PutU32(w, 16);
  book::PutU16(w, 1);
  book::PutU16(w, channels);
  book::PutU32(w, rate);
  book::PutU32(w, rate * channels * bits / 8);
  book::PutU16(w, static_cast<uint16_t>(channels * bits / 8));
  book::PutU16(w, bits);
  w += "data";
  book::PutU32(w, static_cast<uint32_t>(data.size()));
  return w + data;
}

}  // namespace tw::voice::testing
