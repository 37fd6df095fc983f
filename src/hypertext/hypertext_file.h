#pragma once
// Hypertext files. An author defines, for each button word of a book, a text box or a short
// list of commands; all definitions of a book live in one compiled file (".HYP") that the
// compiler appends to the book whole, and that the hypertext utility edits through a plain
// source file (".HYS") it writes beside it.
//
// Source (".HYS"), lines ending CR LF: each entry is its button word on a line of its own
// (first column), then its text lines each written as one space and the line (an empty line in
// the middle as one space), then one empty line. Reading goes by a line's first character: an
// empty line is a blank line of the current entry, a line beginning with a space a text line
// (the space is part of the stored line), any other line begins a new entry. Lines before the
// first button word are ignored.
//
// Compiled (".HYP"), numbers little-endian, offsets from the file's own first byte (so the file
// works unchanged inside a book, from where its block begins):
//   0   27   header: signature 03h 'H' 04h 'P'; entry count (int16, 1 to 1500); the
//            FrequencyTable that packs every entry (15); index offset (int32); text colour of
//            the text box (0-15); its background colour (0-7)
//   27       each entry's stored lines, packed by the chapter codec with that table, back to
//            back in entry order
//            the index: one 39-byte record an entry, in entry order: word length (1-30), the
//            word (30, zero after it), data offset (int32), data length (uint16), lines (the
//            1-based position of the last text line among the stored lines), width (the
//            longest text line with its leading space, plus 1)
// An entry's stored lines are its source lines after the button line up to the next one: text
// lines with their leading space, blank lines empty; the empty line that ends every entry in
// the source is stored too.
//
// Every entry fits the readers' fixed buffers: 19 stored lines and 2000 packed bytes. A source
// entry with more stored lines (blank ones count) or whose lines pack to more bytes is refused
// by the compile, with a message naming its button word ("Hypertext entry lamp has more than
// 19 lines.", "Hypertext entry lamp packs to more than 2000 bytes."), as a too long line is;
// the utility never writes such an entry.
//
// A compile and a delete build the new compiled file under a temporary name in its directory
// and rename it over the old one only once it is complete, so the old file needs no copy of
// its own while a delete reads from it, and a failure (a full disk, a kill) leaves the old
// file whole.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/codec.h"
#include "platform/files.h"

