#include "compiler/book_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "book/build_slots.h"
#include "book/names.h"
#include "book/self_check_trailer.h"
#include "book/text_file.h"
#include "compiler/source_checks.h"

namespace tw::compiler {

using platform::File;
using platform::RunError;

namespace {

void WriteU32At(File& file, uint64_t at, uint32_t value) {
  std::string bytes;
  book::PutU32(bytes, value);
  file.Seek(at);
  file.Write(bytes);
}

// Copies length bytes from the current position of in to the current position of out, through
// buffer a piece at a time.
void CopyThrough(File& in, File& out, uint64_t length, std::span<uint8_t> buffer) {
  while (length > 0) {
    size_t piece = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
    in.Read(buffer.data(), piece);
    out.Write(buffer.data(), piece);
    length -= piece;
  }
}

std::string Trimmed(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return platform::ResolveName(name);
}

}  // namespace

size_t FirstFaultyChapterLine(std::span<const std::string_view> lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > static_cast<size_t>(book::kMaxLineText)) return i + 1;
    if (i + 1 > static_cast<size_t>(book::kMaxChapterLines)) return i + 1;
  }
  return 0;
}

ReaderSource RunningKitReader() {
  ReaderSource source;
  source.path = "/proc/self/exe";
  source.offset = book::ReaderStubOffset();
  File kit(source.path, File::Mode::kRead);
  uint64_t size = kit.Size();
  uint64_t end = size >= book::kSelfCheckTrailerSize ? size - book::kSelfCheckTrailerSize : 0;
  source.length = end > source.offset ? end - source.offset : 0;
  return source;
}

BookWriter::BookWriter(BookRequest request, ReaderSource reader)
    : request_(std::move(request)),
      reader_(std::move(reader)),
      buffer_(new uint8_t[book::kPackedBufferSize]) {}

BookWriter::~BookWriter() = default;

File& BookWriter::OpenBook() {
  if (!HasBook()) throw std::logic_error("the book's steps must follow PrepareFrequencyTables");
  File& book = BookFile();
  book.Seek(book.Size());
  return book;
}

namespace {

// The packed chapters are written to the book in pieces of about a quarter of a megabyte (large
// writes cost the system much less a byte than one write a chapter). The piece being gathered
// always has room for the encoder's worst case of a chapter of 790 lines of 80 characters and
// CR LF (a larger text is packed through the encoder's own scratch buffer, and one that packs
// to more than this room packs to more than the 50000 bytes a chapter may take).
constexpr size_t kWritePiece = size_t{1} << 18;
constexpr size_t kLargestPlainChapter = size_t{book::kMaxChapterLines} * (book::kMaxLineText + 2);
constexpr size_t kPendingSize = kWritePiece + book::EncodeBufferSize(kLargestPlainChapter);
static_assert(kPendingSize - kWritePiece >= book::kPackedBufferSize);

}  // namespace

namespace {

// Reads the chapters one by one, as the writer asks for them: each chapter's text, its lines and
// its table. One chapter is held at a time.
class ChapterReader {
 public:
  struct Chapter {
    book::TextLines read;
    book::UnshownCharacters unshown;
    book::ChapterSource source;
    book::FrequencyTable table{};
  };

  explicit ChapterReader(const std::vector<std::string>& names) : names_(names) {}

  // The next chapter; what Next gave before is then reused. A chapter that cannot be read raises
  // its error.
  Chapter& Next() {
    const size_t k = taken_++;
    // A character packed text cannot hold (the line end's own code) becomes "?", counted in
    // the compile's note; every other code is kept, the glyphs of the control codes too.
    book::ReadTextLinesInto(names_[k], chapter_.read, book::kPackedTextReserved, &chapter_.unshown);
    chapter_.source.Assign(chapter_.read);
    // A chapter that is too long is refused without a table.
    if (chapter_.source.lines.size() <= static_cast<size_t>(book::kMaxChapterLines)) {
      chapter_.table = book::BuildFrequencyTable(chapter_.source);
    }
    return chapter_;
  }

 private:
  const std::vector<std::string>& names_;
  Chapter chapter_;
  size_t taken_ = 0;
};

}  // namespace

void BookWriter::CreateTemporaryBook() {
  DropBook();
  create_error_ = nullptr;
  try {
    if (request_.in_memory) {
      memory_.emplace(File::InMemory("book"));
      memory_->Seek(reader_.length + book::kChapterDataAt);
      return;
    }
    // The packed chapters are written in large pieces, each of which the disk may start on at
    // once rather than when the sealed book is synced.
    book_.emplace(request_.output_name, 0755, true);
  } catch (const RunError&) {
    create_error_ = std::current_exception();
    return;
  }
  // The chapters follow the reader, the chapter count, the offsets and the settings, which
  // BeginBook writes in front of them.
  book_->file().Seek(reader_.length + book::kChapterDataAt);
}

