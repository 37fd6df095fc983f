/*
 * Turns a WAV recording into an MDV voice file, or says which check it fails. CheckWavHeader is
 * the one gate: CheckWavFile and ConvertWavToMdv both hand it the first 44 bytes and the file's
 * size, and conversion goes on only when it finds no problem. That pass is what lets the later
 * steps narrow the time constant to a byte and the block length to 24 bits without loss.
 */
#include "voice/voice_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

#include "book/little_endian.h"
#include "platform/files.h"

namespace tw::voice {
namespace {

// The literal holds 20 characters and a closing NUL; MdvHeader copies just the 20, as the block
// offset starts at byte 20.
constexpr char kVocSignature[] = "Creative Voice File\x1A";
constexpr uint16_t kFirstBlockOffset = 0x001A;
constexpr uint16_t kVocVersion = 0x010A;
// The casts cut to 16 bits: ~010Ah is FEF5h, 1234h + FEF5h is 11129h, and dropping the carry
// leaves 1129h.
constexpr uint16_t kVocCheckWord =
    static_cast<uint16_t>(0x1234 + static_cast<uint16_t>(~kVocVersion));
static_assert(kVocCheckWord == 0x1129);
constexpr uint8_t kSoundDataBlock = 0x01;
constexpr uint8_t kUnpacked8Bit = 0x00;

}  // namespace

int TimeConstant(uint32_t sample_rate) {
  // Below 3907 Hz the exact value is negative, from 2 MHz it rounds to 256: neither is a byte.
  if (sample_rate < kLowestRate || sample_rate > kHighestRate) return -1;
  // lround takes halves away from zero, so 2000000 Hz (255.5) would give 256 while 1999999 gives
  // 255. At 3906 Hz the value is about -0.016 and would round to a plausible 0, so the range test
  // above has to refuse it.
  return static_cast<int>(std::lround(256.0 - 1000000.0 / static_cast<double>(sample_rate)));
}

WavCheck CheckWavHeader(std::string_view first_bytes, uint64_t file_size) {
  WavCheck check;
  // Must come before the reads and the subtraction below: the fields reach to offset 35, and an
  // unsigned size under 44 would wrap round to a huge sample count.
  if (file_size < kWavHeaderBytes || first_bytes.size() < kWavHeaderBytes) {
    check.problem = WavProblem::kTooShort;
    return check;
  }
  check.facts.channels = book::GetU16(first_bytes, 22);
  check.facts.sample_rate = book::GetU32(first_bytes, 24);
  check.facts.bits_per_sample = book::GetU16(first_bytes, 34);
  check.facts.sample_bytes = file_size - kWavHeaderBytes;
  if (check.facts.channels != 1) {
    check.problem = WavProblem::kNotMono;
  } else if (check.facts.bits_per_sample != 8) {
    check.problem = WavProblem::kNot8Bit;
  } else if (TimeConstant(check.facts.sample_rate) < 0) {
    check.problem = WavProblem::kRateOutOfRange;
  } else if (check.facts.sample_bytes > kMostSampleBytes) {
    check.problem = WavProblem::kTooLong;
  }
  return check;
}

WavCheck CheckWavFile(const std::string& wav_path) {
  platform::File wav(wav_path, platform::File::Mode::kRead);
  uint64_t size = wav.Size();
  char header[kWavHeaderBytes];
  // A short file is not read at all; the empty view makes CheckWavHeader return before it looks at
  // the unset header.
  size_t got = size < kWavHeaderBytes ? 0 : kWavHeaderBytes;
  wav.Read(header, got);
  return CheckWavHeader(std::string_view(header, got), size);
}

std::array<uint8_t, kMdvHeaderBytes> MdvHeader(uint64_t sample_bytes, uint8_t time_constant) {
  std::array<uint8_t, kMdvHeaderBytes> h{};
  std::memcpy(h.data(), kVocSignature, 20);
  book::StoreU16(&h[20], kFirstBlockOffset);
  book::StoreU16(&h[22], kVocVersion);
  book::StoreU16(&h[24], kVocCheckWord);
  h[26] = kSoundDataBlock;
  // Stored low byte first: 1000 samples give 1002, or EA 03 00. One sample over kMostSampleBytes
  // would give 1000000h, stored as 00 00 00.
  uint64_t length = sample_bytes + 2;  // the time constant and pack bytes belong to the block
  h[27] = static_cast<uint8_t>(length);
  h[28] = static_cast<uint8_t>(length >> 8);
  h[29] = static_cast<uint8_t>(length >> 16);
  h[30] = time_constant;
  h[31] = kUnpacked8Bit;
  return h;
}

std::string_view ProblemText(WavProblem problem) {
  switch (problem) {
    case WavProblem::kNone: return "";
    case WavProblem::kTooShort: return " is too short to be a WAV file.";
    case WavProblem::kNotMono: return " is not Mono.";
    case WavProblem::kNot8Bit: return " is not in 8 bit format.";
    case WavProblem::kRateOutOfRange: return " has a sample rate outside 3907 to 1999999 hz.";
    case WavProblem::kTooLong: return " is too long for a MDV file.";
  }
  return "";
}

WavProblem ConvertWavToMdv(const std::string& wav_path, const std::string& mdv_path,
                           size_t piece_bytes) {
  platform::File wav(wav_path, platform::File::Mode::kRead);
  uint64_t size = wav.Size();
  char first[kWavHeaderBytes];
  size_t got = size < kWavHeaderBytes ? 0 : kWavHeaderBytes;
  wav.Read(first, got);
  WavCheck check = CheckWavHeader(std::string_view(first, got), size);
  if (check.problem != WavProblem::kNone) return check.problem;

  platform::FileReplacement mdv(mdv_path);
  auto header = MdvHeader(check.facts.sample_bytes,
                          static_cast<uint8_t>(TimeConstant(check.facts.sample_rate)));
  mdv.file().Write(header.data(), header.size());
  // With pieces of 0 bytes nothing would be asked for, so left could never fall.
  if (piece_bytes == 0) piece_bytes = kCopyPieceBytes;
  auto buffer = std::make_unique<char[]>(piece_bytes);
  wav.Seek(kWavHeaderBytes);
  uint64_t left = check.facts.sample_bytes;
  while (left > 0) {
    // Bounded by left, so bytes added to the WAV after its size was taken are not copied past the
    // length already in the header.
    size_t want = left < piece_bytes ? static_cast<size_t>(left) : piece_bytes;
    size_t read = wav.ReadSome(buffer.get(), want);
    // The size was taken at the start: a file that shrank meanwhile is a read error, not
    // a shorter block under a length that promises more.
    if (read == 0) throw platform::RunError(100, wav_path + ": unexpected end of file");
    mdv.file().Write(buffer.get(), read);
    left -= read;
  }
  const char trailer[kMdvTrailerBytes] = {0, 0};  // the terminator block and one more zero
  mdv.file().Write(trailer, sizeof trailer);
  wav.Close();
  mdv.Commit();
  return WavProblem::kNone;
}

}  // namespace tw::voice
