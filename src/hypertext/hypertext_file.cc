#include "hypertext/hypertext_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "book/little_endian.h"
#include "book/names.h"
#include "book/text_file.h"
#include "platform/ascii.h"
#include "platform/cp437.h"

namespace tw::hypertext {

using platform::File;
using platform::RunError;

namespace {

// A source line holds a text line of 70 characters after its leading space.
constexpr size_t kMaxSourceLine = kMaxLineText + 1;
// CopyFileRange moves data through a buffer of this size.
constexpr size_t kCopyPiece = 30000;
// Where the fields lie in a header and in a record.
constexpr size_t kCountAt = 4, kTableAt = 6, kIndexOffsetAt = 21, kTextFgAt = 25, kTextBgAt = 26;
constexpr size_t kWordAt = 1, kDataOffsetAt = 31, kDataLengthAt = 35, kLinesAt = 37, kWidthAt = 38;

std::string_view SignatureBytes() {
  return {reinterpret_cast<const char*>(kSignature), sizeof kSignature};
}

// True when [offset, offset + length) lies within [begin, end).
bool Within(uint64_t offset, uint64_t length, uint64_t begin, uint64_t end) {
  return offset >= begin && offset <= end && length <= end - offset;
}

bool SameButtonWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (platform::UpperAscii(a[i]) != platform::UpperAscii(b[i])) return false;
  }
  return true;
}

// One entry while the compile reads its source lines.
struct OpenEntry {
  HypertextRecord record;
  std::vector<std::string_view> stored;  // views into the source text
  size_t first_line = 0;                 // the source line of its button word
};

// A refusal about one line of the source.
Result At(std::string refused, size_t line) {
  Result result(std::move(refused));
  result.line = line;
  return result;
}

// Packed as laid out: each line ended by the line end, so a line may hold any other code.
book::ChapterSource LaidOutLines(const std::vector<std::string_view>& stored,
                                 std::string& laid_out) {
  laid_out.clear();
  for (std::string_view line : stored) (laid_out += line) += '\n';
  book::ChapterSource lines;
  lines.text = laid_out;
  size_t at = 0;
  for (std::string_view line : stored) {
    lines.lines.emplace_back(laid_out.data() + at, line.size());
    at += line.size() + 1;
  }
  lines.line_ends_only = false;
  return lines;
}

// Packs an open entry's stored lines, each ended by the line end, and appends them to out.
// Returns the message that refuses the entry, or "".
std::string FinishEntry(OpenEntry& entry, const book::FrequencyTable& table, std::string& out) {
  std::string laid_out;
  const book::ChapterSource lines = LaidOutLines(entry.stored, laid_out);
  std::vector<uint8_t> packed(book::EncodeBufferSize(laid_out.size()));
  const std::optional<size_t> length = book::EncodeChapter(lines, table, packed);
  assert(length.has_value());  // the buffer has room for the worst case
  if (*length > kMaxPackedEntry) {
    return "Hypertext entry " + entry.record.word + " packs to more than 2000 bytes.";
  }
  out.append(reinterpret_cast<const char*>(packed.data()), *length);
  entry.record.data_length = static_cast<uint16_t>(*length);
  return "";
}

}  // namespace

std::string SerialiseHeader(const HypertextHeader& header) {
  std::string out(SignatureBytes());
  book::PutU16(out, static_cast<uint16_t>(header.count));
  out.append(reinterpret_cast<const char*>(header.table.data()), header.table.size());
  book::PutU32(out, static_cast<uint32_t>(header.index_offset));
  out.push_back(static_cast<char>(header.text_fg));
  out.push_back(static_cast<char>(header.text_bg));
  assert(out.size() == kHeaderSize);
  return out;
}