namespace tw::hypertext {

inline constexpr uint8_t kSignature[4] = {0x03, 'H', 0x04, 'P'};
inline constexpr size_t kHeaderSize = 27;
inline constexpr size_t kRecordSize = 39;
inline constexpr int kMaxEntries = 1500;
inline constexpr size_t kMaxButtonWord = 30;
inline constexpr int kMaxTextLines = 16;    // text lines of an entry (the utility's form)
inline constexpr size_t kMaxLineText = 70;  // characters of a text line, without its space
inline constexpr int kMaxStoredLines = 19;  // stored lines of an entry, blank lines included
inline constexpr size_t kMaxPackedEntry = 2000;

struct HypertextHeader {
  int16_t count = 0;
  book::FrequencyTable table{};
  int32_t index_offset = 0;
  uint8_t text_fg = 0;
  uint8_t text_bg = 0;
  bool operator==(const HypertextHeader&) const = default;
};

struct HypertextRecord {
  std::string word;  // 1 to 30 characters, as typed
  int32_t data_offset = 0;
  uint16_t data_length = 0;
  uint8_t lines = 0;
  uint8_t width = 0;
  bool operator==(const HypertextRecord&) const = default;
};

struct HypertextIndex {
  HypertextHeader header;
  std::vector<HypertextRecord> records;  // header.count of them
};

// Exactly kHeaderSize / kRecordSize bytes; the parsers take at least that many.
std::string SerialiseHeader(const HypertextHeader& header);
HypertextHeader ParseHeader(std::string_view bytes);
std::string SerialiseRecord(const HypertextRecord& record);
HypertextRecord ParseRecord(std::string_view bytes);

// The compiled and source names of a name: its extension replaced by ".HYP" / ".HYS".
std::string CompiledNameOf(std::string_view name);
std::string SourceNameOf(std::string_view name);

struct IndexResult {
  HypertextIndex index;
  std::string error;  // empty when the file is sound, else the one-line message to show
  bool ok() const { return error.empty(); }
};

// Reads and checks a compiled file that begins at `base` in an open file and may take up to
// `size` bytes from there (the rest of a .HYP file; the rest of a book before its trailer).
// Every count, offset and length is checked against that room before anything is read: the
// signature, a count of 1 to 1500, the index and every entry's data within it, every entry at
// most 2000 packed bytes. `name` names the file in the message: name + " is not a Hypertext
// file.". Also checked: word lengths of 1 to 30, lines of at most 19, and each entry's data
// between the header and the index, after the data of the entry before it (as the compile and
// the delete lay them out). File errors raise tw::platform::RunError.
IndexResult ReadHypertextIndex(platform::File& file, uint64_t base, uint64_t size,
                               std::string_view name);
// ReadHypertextIndex of a .HYP file (a missing file raises RunError).
IndexResult LoadHypertextIndex(const std::string& compiled_name);

// The stored lines of entry k (from 1) of a checked index, without their line ends: at most
// 19 lines of at most 81 characters.
std::vector<std::string> LoadHypertextEntry(platform::File& file, uint64_t base,
                                            const HypertextIndex& index, int k);
std::vector<std::string> LoadHypertextEntry(const std::string& compiled_name,
                                            const HypertextIndex& index, int k);

struct Result {
  Result(std::string refused = "") : error(std::move(refused)) {}
  std::string error;  // empty on success, else the one-line message to show
  // The line of the file read that the error, or else the note, is about (from 1); 0 when
  // there is none.
  size_t line = 0;
  // After a compile that succeeded: a one-line note to show, or empty. A source character
  // whose code a packed entry cannot hold (the line end's own code, Omega) is stored as "?";
  // the note counts them and names the entry of the first, for example
  //   "1 character has no screen form (first in hypertext entry ohm)."
  std::string note;
  bool ok() const { return error.empty(); }
};

// Builds the compiled file of a source (CompiledNameOf(source_name)) with the text box's
// colours. The file is written under a temporary name and renamed over any old one only when
// complete; a source without entries leaves no compiled file (an old one is removed); a
// refused source ("Line is more that 70 characters.", "Hypertext has over 1500 entries.", an
// entry too long to store) leaves the old compiled file as it was and the source untouched.
Result CompileHypertext(const std::string& source_name, uint8_t text_fg, uint8_t text_bg);
// Writes the source of a compiled file (SourceNameOf(compiled_name)), replacing any file of
// that name, as UTF-8 with CR LF line ends; compiling it again with the same colours gives the
// same file (for a file compiled from a source in this form: the table counts every source
// line, and lines after an entry's last text line are written back as its one empty line; an
// entry whose text fills all 19 stored lines has no room for that line and is written without
// it, so that it compiles again however often it is regenerated).
Result RegenerateHypertextSource(const std::string& compiled_name);
// Removes entry k (from 1) of a compiled file; the other entries keep their packed bytes and
// the header its table and colours; the first kept entry starts right after the header (a gap
// there in a file made elsewhere is dropped, every record's offset moved down by it). The new
// file is built under a temporary name and renamed
// over the old one, so a failure at any point leaves the old file or the new one, whole. The
// only entry removed deletes the file.
// A damaged file, or a k outside 1 to the count (name + " has no entry k."), is refused with its
// message and left as it was.
Result DeleteHypertextEntry(const std::string& compiled_name, int k);
// Copies count bytes from offset in source to the current position of target, in pieces of at
// most 30000 bytes. A source that ends early raises RunError 100.
void CopyFileRange(platform::File& source, platform::File& target, uint64_t offset, uint64_t count);

// The source text of one entry, as the utility appends it: the word, each text line after one
// space (lines after the last non-empty one left out), and the empty line that ends it. The
// word and lines are CP437; the result is the bytes to append to the source file: UTF-8 with
// CR LF line ends, as RegenerateHypertextSource writes the file.
std::string EntrySourceText(std::string_view word, const std::vector<std::string>& text_lines);

// Whether stored lines 1 to n (at most the lines there are) make a command entry: one of them,
// other than a line of exactly one space, has "#" as its second character (the first one
// typed).
bool IsCommandEntry(const std::vector<std::string>& lines, int n);
// The last of stored lines 1 to n that is not exactly one space; 0 when there is none.
int LastTextLine(const std::vector<std::string>& lines, int n);
// Where a text entry's box stands for the record's width and its last text line d: centred,
// lines written from column left + 2 on rows top + 1 to top + d.
struct TextBox {
  int left, top, right, bottom;
};
TextBox TextBoxOf(int width, int last_line);

// The entry a button word stands for: the last record whose word equals it with the letters a
// to z folded to upper case (spaces count); 0 when none.
int FindButton(const HypertextIndex& index, std::string_view word);

}  // namespace tw::hypertext