void BookWriter::FlushPacked() {
  if (pending_size_ > 0) {
    if (book_) book_->Write(pending_.get(), pending_size_);
    if (memory_) memory_->Write(pending_.get(), pending_size_);
  }
  pending_size_ = 0;
}

void BookWriter::PrepareFrequencyTables() {
  size_t n = request_.chapter_files.size();
  if (n < 1 || n > static_cast<size_t>(book::kMaxChapters)) {
    throw BookRefused("A book holds 1 to 250 chapters, not " + std::to_string(n) + ".");
  }
  if (request_.chapter_entries.size() != n) {
    throw BookRefused("Every chapter needs its own chapter entry.");
  }
  // A directory in place of the book or of a chapter is the author's slip, not a failing disk:
  // it is refused like any other source the writer cannot use.
  if (!request_.in_memory) {
    if (std::string refused = CheckOutputName(request_.output_name); !refused.empty()) {
      throw BookRefused(refused, request_.output_name);
    }
  }
  for (const std::string& name : request_.chapter_files) {
    if (std::string refused = CheckNotDirectory(name); !refused.empty())
      throw BookRefused(refused, name);
  }
  CreateTemporaryBook();
  if (!pending_) pending_.reset(new uint8_t[kPendingSize]);
  pending_size_ = 0;
  packed_start_.assign(1, 0);
  unshown_.clear();
  try {
    PackChapters();
  } catch (...) {
    // A refused chapter or a failing file leaves no temporary book behind.
    DropBook();
    packed_start_.clear();
    throw;
  }
}

void BookWriter::PackChapters() {
  const size_t n = request_.chapter_files.size();
  ChapterReader reader(request_.chapter_files);
  for (size_t k = 0; k < n; ++k) {
    if (progress_) progress_({ChapterProgress::Step::kPacking, k + 1, n});
    const std::string& name = request_.chapter_files[k];
    book::UnshownCharacters& unshown = unshown_.emplace_back();
    ChapterReader::Chapter& chapter = reader.Next();
    unshown = chapter.unshown;
    const book::ChapterSource& source = chapter.source;
    if (request_.check_chapters) {
      if (std::string refused = CheckChapterLines(name, source.lines); !refused.empty())
        throw BookRefused(refused, name, FirstFaultyChapterLine(source.lines));
    }
    if (source.lines.size() > static_cast<size_t>(book::kMaxChapterLines)) {
      throw BookRefused(book::MessageWithName("", name, " is longer than 790 lines."), name,
                        book::kMaxChapterLines + 1);
    }
    const book::FrequencyTable table = chapter.table;
    request_.chapter_entries[k].frequency_table = table;
    if (request_.menu_picks_from_first_lines) {
      request_.chapter_entries[k].menu_pick.assign(
          source.lines.empty() ? std::string_view()
                               : source.lines.front().substr(0, book::kMenuPickCapacity));
    }
    // Each chapter is packed here, once, and goes straight to where it lies in the book: so a
    // chapter that cannot be packed is refused before the book is begun (and the temporary
    // book removed), and no file is read twice.
    std::optional<size_t> packed = book::EncodeChapter(
        source, table, {pending_.get() + pending_size_, kPendingSize - pending_size_});
    if (!packed || *packed > book::kPackedBufferSize) {
      throw BookRefused(
          book::MessageWithName("", name, " is too large: it packs to more than 50000 bytes."),
          name);
    }
    pending_size_ += *packed;
    packed_start_.push_back(packed_start_.back() + *packed);
    if (pending_size_ >= kWritePiece) FlushPacked();
  }
  FlushPacked();
}

void BookWriter::BeginBook() {
  if (packed_start_.empty()) throw std::logic_error("BeginBook must follow PrepareFrequencyTables");
  if (create_error_) std::rethrow_exception(create_error_);

  // The packed chapters are in place already, from kChapterDataAt on.
  if (!HasBook()) throw std::logic_error("BeginBook must follow PrepareFrequencyTables");
  File& book = BookFile();
  book.Seek(0);
  File kit(reader_.path, File::Mode::kRead);
  kit.Seek(reader_.offset);
  // Every packed chapter is in the book by now, so their buffer is free; being the larger, it
  // takes the reader across in one or two pieces.
  CopyThrough(kit, book, reader_.length, {pending_.get(), kPendingSize});
  kit.Close();

  std::string header;
  header.push_back(static_cast<char>(request_.chapter_files.size()));
  book::PutU32(header, 0);  // HypertextOffset, patched by WriteChapters
  book::PutU32(header, 0);  // FontOffset, patched by AppendFont
  book::PutU32(header, 0);  // ChapterTableOffset, patched by WriteChapters
  // A book of one chapter has no settings: the block is zero, partly overwritten by its entry.
  if (request_.chapter_files.size() == 1) {
    header.append(book::kBookSettingsSize, '\0');
  } else {
    header += book::SerialiseBookSettings(request_.settings);
  }
  if (header.size() != book::kChapterDataAt)
    throw std::logic_error("the book's header is not of its size");
  book.Write(header);
}