HypertextHeader ParseHeader(std::string_view bytes) {
  assert(bytes.size() >= kHeaderSize);
  HypertextHeader header;
  header.count = static_cast<int16_t>(book::GetU16(bytes, kCountAt));
  std::copy_n(bytes.begin() + kTableAt, header.table.size(), header.table.begin());
  header.index_offset = static_cast<int32_t>(book::GetU32(bytes, kIndexOffsetAt));
  header.text_fg = static_cast<uint8_t>(bytes[kTextFgAt]);
  header.text_bg = static_cast<uint8_t>(bytes[kTextBgAt]);
  return header;
}

std::string SerialiseRecord(const HypertextRecord& record) {
  const std::string_view word = std::string_view(record.word).substr(0, kMaxButtonWord);
  std::string out;
  out.reserve(kRecordSize);
  out.push_back(static_cast<char>(word.size()));
  out.append(word);
  out.append(kMaxButtonWord - word.size(), '\0');
  book::PutU32(out, static_cast<uint32_t>(record.data_offset));
  book::PutU16(out, record.data_length);
  out.push_back(static_cast<char>(record.lines));
  out.push_back(static_cast<char>(record.width));
  assert(out.size() == kRecordSize);
  return out;
}

HypertextRecord ParseRecord(std::string_view bytes) {
  assert(bytes.size() >= kRecordSize);
  HypertextRecord record;
  const size_t length = std::min<size_t>(static_cast<uint8_t>(bytes[0]), kMaxButtonWord);
  record.word = std::string(bytes.substr(kWordAt, length));
  record.data_offset = static_cast<int32_t>(book::GetU32(bytes, kDataOffsetAt));
  record.data_length = book::GetU16(bytes, kDataLengthAt);
  record.lines = static_cast<uint8_t>(bytes[kLinesAt]);
  record.width = static_cast<uint8_t>(bytes[kWidthAt]);
  return record;
}

std::string CompiledNameOf(std::string_view name) {
  return book::WithExtension(name, ".HYP", std::numeric_limits<size_t>::max());
}

std::string SourceNameOf(std::string_view name) {
  return book::WithExtension(name, ".HYS", std::numeric_limits<size_t>::max());
}

IndexResult ReadHypertextIndex(File& file, uint64_t base, uint64_t size, std::string_view name) {
  IndexResult result;
  const auto damaged = [&] {
    IndexResult refused;
    refused.error = std::string(name) + " is not a Hypertext file.";
    return refused;
  };
  // The room is what the caller allows and the file really holds, so no read below runs short.
  const uint64_t file_size = file.Size();
  const uint64_t room = base >= file_size ? 0 : std::min(size, file_size - base);
  const auto read = [&](uint64_t offset, size_t count) {
    std::string bytes(count, '\0');
    file.Seek(base + offset);
    file.Read(bytes.data(), count);
    return bytes;
  };

  if (room < sizeof kSignature || read(0, sizeof kSignature) != SignatureBytes()) return damaged();
  if (room < kHeaderSize) return damaged();
  HypertextHeader& header = result.index.header;
  header = ParseHeader(read(0, kHeaderSize));
  if (header.count < 1 || header.count > kMaxEntries || header.index_offset < 0) return damaged();
  const auto count = static_cast<size_t>(header.count);
  const auto index_offset = static_cast<uint64_t>(header.index_offset);
  if (!Within(index_offset, uint64_t{kRecordSize} * count, kHeaderSize, room)) return damaged();

  // Each entry's data lies between the header and the index, after the data of the entry
  // before it: the entries are packed back to back in index order.
  const std::string index = read(index_offset, kRecordSize * count);
  uint64_t data_begin = kHeaderSize;
  result.index.records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const std::string_view stored = std::string_view(index).substr(i * kRecordSize, kRecordSize);
    const size_t word_length = static_cast<uint8_t>(stored[0]);
    if (word_length < 1 || word_length > kMaxButtonWord) return damaged();
    HypertextRecord record = ParseRecord(stored);
    if (record.data_offset < 0 || record.data_length > kMaxPackedEntry ||
        record.lines > kMaxStoredLines) {
      return damaged();
    }
    const auto data_offset = static_cast<uint64_t>(record.data_offset);
    if (!Within(data_offset, record.data_length, data_begin, index_offset)) return damaged();
    data_begin = data_offset + record.data_length;
    result.index.records.push_back(std::move(record));
  }
  return result;
}

