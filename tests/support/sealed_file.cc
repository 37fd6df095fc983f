#include "support/sealed_file.h"

#include <cstdint>
#include <fstream>

namespace tw::testing {

std::string SealedBytes(size_t size) {
  std::string body(size - 5, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  uint32_t sum = 0;
  for (size_t i = 0; i < 512; ++i) sum += static_cast<unsigned char>(body[i]);
  for (size_t i = body.size() - 512; i < body.size(); ++i) sum += static_cast<unsigned char>(body[i]);
  body.push_back(static_cast<char>(0x9C));
  for (int i = 0; i < 4; ++i) body.push_back(static_cast<char>((sum >> (8 * i)) & 0xFF));
  return body;
}

void WriteSealedFile(const std::string& path, size_t size) {
  std::ofstream(path, std::ios::binary) << SealedBytes(size);
}

}  // namespace tw::testing
