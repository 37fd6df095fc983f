#pragma once
// What the parts of the chapter codec share: the frequency tables (codec_tables.cc), the encoder
// (codec_encoder.cc) and the decoder (codec_decoder.cc). Callers use codec.h.
#include <algorithm>
#include <cstddef>
#include <string_view>

#include "book/codec.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// The vector paths: the encoder's joining of codes (SSE2), the decoder's shuffles (SSSE3, AVX),
// each build chosen at run time from what the processor offers (platform/cpu_features.h).
#define TW_CODEC_SSSE3 1
#endif

namespace tw::book {

// False while AllowVectorEncoding(false) holds: the encoder and the frequency table's byte
// counting then take their one-byte-a-step builds.
bool VectorEncodingAllowed();

// The length of the chapter's longest line, without its line end.
inline size_t LongestLine(const ChapterSource& chapter) {
  size_t longest = 0;
  for (std::string_view line : chapter.lines) longest = std::max(longest, line.size());
  return longest;
}

}  // namespace tw::book
