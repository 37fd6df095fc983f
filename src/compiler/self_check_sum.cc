/*
 * Adds up the bytes at both ends of a file and keeps the sum in a short trailer behind them, so
 * that a later look can tell whether those bytes have changed.
 */
#include "compiler/self_check_sum.h"

#include <algorithm>

#include "shell/self_check.h"

namespace tw::compiler {

namespace {
uint32_t SumBytes(std::string_view bytes) {
  uint32_t sum = 0;
  for (unsigned char c : bytes) sum += c;
  return sum;
}

uint32_t StoredSum(std::string_view trailer) {
  uint32_t sum = 0;
  // Skips the marker at index 0 and reads the lowest byte first, as SelfCheckTrailer writes it:
  // 0x1234 is stored as 34 12 00 00.
  for (int i = 0; i < 4; ++i) sum |= uint32_t{static_cast<unsigned char>(trailer[1 + i])} << (8 * i);
  return sum;
}
}  // namespace

uint32_t SelfCheckSumOfRegions(std::string_view first_region, std::string_view last_region) {
  return SumBytes(first_region) + SumBytes(last_region);
}

uint32_t SelfCheckSum(std::string_view bytes) {
  size_t region = std::min(bytes.size(), kSelfCheckRegion);
  // In a file shorter than two regions they overlap and the shared bytes count twice, which does
  // no harm as writing and checking must both sum this way.
  return SelfCheckSumOfRegions(bytes.substr(0, region), bytes.substr(bytes.size() - region));
}

std::string SelfCheckTrailer(uint32_t sum) {
  std::string trailer(1, static_cast<char>(kSelfCheckMarker));
  for (int i = 0; i < 4; ++i) trailer.push_back(static_cast<char>((sum >> (8 * i)) & 0xFF));
  return trailer;
}

bool PassesSelfCheck(std::string_view file_bytes) {
  // Keeps the subtraction below from wrapping round on a tiny file.
  if (file_bytes.size() < kSelfCheckMinimumSize) return false;
  std::string_view body = file_bytes.substr(0, file_bytes.size() - kSelfCheckTrailerSize);
  return SelfCheckSum(body) == StoredSum(file_bytes.substr(body.size()));
}

bool FilePassesSelfCheck(const std::string& path) { return shell::SelfCheckPasses(path); }

}  // namespace tw::compiler
