#include "compiler/book_writer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "compiler/chapter_text.h"
#include "compiler/source_checks.h"
#include "compiler/self_check_sum.h"
#include "platform/build_slots.h"

namespace tw::compiler {

using platform::File;
using platform::RunError;

namespace {

[[noreturn]] void FailErrno(const std::string& what) {
  int err = errno;
  throw RunError(platform::DosErrorFromErrno(err, true), what + ": " + std::strerror(err));
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void WriteU32At(File& file, uint64_t at, uint32_t value) {
  std::string bytes;
  PutU32(bytes, value);
  file.Seek(at);
  file.Write(bytes);
}

// Copies length bytes from the current position of in to the current position of out.
void CopyThrough(File& in, File& out, uint64_t length, uint8_t* buffer) {
  while (length > 0) {
    size_t piece = static_cast<size_t>(std::min<uint64_t>(length, kPackedBufferSize));
    in.Read(buffer, piece);
    out.Write(buffer, piece);
    length -= piece;
  }
}

std::string Trimmed(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return platform::ResolveName(name);
}

// How every line of text (split into source) ends, when they all end alike: CR LF or a lone
// CR, or LF alone; nothing when the text mixes LF alone with CRs.
std::optional<SourceLineEnds> UniformLineEnds(std::string_view text, std::span<const std::string_view> source) {
  bool cr = false, lf = false;
  const char* const text_end = text.data() + text.size();
  for (size_t i = 0; i < source.size(); ++i) {
    const char* end = source[i].data() + source[i].size();
    const char* next = i + 1 < source.size() ? source[i + 1].data() : text_end;
    // The last line may have no line end; any other has one of one or two bytes.
    if (next == end) continue;
    if (*end == '\r') {
      cr = true;
    } else {
      lf = true;
    }
  }
  if (cr && lf) return std::nullopt;
  return lf ? SourceLineEnds::kLf : SourceLineEnds::kCr;
}

}  // namespace

ReaderSource RunningKitReader() {
  ReaderSource source;
  source.path = "/proc/self/exe";
  source.offset = platform::ReaderStubOffset();
  File kit(source.path, File::Mode::kRead);
  uint64_t size = kit.Size();
  uint64_t end = size >= kSelfCheckTrailerSize ? size - kSelfCheckTrailerSize : 0;
  source.length = end > source.offset ? end - source.offset : 0;
  return source;
}

BookWriter::BookWriter(BookRequest request, ReaderSource reader)
    : request_(std::move(request)),
      reader_(std::move(reader)),
      buffer_(new uint8_t[kPackedBufferSize]) {}

BookWriter::~BookWriter() {
  if (!temp_path_.empty() && !sealed_) ::unlink(temp_path_.c_str());
}

File BookWriter::OpenBook() {
  File book(temp_path_, File::Mode::kReadWrite);
  book.Seek(book.Size());
  return book;
}

BookWriter::PackedStore::~PackedStore() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

void BookWriter::PackedStore::Reserve(size_t size) {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // Huge pages where the system offers them on request: far fewer page faults for megabytes.
  ::madvise(p, size, MADV_HUGEPAGE);
  data_ = static_cast<uint8_t*>(p);
  size_ = size;
}

void BookWriter::PrepareFrequencyTables() {
  size_t n = request_.chapter_files.size();
  if (n < 1 || n > static_cast<size_t>(kMaxChapters)) {
    throw BookRefused("A book holds 1 to 250 chapters, not " + std::to_string(n) + ".");
  }
  if (request_.chapter_entries.size() != n) {
    throw BookRefused("Every chapter needs its own chapter entry.");
  }
  // Each chapter packs to at most 50000 bytes, and the one being packed needs the encoder's
  // worst case of room after those before it; a chapter laid out for packing holds at most
  // 790 lines of 81 bytes.
  constexpr size_t kMaxPackingText = size_t{kMaxChapterLines} * (kMaxLineText + 1);
  packed_.Reserve(n * kPackedBufferSize + EncodeBufferSize(kMaxPackingText));
  packed_start_.assign(1, 0);
  std::vector<std::string_view> source;
  std::vector<uint8_t> text_for_packing;
  for (size_t k = 0; k < n; ++k) {
    if (progress_) progress_({ChapterProgress::Step::kPacking, k + 1, n});
    const std::string& name = request_.chapter_files[k];
    std::string text = ReadTextFile(name);
    SplitTextLines(text, source);
    if (request_.check_chapters) {
      if (std::string refused = CheckChapterLines(name, source); !refused.empty()) throw BookRefused(refused);
    }
    if (source.size() > static_cast<size_t>(kMaxChapterLines)) throw BookRefused(name + " is longer than 790 lines.");
    // The table counts each line up to 255 characters, the packed text holds the first 80: the
    // same bytes unless a line is longer, which the check refuses.
    bool cut = !request_.check_chapters &&
               std::any_of(source.begin(), source.end(),
                           [](std::string_view line) { return line.size() > static_cast<size_t>(kMaxLineText); });
    std::optional<SourceLineEnds> ends = cut ? std::nullopt : UniformLineEnds(text, source);
    FrequencyTable table;
    if (ends) {
      // No line is cut and every CR and LF of the text is part of a line end: the text's own
      // byte counts, with each line end counted once as a LineEndByte, are the table's.
      std::array<uint32_t, 256> counts = ByteCounts({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
      counts['\r'] = 0;
      counts['\n'] = 0;
      // No lines count as one empty line.
      counts[LineEndByte] += static_cast<uint32_t>(std::max<size_t>(source.size(), 1));
      table = FrequencyTableOfCounts(counts);
    } else {
      FillChapterText(source, text_for_packing);
      table = cut ? FrequencyTableOfLines(source) : FrequencyTableOfPackingText(text_for_packing);
    }
    request_.chapter_entries[k].frequency_table = table;
    // Each chapter is packed here, once, and kept for WriteChapters: so a chapter that cannot
    // be packed is refused before the book is begun, and no file is read twice.
    const size_t start = packed_start_.back();
    size_t packed = ends ? EncodeChapterSourceText(text, *ends, table, packed_.data() + start)
                         : EncodeChapterText(text_for_packing, table, packed_.data() + start);
    if (packed > kPackedBufferSize) {
      throw BookRefused(name + " is too large: it packs to more than 50000 bytes.");
    }
    packed_start_.push_back(start + packed);
  }
}

void BookWriter::BeginBook() {
  std::string tmpl = DirectoryOf(request_.output_name) + "/.tw-book-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) FailErrno(request_.output_name);
  ::close(fd);
  temp_path_ = tmpl;

  File book(temp_path_, File::Mode::kReadWrite);
  File kit(reader_.path, File::Mode::kRead);
  kit.Seek(reader_.offset);
  CopyThrough(kit, book, reader_.length, buffer_.get());
  kit.Close();

  std::string header;
  header.push_back(static_cast<char>(request_.chapter_files.size()));
  PutU32(header, 0);  // HypertextOffset, patched by WriteChapters
  PutU32(header, 0);  // FontOffset, patched by AppendFont
  PutU32(header, 0);  // ChapterTableOffset, patched by WriteChapters
  // A book of one chapter has no settings: the block is zero, partly overwritten by its entry.
  if (request_.chapter_files.size() == 1) {
    header.append(kBookSettingsSize, '\0');
  } else {
    header += SerialiseBookSettings(request_.settings);
  }
  book.Write(header);
  book.Close();
}

void BookWriter::WritePackedChapters(File& out, size_t first, size_t last) {
  if (last >= packed_start_.size()) throw std::logic_error("WriteChapters must follow PrepareFrequencyTables");
  out.Write(packed_.data() + packed_start_[first], packed_start_[last] - packed_start_[first]);
}

void BookWriter::WriteChapters() {
  File book = OpenBook();
  const uint64_t r = reader_.length;
  const size_t n = request_.chapter_entries.size();
  if (packed_start_.size() != n + 1) throw std::logic_error("WriteChapters must follow PrepareFrequencyTables");
  // The packed chapters lie one after another as they go into the book, so they are written in
  // pieces of about a megabyte (large writes cost the system much less a byte than one write a
  // chapter); each chapter's offset is where it lands.
  constexpr size_t kWritePiece = size_t{1} << 20;
  const uint64_t base = book.Tell();
  size_t first = 0;
  for (size_t k = 0; k < n; ++k) {
    if (progress_) progress_({ChapterProgress::Step::kWriting, k + 1, n});
    ChapterEntry& entry = request_.chapter_entries[k];
    entry.data_offset = static_cast<uint32_t>(base + packed_start_[k]);
    entry.packed_length = static_cast<uint16_t>(packed_start_[k + 1] - packed_start_[k]);
    if (k + 1 == n || packed_start_[k + 1] - packed_start_[first] >= kWritePiece) {
      WritePackedChapters(book, first, k + 1);
      first = k + 1;
    }
  }

  if (request_.chapter_entries.size() == 1) {
    hypertext_offset_ = static_cast<uint32_t>(book.Tell());
    book.Seek(r + kChapterTableOffsetAt);
    book.Write(SerialiseChapterEntry(request_.chapter_entries[0]));
  } else {
    uint32_t table_offset = static_cast<uint32_t>(book.Tell());
    std::string table;
    for (const ChapterEntry& entry : request_.chapter_entries) table += SerialiseChapterEntry(entry);
    book.Write(table);
    hypertext_offset_ = static_cast<uint32_t>(book.Tell());
    WriteU32At(book, r + kChapterTableOffsetAt, table_offset);
  }
  if (!request_.hypertext_name.empty()) WriteU32At(book, r + kHypertextOffsetAt, hypertext_offset_);
  book.Close();
}

void BookWriter::AppendHypertext() {
  File book = OpenBook();
  File hypertext(Trimmed(request_.hypertext_name), File::Mode::kRead);
  // Nothing is written between the chapter table and here, so the file lands at the offset
  // WriteChapters recorded.
  if (book.Tell() != hypertext_offset_) {
    throw std::logic_error("AppendHypertext must follow WriteChapters directly");
  }
  CopyThrough(hypertext, book, hypertext.Size(), buffer_.get());
  hypertext.Close();
  book.Close();
}

void BookWriter::AppendFont() {
  File book = OpenBook();
  uint32_t font_offset = static_cast<uint32_t>(book.Size());
  File font(Trimmed(request_.font_name), File::Mode::kRead);
  font.Seek(kFontFileFontAt);
  font.Read(buffer_.get(), kFontSize);
  font.Close();
  book.Write(buffer_.get(), kFontSize);
  WriteU32At(book, reader_.length + kFontOffsetAt, font_offset);
  book.Close();
}

void BookWriter::SealBook() {
  File book(temp_path_, File::Mode::kReadWrite);
  uint64_t size = book.Size();
  size_t region = static_cast<size_t>(std::min<uint64_t>(size, kSelfCheckRegion));
  std::string first(region, '\0'), last(region, '\0');
  book.Read(first.data(), region);
  book.Seek(size - region);
  book.Read(last.data(), region);
  book.Seek(size);
  book.Write(SelfCheckTrailer(SelfCheckSumOfRegions(first, last)));
  book.Sync();
  book.Close();
  if (::chmod(temp_path_.c_str(), 0755) != 0) FailErrno(temp_path_);
  if (::rename(temp_path_.c_str(), request_.output_name.c_str()) != 0) {
    FailErrno(request_.output_name);
  }
  sealed_ = true;
}

void CompileBook(BookRequest request, ReaderSource reader, ProgressHook progress) {
  bool has_hypertext = !request.hypertext_name.empty();
  bool has_font = !request.font_name.empty();
  BookWriter writer(std::move(request), std::move(reader));
  writer.SetProgressHook(std::move(progress));
  writer.PrepareFrequencyTables();
  writer.BeginBook();
  writer.WriteChapters();
  if (has_hypertext) writer.AppendHypertext();
  if (has_font) writer.AppendFont();
  writer.SealBook();
}

}  // namespace tw::compiler
