/*
 * Sums the bytes at the two ends of a file and writes or checks that sum in a short trailer. Bytes
 * in memory go through SelfCheckSum and files on disk through SumOfFileRegions; both meet in
 * SumOfRegions, so a file sealed one way passes the check made the other way.
 */
#include "book/self_check_trailer.h"

#include <algorithm>

#include "book/little_endian.h"
#include "platform/files.h"

namespace tw::book {

namespace {
uint32_t SumBytes(std::string_view bytes) {
  uint32_t sum = 0;
  // Taken as unsigned char, a byte 9Ch adds 156; as a signed char it would take away 100.
  for (unsigned char c : bytes) sum += c;
  return sum;
}

uint32_t SumOfRegions(std::string_view first_region, std::string_view last_region) {
  return SumBytes(first_region) + SumBytes(last_region);
}

// The two regions of a file of this size without its trailer, read from the file.
uint32_t SumOfFileRegions(platform::File& file, uint64_t body_size) {
  size_t region = static_cast<size_t>(std::min<uint64_t>(body_size, kSelfCheckRegion));
  std::string first(region, '\0'), last(region, '\0');
  file.Seek(0);
  file.Read(first.data(), region);
  // For a body of 700 bytes the last region starts at 188, so bytes 188 to 511 are in both regions
  // and count twice.
  file.Seek(body_size - region);
  file.Read(last.data(), region);
  return SumOfRegions(first, last);
}
}  // namespace

uint32_t SelfCheckSum(std::string_view bytes) {
  size_t region = std::min(bytes.size(), kSelfCheckRegion);
  return SumOfRegions(bytes.substr(0, region), bytes.substr(bytes.size() - region));
}

std::string SelfCheckTrailer(uint32_t sum) {
  std::string trailer(1, static_cast<char>(kSelfCheckMarker));
  PutU32(trailer, sum);
  return trailer;
}

std::string Sealed(std::string_view bytes) {
  return std::string(bytes) + SelfCheckTrailer(SelfCheckSum(bytes));
}

bool PassesSelfCheck(std::string_view file_bytes) {
  if (file_bytes.size() < kSelfCheckMinimumSize) return false;
  std::string_view body = file_bytes.substr(0, file_bytes.size() - kSelfCheckTrailerSize);
  // The stored sum starts one byte after the body, past the marker.
  return SelfCheckSum(body) == GetU32(file_bytes, body.size() + 1);
}

bool FilePassesSelfCheck(const std::string& path) {
  platform::File file(path, platform::File::Mode::kRead);
  uint64_t size = file.Size();
  if (size < kSelfCheckMinimumSize) return false;
  uint64_t body = size - kSelfCheckTrailerSize;
  uint8_t stored[4];
  file.Seek(body + 1);
  file.Read(stored, sizeof stored);
  return SumOfFileRegions(file, body) == LoadU32(stored);
}

// The file must not have a trailer yet: one already there would be summed as body and a second one
// written after it.
void SealFile(platform::File& file) {
  uint64_t size = file.Size();
  uint32_t sum = SumOfFileRegions(file, size);
  file.Seek(size);
  file.Write(SelfCheckTrailer(sum));
}

}  // namespace tw::book