IndexResult LoadHypertextIndex(const std::string& compiled_name) {
  File file(platform::ResolveName(compiled_name), File::Mode::kRead);
  return ReadHypertextIndex(file, 0, file.Size(), compiled_name);
}

std::vector<std::string> LoadHypertextEntry(File& file, uint64_t base, const HypertextIndex& index,
                                            int k) {
  if (k < 1 || static_cast<size_t>(k) > index.records.size()) return {};
  const HypertextRecord& record = index.records[static_cast<size_t>(k) - 1];
  std::vector<uint8_t> packed(std::min<size_t>(record.data_length, kMaxPackedEntry));
  file.Seek(base + static_cast<uint64_t>(record.data_offset));
  file.Read(packed.data(), packed.size());
  auto lines = std::make_unique<book::ChapterLines>();
  const uint16_t count = book::DecodeChapter(packed, index.header.table, *lines);
  std::vector<std::string> out;
  const int kept = std::min<int>(count, kMaxStoredLines);
  out.reserve(static_cast<size_t>(kept));
  for (int i = 0; i < kept; ++i) out.emplace_back(lines->line[static_cast<size_t>(i)].view());
  return out;
}

std::vector<std::string> LoadHypertextEntry(const std::string& compiled_name,
                                            const HypertextIndex& index, int k) {
  File file(platform::ResolveName(compiled_name), File::Mode::kRead);
  return LoadHypertextEntry(file, 0, index, k);
}

Result CompileHypertext(const std::string& source_name, uint8_t text_fg, uint8_t text_bg) {
  // Entries are packed text: a character whose code is the packed line end becomes "?"; every
  // other code is kept as a character, the glyphs of the control codes too.
  book::TextLines read;
  book::UnshownCharacters unshown;
  book::ReadTextLinesInto(source_name, read, book::kPackedTextReserved, &unshown);
  const book::ChapterSource source(read);
  std::string unshown_in;  // the button word of the entry that holds the first of them

  // The table is counted over the whole source, button lines included.
  HypertextHeader header;
  header.table = book::BuildFrequencyTable(source);
  header.text_fg = text_fg;
  header.text_bg = text_bg;
  // The file is built here whole (header with count and index offset 0 first, as the index is
  // known only at the end) and written out once it is complete.
  std::string out = SerialiseHeader(header);
  std::vector<HypertextRecord> records;
  std::optional<OpenEntry> entry;

  size_t line_number = 0;
  for (std::string_view line : source.lines) {
    ++line_number;
    if (line.size() > kMaxSourceLine) return At("Line is more that 70 characters.", line_number);
    const bool button = !line.empty() && line[0] != ' ';
    if (button && records.size() + (entry ? 1 : 0) == static_cast<size_t>(kMaxEntries)) {
      return At("Hypertext has over 1500 entries.", line_number);
    }
    if (button) {
      if (entry) {
        if (std::string refused = FinishEntry(*entry, header.table, out); !refused.empty())
          return At(refused, entry->first_line);
        records.push_back(std::move(entry->record));
      }
      entry.emplace();
      entry->first_line = line_number;
      entry->record.data_offset = static_cast<int32_t>(out.size());
      entry->record.word = std::string(line.substr(0, kMaxButtonWord));
      if (line_number == unshown.first_line) unshown_in = entry->record.word;
      continue;
    }
    if (!entry) continue;  // lines before the first button word
    if (line_number == unshown.first_line) unshown_in = entry->record.word;
    if (entry->stored.size() == static_cast<size_t>(kMaxStoredLines)) {
      return At("Hypertext entry " + entry->record.word + " has more than 19 lines.", line_number);
    }
    entry->stored.push_back(line);
    if (!line.empty()) {
      entry->record.width =
          std::max<uint8_t>(entry->record.width, static_cast<uint8_t>(line.size() + 1));
      entry->record.lines = static_cast<uint8_t>(entry->stored.size());
    }
  }
  if (entry) {
    if (std::string refused = FinishEntry(*entry, header.table, out); !refused.empty())
      return At(refused, entry->first_line);
    records.push_back(std::move(entry->record));
  }

  const std::string compiled = platform::ResolveName(CompiledNameOf(source_name));
  if (records.empty()) {
    platform::RemoveFile(compiled, true);
    return {};
  }
  header.count = static_cast<int16_t>(records.size());
  header.index_offset = static_cast<int32_t>(out.size());
  for (const HypertextRecord& record : records) out += SerialiseRecord(record);
  out.replace(0, kHeaderSize, SerialiseHeader(header));
  platform::ReplaceFile(compiled, out);
  Result made;
  if (unshown.count > 0) {
    made.line = unshown.first_line;
    made.note = std::to_string(unshown.count) +
                (unshown.count == 1 ? " character has" : " characters have") + " no screen form";
    made.note += unshown_in.empty() ? "." : " (first in hypertext entry " + unshown_in + ").";
  }
  return made;
}

