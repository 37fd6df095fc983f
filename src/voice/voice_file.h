#pragma once
// WAV recordings and the kit's voice files. An MDV file is a Creative Voice File (VOC 1.10)
// holding one sound-data block of 8-bit unsigned mono samples, which medley plays.
//
// From a WAV file only three fields of the canonical 44-byte header are taken (channels at
// 22, sample rate at 24, bits per sample at 34); every byte from offset 44 to the end is
// sample data, copied unchanged, whatever chunks the file really holds.
//
// MDV layout (N sample bytes, N + 34 bytes in all):
//   0  "Creative Voice File", 1Ah     20  001Ah, offset of the first block
//   22 010Ah, version 1.10            24  1129h, check word (1234h + ~version)
//   26 01h, sound data block          27  N + 2 in 24 bits (time constant and pack counted)
//   30 time constant                  31  00h, 8-bit unpacked
//   32 the N samples                  32+N 00h terminator, then one further 00h
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::voice {

inline constexpr size_t kWavHeaderBytes = 44;
inline constexpr size_t kMdvHeaderBytes = 32;
inline constexpr size_t kMdvTrailerBytes = 2;
// The samples are copied through one buffer of this size, so any file converts in constant
// memory.
inline constexpr size_t kCopyPieceBytes = 50000;
// The block length (samples + 2) has 24 bits.
inline constexpr uint64_t kMostSampleBytes = 0xFFFFFF - 2;
// The time constant is a byte: 256 - 1000000 / rate must round to 0 ... 255.
inline constexpr uint32_t kLowestRate = 3907;
inline constexpr uint32_t kHighestRate = 1999999;

// The header fields the converter uses.
struct WavFacts {
  uint16_t channels = 0;
  uint32_t sample_rate = 0;
  uint16_t bits_per_sample = 0;
  uint64_t sample_bytes = 0;  // the file's size less 44
};

// Why a WAV file cannot become an MDV file, in the order the checks are made.
enum class WavProblem {
  kNone,
  kTooShort,        // under 44 bytes: there is no header to read
  kNotMono,         // channels other than 1
  kNot8Bit,         // bits per sample other than 8
  kRateOutOfRange,  // no time constant byte for this rate (below 3907 Hz, or 2 MHz and more)
  kTooLong,         // 16,777,214 sample bytes or more: the block length would not fit
};

// 256 - 1000000 / rate, rounded to the nearest whole number (11050 Hz gives 166); -1 when
// the result does not fit a byte.
int TimeConstant(uint32_t sample_rate);

// The facts of a WAV file's header and the first check it fails. A file under 44 bytes gives
// kTooShort and facts with only sample_bytes 0. A missing or unreadable file raises RunError.
struct WavCheck {
  WavFacts facts;
  WavProblem problem = WavProblem::kNone;
};
WavCheck CheckWavFile(const std::string& wav_path);
// The same over the file's first bytes (at least 44 of them when there are) and its size.
WavCheck CheckWavHeader(std::string_view first_bytes, uint64_t file_size);

// The 32 bytes before the samples; sample_bytes must be at most kMostSampleBytes.
std::array<uint8_t, kMdvHeaderBytes> MdvHeader(uint64_t sample_bytes, uint8_t time_constant);

// The text after the WAV file's name for a problem (" is not Mono."); "" for kNone.
std::string_view ProblemText(WavProblem problem);

// Converts wav_path into mdv_path when the WAV passes every check, and returns the first
// check it fails. The MDV is written to a temporary file beside mdv_path and renamed over it
// once complete, so a refusal or a failure leaves any old MDV as it was. The samples are
// copied in pieces of piece_bytes (each written with the count actually read). Input and
// output errors raise RunError.
WavProblem ConvertWavToMdv(const std::string& wav_path, const std::string& mdv_path,
                           size_t piece_bytes = kCopyPieceBytes);

}  // namespace tw::voice