void BookWriter::WriteChapters() {
  File& book = OpenBook();
  const uint64_t r = reader_.length;
  const size_t n = request_.chapter_entries.size();
  if (packed_start_.size() != n + 1)
    throw std::logic_error("WriteChapters must follow PrepareFrequencyTables");
  // PrepareFrequencyTables wrote the packed chapters one after another from kChapterDataAt on;
  // each chapter's offset is where it landed.
  const uint64_t base = r + book::kChapterDataAt;
  if (book.Tell() != base + packed_start_.back())
    throw std::logic_error("packed chapters are missing");
  for (size_t k = 0; k < n; ++k) {
    if (progress_) progress_({ChapterProgress::Step::kWriting, k + 1, n});
    book::ChapterEntry& entry = request_.chapter_entries[k];
    entry.data_offset = static_cast<uint32_t>(base + packed_start_[k]);
    entry.packed_length = static_cast<uint16_t>(packed_start_[k + 1] - packed_start_[k]);
  }

  if (request_.chapter_entries.size() == 1) {
    hypertext_offset_ = static_cast<uint32_t>(book.Tell());
    book.Seek(r + book::kChapterTableOffsetAt);
    book.Write(book::SerialiseChapterEntry(request_.chapter_entries[0]));
  } else {
    uint32_t table_offset = static_cast<uint32_t>(book.Tell());
    std::string table;
    for (const book::ChapterEntry& entry : request_.chapter_entries)
      table += book::SerialiseChapterEntry(entry);
    book.Write(table);
    hypertext_offset_ = static_cast<uint32_t>(book.Tell());
    WriteU32At(book, r + book::kChapterTableOffsetAt, table_offset);
  }
  if (!request_.hypertext_name.empty())
    WriteU32At(book, r + book::kHypertextOffsetAt, hypertext_offset_);
}

void BookWriter::AppendHypertext() {
  File& book = OpenBook();
  File hypertext(Trimmed(request_.hypertext_name), File::Mode::kRead);
  // Nothing is written between the chapter table and here, so the file lands at the offset
  // WriteChapters recorded.
  if (book.Tell() != hypertext_offset_) {
    throw std::logic_error("AppendHypertext must follow WriteChapters directly");
  }
  CopyThrough(hypertext, book, hypertext.Size(), {buffer_.get(), book::kPackedBufferSize});
  hypertext.Close();
}

void BookWriter::AppendFont() {
  File& book = OpenBook();
  uint32_t font_offset = static_cast<uint32_t>(book.Size());
  File font(Trimmed(request_.font_name), File::Mode::kRead);
  font.Seek(book::kFontFileFontAt);
  font.Read(buffer_.get(), book::kFontSize);
  font.Close();
  book.Write(buffer_.get(), book::kFontSize);
  WriteU32At(book, reader_.length + book::kFontOffsetAt, font_offset);
}

void BookWriter::SealBook() {
  book::SealFile(OpenBook());
  if (book_) book_->Commit();
}

std::string BookWriter::BookBytes() {
  if (!memory_) throw std::logic_error("BookBytes is for a book built in memory");
  File& book = *memory_;
  std::string bytes(static_cast<size_t>(book.Size()), '\0');
  book.Seek(0);
  book.Read(bytes.data(), bytes.size());
  return bytes;
}

std::string CompileAndReport(BookRequest request, ReaderSource reader, const ReportSink& report,
                             ProgressHook progress) {
  bool has_hypertext = !request.hypertext_name.empty();
  bool has_font = !request.font_name.empty();
  bool in_memory = request.in_memory;
  BookWriter writer(std::move(request), std::move(reader));
  writer.SetProgressHook(std::move(progress));
  writer.PrepareFrequencyTables();
  writer.BeginBook();
  writer.WriteChapters();
  if (has_hypertext) writer.AppendHypertext();
  if (has_font) writer.AppendFont();
  writer.SealBook();
  for (size_t k = 0; k < writer.unshown().size(); ++k) {
    const std::string& name = writer.chapter_files()[k];
    if (std::string note = UnshownCharactersNote(name, writer.unshown()[k]); !note.empty()) {
      if (report) report(name, writer.unshown()[k].first_line, note);
    }
  }
  return in_memory ? writer.BookBytes() : std::string();
}

std::vector<std::string> CompileBook(BookRequest request, ReaderSource reader,
                                     ProgressHook progress) {
  std::vector<std::string> notes;
  CompileAndReport(
      std::move(request), std::move(reader),
      [&notes](const std::string&, size_t, const std::string& text) { notes.push_back(text); },
      std::move(progress));
  return notes;
}

}  // namespace tw::compiler