Result RegenerateHypertextSource(const std::string& compiled_name) {
  const IndexResult loaded = LoadHypertextIndex(compiled_name);
  if (!loaded.ok()) return {loaded.error};
  File file(platform::ResolveName(compiled_name), File::Mode::kRead);
  std::string source;
  const auto& records = loaded.index.records;
  for (size_t k = 1; k <= records.size(); ++k) {
    const HypertextRecord& record = records[k - 1];
    const std::vector<std::string> lines =
        LoadHypertextEntry(file, 0, loaded.index, static_cast<int>(k));
    // Lines up to the last non-empty one of the entry's text; the stored lines keep their
    // leading space, so they go back as text lines.
    size_t last = std::min<size_t>(record.lines, lines.size());
    while (last > 0 && lines[last - 1].empty()) --last;
    // Every code is written as its character (the control codes as their glyphs), so no byte
    // of an entry can end a line or the file when the source is read back.
    platform::AppendUtf8Line(source, record.word);
    for (size_t i = 0; i < last; ++i) platform::AppendUtf8Line(source, lines[i]);
    // The empty line that ends an entry is one of its stored lines when compiled: an entry
    // whose text fills all 19 goes back without it, so that it compiles as it did.
    if (last < static_cast<size_t>(kMaxStoredLines)) source += "\r\n";
  }
  file.Close();
  platform::ReplaceFile(platform::ResolveName(SourceNameOf(compiled_name)), source);
  return {};
}

