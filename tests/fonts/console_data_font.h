#pragma once
// Font files for the font tests, built from Debian's CP437 8x16 console font (console-data,
// installed by scripts/install-deps): a PSF1 file, gzipped, whose 4-byte header is followed by
// the 256 glyphs of 16 bytes in the same row-a-byte, bit-7-leftmost form as a VGA font file.
#include <cstdio>
#include <string>

#include "book/book_format.h"

namespace tw::fonts::testing {

inline constexpr char kConsoleFontPath[] = "/usr/share/consolefonts/default8x16.psf.gz";

// The 4096 bytes of the console font, or "" when it cannot be read.
inline std::string ConsoleFontPatterns() {
  std::string command = std::string("gzip -dc ") + kConsoleFontPath + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string psf;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) psf.append(buf, n);
  ::pclose(pipe);
  // PSF1: magic 36 04, mode, height 16.
  if (psf.size() < 4 + book::kFontSize || psf[0] != '\x36' || psf[1] != '\x04' || psf[3] != 16)
    return "";
  return psf.substr(4, book::kFontSize);
}

// A font file of size bytes: a 99-byte stand-in for the installing program, the patterns, then
// padding (cut or stretched to size).
inline std::string FontFileBytes(const std::string& patterns, size_t size = book::kFontFileSize) {
  std::string bytes(book::kFontFileFontAt, '\x90');
  bytes += patterns;
  bytes.resize(size, '\0');
  return bytes;
}

}  // namespace tw::fonts::testing
