/*
 * Makes files of an exact size from a repeating byte pattern and a trailer.
 */
#include "support/sealed_file.h"

#include <fstream>

#include "book/self_check_trailer.h"

namespace tw::testing {

std::string SealedBytes(size_t size) {
  // size must be at least the trailer's size, or this unsigned subtraction wraps.
  std::string body(size - book::kSelfCheckTrailerSize, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return book::Sealed(body);
}

void WriteSealedFile(const std::string& path, size_t size) {
  std::ofstream(path, std::ios::binary) << SealedBytes(size);
}

}  // namespace tw::testing