Result DeleteHypertextEntry(const std::string& compiled_name, int k) {
  const IndexResult loaded = LoadHypertextIndex(compiled_name);
  if (!loaded.ok()) return {loaded.error};
  const HypertextHeader& header = loaded.index.header;
  const auto& records = loaded.index.records;
  if (k < 1 || static_cast<size_t>(k) > records.size()) {
    return {compiled_name + " has no entry " + std::to_string(k) + "."};
  }
  const std::string path = platform::ResolveName(compiled_name);
  if (records.size() == 1) {
    platform::RemoveFile(path, true);
    return {};
  }

  // The entries before k and those after it are copied as they are packed, the first of them
  // to just after the header. A file made elsewhere may leave a gap between its header and its
  // first entry (the index check allows it): every record moves down by that gap, and those
  // after k also by the length of k's data (the index is checked to hold the data in order).
  const auto index_offset = static_cast<uint64_t>(header.index_offset);
  const auto removed_begin = static_cast<uint64_t>(records[static_cast<size_t>(k) - 1].data_offset);
  const uint64_t removed_end =
      static_cast<size_t>(k) < records.size()
          ? static_cast<uint64_t>(records[static_cast<size_t>(k)].data_offset)
          : index_offset;
  const uint64_t removed = removed_end - removed_begin;
  const auto first_data = static_cast<uint64_t>(records[0].data_offset);
  const uint64_t gap = first_data - kHeaderSize;

  File old(path, File::Mode::kRead);
  // The records are copied from the file byte for byte, only their data offsets changed.
  std::string index(kRecordSize * records.size(), '\0');
  old.Seek(index_offset);
  old.Read(index.data(), index.size());

  platform::FileReplacement fresh(path);
  File& out = fresh.file();
  out.Write(SerialiseHeader(header));
  CopyFileRange(old, out, first_data, removed_begin - first_data);
  CopyFileRange(old, out, removed_end, index_offset - removed_end);
  HypertextHeader changed = header;
  changed.count = static_cast<int16_t>(header.count - 1);
  changed.index_offset = static_cast<int32_t>(out.Tell());
  for (size_t i = 0; i < records.size(); ++i) {
    if (i + 1 == static_cast<size_t>(k)) continue;
    std::string record = index.substr(i * kRecordSize, kRecordSize);
    const uint64_t moved_by = gap + (i + 1 > static_cast<size_t>(k) ? removed : 0);
    if (moved_by != 0) {
      uint8_t moved[4];
      book::StoreU32(
          moved, static_cast<uint32_t>(static_cast<uint64_t>(records[i].data_offset) - moved_by));
      record.replace(kDataOffsetAt, 4, reinterpret_cast<const char*>(moved), 4);
    }
    out.Write(record);
  }
  out.Seek(0);
  out.Write(SerialiseHeader(changed));
  fresh.Commit();
  return {};
}

void CopyFileRange(File& source, File& target, uint64_t offset, uint64_t count) {
  source.Seek(offset);
  std::vector<char> buffer(static_cast<size_t>(std::min<uint64_t>(count, kCopyPiece)));
  while (count > 0) {
    const auto piece = static_cast<size_t>(std::min<uint64_t>(count, kCopyPiece));
    source.Read(buffer.data(), piece);
    target.Write(buffer.data(), piece);
    count -= piece;
  }
}

std::string EntrySourceText(std::string_view word, const std::vector<std::string>& text_lines) {
  size_t last = text_lines.size();
  while (last > 0 && text_lines[last - 1].empty()) --last;
  std::string text;
  platform::AppendUtf8Line(text, word);
  for (size_t i = 0; i < last; ++i) platform::AppendUtf8Line(text, " " + text_lines[i]);
  text += "\r\n";
  return text;
}

bool IsCommandEntry(const std::vector<std::string>& lines, int n) {
  const size_t count = std::min<size_t>(static_cast<size_t>(std::max(n, 0)), lines.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string& line = lines[i];
    if (line != " " && line.size() >= 2 && line[1] == '#') return true;
  }
  return false;
}

int LastTextLine(const std::vector<std::string>& lines, int n) {
  for (size_t i = std::min<size_t>(static_cast<size_t>(std::max(n, 0)), lines.size()); i > 0; --i) {
    if (lines[i - 1] != " ") return static_cast<int>(i);
  }
  return 0;
}

TextBox TextBoxOf(int width, int last_line) {
  TextBox box{};
  box.left = std::max(1, (80 - (width + 2)) / 2);
  box.right = std::min(80, box.left + width + 3);
  box.top = (24 - last_line) / 2;
  box.bottom = box.top + last_line + 1;
  return box;
}

int FindButton(const HypertextIndex& index, std::string_view word) {
  int found = 0;
  for (size_t i = 0; i < index.records.size(); ++i) {
    if (SameButtonWord(index.records[i].word, word)) found = static_cast<int>(i) + 1;
  }
  return found;
}

}  // namespace tw::hypertext
