// The codec's records: a chapter's text with its lines found, a decoded line. The parts work in
// codec_tables.cc, codec_encoder.cc and codec_decoder.cc.
#include "book/codec.h"

#include <algorithm>
#include <cstring>

#include "book/text_file.h"

namespace tw::book {

void ChapterLine::Assign(std::string_view s) {
  size_t n = std::min<size_t>(s.size(), kLineCapacity);
  std::memcpy(text.data(), s.data(), n);
  std::fill(text.begin() + static_cast<ptrdiff_t>(n), text.end(), uint8_t{0});
  length = static_cast<uint8_t>(n);
}

void ChapterSource::Assign(std::string_view chapter_text) {
  text = chapter_text;
  SplitTextLines(text, lines);
  line_ends_only = true;
}

void ChapterSource::Assign(const TextLines& read) {
  text = read.text;
  lines.assign(read.lines.begin(), read.lines.end());
  line_ends_only = read.line_ends_only;
}

}  // namespace tw::book
