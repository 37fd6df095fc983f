/*
 * Compiles small books from files in a temporary directory and checks the bytes that come out, the
 * errors that stop a compile and the notes it returns. A fixture makes the reader, chapters,
 * hypertext and font, and hands out requests that a test then adjusts. The layout tests build the
 * expected file by hand and compare it whole; others go the reader's way, from the index to the
 * decoded lines. A test that needs the writer's completed entries runs the steps itself, in the
 * order frequency tables, begin, chapters, seal. Further tests damage a finished book and expect
 * the index check to name the damage.
 */
#include "compiler/book_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "book/book_format.h"
#include "book/codec.h"
#include "book/names.h"
#include "book/self_check_trailer.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "support/sample_records.h"
#include "support/temp_dir.h"

namespace tw::compiler {
namespace {

using testing::Hex;
using testing::ReadAll;
using testing::TempDir;

std::string U32(uint32_t v) {
  std::string s;
  book::PutU32(s, v);
  return s;
}

// The frequency table of ch1.txt, most frequent code first: in ABBA and CAB the A and the B occur
// three times each, the line end (packed as EA) twice and the C once. Places left over are zero.
const char kTableAbba[] = "41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00";
// Each half byte is a place in that table, high half first: 0 1 1 0 2 is ABBA with its line end, 3
// 0 1 2 is CAB with its line end. Nine halves leave the last byte half empty, so an F fills it.
const char kPackedAbba[] = "01 10 23 01 2F";
// ch2.txt holds 17 different codes, once each: a to p and the line end. The table has room for 15
// and takes the lowest, 61 to 6F, so p and the line end stay outside it.
const char kTableAtoP[] = "61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F";
// The halves 0 to E are a to o. A code outside the table is written as F and then its own two
// halves: F 7 0 is p, F E A the line end. That makes 21 halves, and a last F fills the eleventh
// byte.
const char kPackedAtoP[] = "01 23 45 67 89 AB CD EF 70 FE AF";

// A stand-in for the kit's own file: 100 bytes of kit, the reader, a 5-byte trailer.
struct Fixture {
  TempDir dir;
  std::string reader;
  ReaderSource source;
  // 34 bytes (4 + 23 + 7) that the tests expect to find unchanged in the book.
  std::string hypertext = std::string("\x03H\x04P", 4) + std::string(23, '\x11') + "entries";
  std::string font_file;

  explicit Fixture(size_t reader_length = 300) {
    for (size_t i = 0; i < reader_length; ++i) reader.push_back(static_cast<char>('R' + i % 7));
    // The reader lies between other bytes, so a copy that ignored the offset 100 or the length
    // would bring K's or TRAIL into the book.
    source = {dir.Write("kit", std::string(100, 'K') + reader + "TRAIL"), 100, reader_length};
    // The pattern repeats only after 251 bytes, so a font cut from the file a few bytes too early
    // or too late does not match.
    for (size_t i = 0; i < book::kFontFileSize; ++i)
      font_file.push_back(static_cast<char>(i % 251));
    dir.Write("ch1.txt", "ABBA\r\nCAB\r\n");
    dir.Write("ch2.txt", "abcdefghijklmnop\n");
    dir.Write("empty.txt", "");
    dir.Write("book.hyp", hypertext);
    dir.Write("font.com", font_file);
  }

  // The reader's size is also the position in the book where the header begins. Offsets stored in
  // a book count from the start of the file, so expected ones are built on this.
  uint32_t R() const { return static_cast<uint32_t>(reader.size()); }
  std::string font() const { return font_file.substr(book::kFontFileFontAt, book::kFontSize); }

  // The chapter names are not looked up here, so a test can ask for a file that is missing, is a
  // directory or is spelled in another case. Files and entries are filled in step, one entry for
  // each file.
  BookRequest Request(const std::vector<std::string>& chapters, bool hypertext_too, bool font_too) {
    BookRequest request;
    request.output_name = dir / "book.exe";
    for (size_t k = 0; k < chapters.size(); ++k) {
      request.chapter_files.push_back(dir / chapters[k]);
      request.chapter_entries.push_back(Entry(k));
    }
    // These settings show only in a book of several chapters; a one-chapter book holds zeros in
    // their place.
    request.settings.title_line1 = "A Small Book";
    request.settings.menu_row = 5;
    request.settings.closing_command = "#D2";
    if (hypertext_too) request.hypertext_name = dir / "book.hyp";
    if (font_too) request.font_name = dir / "font.com";
    return request;
  }

  static book::ChapterEntry Entry(size_t k) {
    // Neighbouring chapters get different marks, 0 and 1 in turn, so entries that were swapped
    // would not compare equal.
    const auto book_mark = static_cast<uint8_t>(k % 2);
    return testing::SampleChapterEntry("Chapter " + std::to_string(k + 1), 1, book_mark,
                                       {7, 1, 15, 14, 4, 0, 3});
  }

  // An entry as the writer completes it, in its stored bytes.
  static std::string StoredEntry(size_t k, const char* table, uint32_t offset, uint16_t length) {
    // Table, offset and length are what the writer itself fills in; the remaining fields must come
    // through from the request as they were.
    book::ChapterEntry e = Entry(k);
    std::string t = Hex(table);
    std::copy(t.begin(), t.end(), e.frequency_table.begin());
    e.data_offset = offset;
    e.packed_length = length;
    return book::SerialiseChapterEntry(e);
  }
};

// The sum is taken over the whole body before the trailer is added, so the body must be complete,
// hypertext and font included.
std::string Sealed(const std::string& body) {
  return body + book::SelfCheckTrailer(book::SelfCheckSum(body));
}

struct LayoutCase {
  const char* what;
  bool hypertext;
  bool font;
};
const LayoutCase kLayouts[] = {
    {"neither hypertext nor font", false, false},
    {"font only", false, true},
    {"hypertext only", true, false},
    {"hypertext and font", true, true},
};

// With one chapter the entry sits in the header at R+9 and there is no chapter table. The header
// is 1 count byte, two 4-byte offsets, the 81-byte entry and 303 zeros: 393 bytes. For the
// 300-byte reader the chapter starts at 693 and ends at 698; hypertext goes to 698 and the font
// behind it to 732.
TEST(BookWriter, OneChapterBookLayout) {
  for (const LayoutCase& c : kLayouts) {
    Fixture f;
    CompileBook(f.Request({"ch1.txt"}, c.hypertext, c.font), f.source);
    const uint32_t r = f.R();
    const uint32_t data = r + 393;
    const uint32_t after_chapter = data + 5;
    // Hypertext comes before the font, so the font moves up by its 34 bytes when both are there. A
    // part that is absent has the offset 0 in the header.
    const uint32_t font_at = after_chapter + (c.hypertext ? f.hypertext.size() : 0);
    std::string expected = f.reader + "\x01" + U32(c.hypertext ? after_chapter : 0) +
                           U32(c.font ? font_at : 0) +
                           Fixture::StoredEntry(0, kTableAbba, data, 5) +  // at R+9
                           std::string(303, '\0') +                        // R+90 to R+392
                           Hex(kPackedAbba);                               // at R+393
    if (c.hypertext) expected += f.hypertext;
    if (c.font) expected += f.font();
    EXPECT_EQ(ReadAll(f.dir / "book.exe"), Sealed(expected)) << c.what;
  }
}

// With several chapters the header holds the table's offset at R+9 and the settings from R+13, and
// the packed text again starts at R+393. The entries follow the text: for the 300-byte reader the
// chapters take 693 to 708, the table starts at 709 and what comes next at 871.
TEST(BookWriter, MultiChapterBookLayout) {
  for (const LayoutCase& c : kLayouts) {
    Fixture f;
    BookRequest request = f.Request({"ch1.txt", "ch2.txt"}, c.hypertext, c.font);
    std::string settings = book::SerialiseBookSettings(request.settings);
    CompileBook(request, f.source);
    const uint32_t r = f.R();
    const uint32_t data = r + 393;
    // 5 and 11 are the packed lengths of the two chapters, which lie back to back; 81 is the size
    // of one stored entry.
    const uint32_t table = data + 5 + 11;
    const uint32_t after_table = table + 2 * 81;
    const uint32_t font_at = after_table + (c.hypertext ? f.hypertext.size() : 0);
    std::string expected = f.reader + "\x02" + U32(c.hypertext ? after_table : 0) +
                           U32(c.font ? font_at : 0) + U32(table) + settings + Hex(kPackedAbba) +
                           Hex(kPackedAtoP) + Fixture::StoredEntry(0, kTableAbba, data, 5) +
                           Fixture::StoredEntry(1, kTableAtoP, data + 5, 11);
    if (c.hypertext) expected += f.hypertext;
    if (c.font) expected += f.font();
    EXPECT_EQ(ReadAll(f.dir / "book.exe"), Sealed(expected)) << c.what;
  }
}

TEST(BookWriter, BookIsExecutableAndReplacesAnOldOne) {
  Fixture f;
  f.dir.Write("book.exe", "an old book");
  CompileBook(f.Request({"ch1.txt"}, false, false), f.source);
  struct stat st {};
  ASSERT_EQ(::stat((f.dir / "book.exe").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_NE(ReadAll(f.dir / "book.exe"), "an old book");
  // The listing must hold the fixture's files and the book and nothing else, so a working file
  // left behind fails here.
  EXPECT_EQ(f.dir.Names(), (std::vector<std::string>{"book.exe", "book.hyp", "ch1.txt", "ch2.txt",
                                                     "empty.txt", "font.com", "kit"}));
}

TEST(BookWriter, EmptyChapterHasNoPackedBytes) {
  Fixture f;
  // The steps are run one by one because the completed entries are read from the writer
  // afterwards. The empty chapter stands between two others to show that it takes no room: chapter
  // 3 starts where chapter 2 does, 5 bytes after the start of chapter 1.
  BookWriter writer(f.Request({"ch1.txt", "empty.txt", "ch2.txt"}, false, false), f.source);
  writer.PrepareFrequencyTables();
  writer.BeginBook();
  writer.WriteChapters();
  writer.SealBook();
  const std::vector<book::ChapterEntry>& e = writer.entries();
  EXPECT_EQ(e[1].packed_length, 0);
  EXPECT_EQ(e[1].data_offset, e[2].data_offset);
  EXPECT_EQ(e[1].data_offset, f.R() + 393 + 5);
  book::BookIndexResult index = book::LoadBookIndex(f.dir / "book.exe", f.R());
  ASSERT_TRUE(index.ok()) << index.error;
  // What the reader loads from the file must equal what the writer holds in memory, the empty
  // chapter's entry included.
  EXPECT_EQ(index.index.entries, e);
}

// What the reader gets back: the book's index, then chapter k decoded.
std::vector<std::string> ReadChapter(const std::string& book, uint32_t r, size_t k) {
  book::BookIndexResult index = book::LoadBookIndex(book, r);
  EXPECT_TRUE(index.ok()) << index.error;
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed load is recorded
  // above and ends here with no lines. The caller must pass a k below the number of chapters.
  if (!index.ok()) return {};
  const book::ChapterEntry& e = index.index.entries[k];
  // The entry's offset counts from the start of the file, so the whole file is read and not just
  // the part after the reader.
  std::string image = ReadAll(book);
  auto lines = std::make_unique<book::ChapterLines>();
  uint16_t n = book::DecodeChapter(
      {reinterpret_cast<const uint8_t*>(image.data()) + e.data_offset, e.packed_length},
      e.frequency_table, *lines);
  std::vector<std::string> out;
  // The lines are copied into strings of their own, since the buffer they are viewed in is gone
  // when the function returns.
  for (uint16_t i = 0; i < n; ++i) out.emplace_back(lines->line[i].view());
  return out;
}

TEST(BookWriter, ChapterTextComesBackAsTheReaderSeesIt) {
  Fixture f;
  // UTF-8 text becomes CP437 ("é" is 82h); lines of 81 and more are cut to 80.
  f.dir.Write("long.txt", std::string(80, 'e') + "\r\n" + std::string(81, 'f') + "\r\n" +
                              std::string(300, 'g') +
                              "\r\ncaf\xC3\xA9\r\n\x1A"
                              "after the end");
  CompileBook(f.Request({"long.txt", "ch1.txt"}, false, false), f.source);
  // Four lines and no fifth: the text behind the 1Ah mark is not part of the chapter. Reading
  // ch1.txt back as well shows that the next chapter starts in the right place.
  std::vector<std::string> expected = {std::string(80, 'e'), std::string(80, 'f'),
                                       std::string(80, 'g'), "caf\x82"};
  EXPECT_EQ(ReadChapter(f.dir / "book.exe", f.R(), 0), expected);
  EXPECT_EQ(ReadChapter(f.dir / "book.exe", f.R(), 1), (std::vector<std::string>{"ABBA", "CAB"}));
}

TEST(BookWriter, ByteOrderMarkIsNoPartOfTheChapter) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // With the mark left in, the first line would begin with three stray characters and not with
  // "#". The second text is split after \xBF because the letters of "caf" are hex digits and would
  // be taken into the escape.
  const Case cases[] = {
      // The reader runs a chapter whose first line starts with "#" instead of showing it.
      {"a command chapter from a Windows editor",
       "\xEF\xBB\xBF#Zviewsnap title.snp\r\n",
       {"#Zviewsnap title.snp"}},
      {"UTF-8 text",
       "\xEF\xBB\xBF"
       "caf\xC3\xA9\r\nend\r\n",
       {"caf\x82", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.dir.Write("marked.txt", c.bytes);
    CompileBook(f.Request({"marked.txt", "ch1.txt"}, false, false), f.source);
    EXPECT_EQ(ReadChapter(f.dir / "book.exe", f.R(), 0), c.lines);
  }
}

TEST(BookWriter, NotesNameEachChapterThatHoldsCharactersItCannotShow) {
  Fixture f;
  f.dir.Write("tabs.txt", "one\r\ntwo\tthree\tfour\r\n");
  // Three characters here lie outside CP437, but the note counts two: the dash has a look-alike,
  // "-", while the ellipsis and the snowman become "?".
  f.dir.Write("odd.txt", "wait\xE2\x80\xA6\r\nsee\xE2\x80\x94this \xE2\x98\x83\r\n");
  const std::vector<std::string> notes =
      CompileBook(f.Request({"ch1.txt", "tabs.txt", "ch2.txt", "odd.txt"}, false, false), f.source);
  // One a chapter that holds any, in chapter order, naming the chapter's file; tabs are blanks
  // and no note's business.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].ends_with("odd.txt: 2 characters have no screen form (first on line 1)."))
      << notes[0];
  // The chapters are compiled all the same: tabs as blanks to the next multiple of 8, the rest
  // as their look-alikes or "?".
  EXPECT_EQ(ReadChapter(f.dir / "book.exe", f.R(), 1),
            (std::vector<std::string>{"one", "two     three   four"}));
  EXPECT_EQ(ReadChapter(f.dir / "book.exe", f.R(), 3),
            (std::vector<std::string>{"wait?", "see-this ?"}));
  // Chapters without such characters give an empty list, not a note that counts 0.
  EXPECT_TRUE(CompileBook(f.Request({"ch1.txt", "ch2.txt"}, false, false), f.source).empty());
}

TEST(BookWriter, EveryCodeWrittenAsItsCharacterComesBackButTheLineEnd) {
  // Every code 00h-FFh as the kit writes it to a text file, in four lines of 64 characters.
  Fixture f;
  std::string file;
  std::vector<std::string> expected;
  for (int line = 0; line < 4; ++line) {
    std::string codes;
    for (int i = line * 64; i < line * 64 + 64; ++i) codes += static_cast<char>(i);
    // The file gets the codes before the loop below changes them; afterwards only the expected
    // line differs. Codes such as 0D, 0A and 1A go out as the UTF-8 of their glyphs, so they do
    // not act as controls when the file is read.
    platform::AppendUtf8Line(file, codes);
    // The packed line end's own code (EAh, Omega) cannot be a character of a line: "?".
    for (char& c : codes) c = c == '\xEA' ? '?' : c;
    expected.push_back(codes);
  }
  f.dir.Write("codes.txt", file);
  const std::vector<std::string> notes =
      CompileBook(f.Request({"codes.txt"}, false, false), f.source);
  EXPECT_EQ(ReadChapter(f.dir / "book.exe", f.R(), 0), expected);
  ASSERT_EQ(notes.size(), 1u);
  // EA is 234, which is 3 * 64 + 42, so it falls in the fourth line.
  EXPECT_TRUE(notes[0].ends_with("codes.txt: 1 character has no screen form (first on line 4)."))
      << notes[0];
}

TEST(BookWriter, GlyphsOfLineEndsStayInTheirLineAndNoLineIsDropped) {
  Fixture f;
  f.dir.Write("signs.txt",
              "Resistance is 5 \xCE\xA9 here\r\nMusic \xE2\x99\xAA plays on\r\n"
              "a \xE2\x86\x92 b \xE2\x97\x99 c \xE2\x97\x8B d\r\nlast\r\n");
  const std::vector<std::string> notes =
      CompileBook(f.Request({"signs.txt"}, false, false), f.source);
  // The note is code 0D, the arrow 1A, the two circles 0A and 09. Taken as controls, these would
  // end the line, end the file or become blanks. Only the Omega is lost, because its code EA is
  // the packed line end; hence one character in the note.
  EXPECT_EQ(ReadChapter(f.dir / "book.exe", f.R(), 0),
            (std::vector<std::string>{"Resistance is 5 ? here", "Music \x0D plays on",
                                      "a \x1A b \x0A c \x09 d", "last"}));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_TRUE(notes[0].ends_with("signs.txt: 1 character has no screen form (first on line 1)."))
      << notes[0];

  // 790 lines that each hold an Omega and a musical note: 790 lines, checked and compiled.
  std::string full;
  // Were the Omega or the note to end a line, the chapter would pass the limit of 790 lines and be
  // refused. So this text shows that both the check and the packing count lines before such codes
  // can be mistaken for line ends.
  for (int i = 1; i <= book::kMaxChapterLines; ++i)
    full += std::to_string(i) + " \xCE\xA9 \xE2\x99\xAA\r\n";
  f.dir.Write("full.txt", full);
  BookRequest request = f.Request({"full.txt"}, false, false);
  request.check_chapters = true;
  CompileBook(request, f.source);
  const std::vector<std::string> lines = ReadChapter(f.dir / "book.exe", f.R(), 0);
  ASSERT_EQ(lines.size(), static_cast<size_t>(book::kMaxChapterLines));
  EXPECT_EQ(lines.back(), "790 ? \x0D");
}

TEST(BookWriter, ReaderLargerThanTheBufferIsCopiedWhole) {
  // Larger than a packed chapter's buffer, and larger than the whole piece of packed chapters
  // the reader is copied through.
  for (size_t length : {size_t{120001}, size_t{400001}}) {
    SCOPED_TRACE(length);
    Fixture f(length);
    CompileBook(f.Request({"ch1.txt", "ch2.txt"}, true, true), f.source);
    std::string book = ReadAll(f.dir / "book.exe");
    EXPECT_EQ(book.substr(0, f.reader.size()), f.reader);
    // The parts behind the reader are found through the offsets in the book itself. A reader
    // copied short would move the header away from R, and the index would not load.
    book::BookIndexResult index = book::ParseBookIndex(book, f.R());
    ASSERT_TRUE(index.ok()) << index.error;
    EXPECT_EQ(index.index.settings.title_line1, "A Small Book");
    EXPECT_EQ(book.substr(index.index.font_offset, book::kFontSize), f.font());
    EXPECT_EQ(book.substr(index.index.hypertext_offset, f.hypertext.size()), f.hypertext);
  }
}

// The self-check does not cover every byte. The cases pin which changes it notices: those at the
// start and near the end, but not one in the middle, here within the reader, nor in the byte five
// from the end.
TEST(BookWriter, SealedBookPassesTheSelfCheck) {
  Fixture f(120001);
  CompileBook(f.Request({"ch1.txt"}, false, true), f.source);
  const std::string book = ReadAll(f.dir / "book.exe");
  EXPECT_TRUE(book::FilePassesSelfCheck(f.dir / "book.exe"));
  struct ChangeCase {
    const char* what;
    size_t at;
    bool passes;
  };
  const ChangeCase cases[] = {
      {"first byte", 0, false},
      {"middle byte", book.size() / 2, true},
      {"marker byte", book.size() - 5, true},
      {"a byte of the font near the end", book.size() - 100, false},
  };
  for (const ChangeCase& c : cases) {
    // Each case starts again from the sealed book, so exactly one byte differs.
    std::string changed = book;
    changed[c.at] = static_cast<char>(changed[c.at] + 1);
    EXPECT_EQ(book::FilePassesSelfCheck(f.dir.Write("changed.exe", changed)), c.passes) << c.what;
  }
}

TEST(BookWriter, RefusesBeforeWritingAnything) {
  Fixture f;
  // 790 lines of 80 bytes drawn from 200 byte values: mostly literals, far beyond 50,000 bytes.
  std::string huge;
  for (int line = 0; line < 790; ++line) {
    // That is 63,200 characters spread evenly over 200 values. At most 15 values fit in the table,
    // so more than nine in ten characters take three half bytes each, and the chapter comes to
    // about 90,000 bytes.
    for (int i = 0; i < 80; ++i) huge.push_back(static_cast<char>(0x20 + (line * 80 + i) % 200));
    huge += "\r\n";
  }
  f.dir.Write("huge.txt", huge);
  // 1582 bare LFs, each of which ends an empty line: twice 791, well over the limit of 790.
  f.dir.Write("toolong.txt", std::string(791 * 2, '\n'));
  std::filesystem::create_directory(f.dir / "folder");
  std::filesystem::create_directory(f.dir / "shelf.exe");
  struct RefuseCase {
    const char* what;
    std::vector<std::string> chapters;
    const char* output;  // in place of book.exe, or nullptr
    // How the message ends: the file's path (shortened, if need be, from its start) and the
    // words after it.
    std::string ending;
  };
  const RefuseCase cases[] = {
      {"packed beyond 50,000 bytes",
       {"ch1.txt", "huge.txt"},
       nullptr,
       "/huge.txt is too large: it packs to more than 50000 bytes."},
      {"more than 790 lines", {"toolong.txt"}, nullptr, "/toolong.txt is longer than 790 lines."},
      {"no chapters", {}, nullptr, "A book holds 1 to 250 chapters, not 0."},
      {"251 chapters", std::vector<std::string>(251, "ch1.txt"), nullptr,
       "A book holds 1 to 250 chapters, not 251."},
      {"a chapter that is a directory",
       {"ch1.txt", "folder"},
       nullptr,
       "/folder is a directory, not a readable text file."},
      {"an output that is a directory",
       {"ch1.txt", "ch2.txt"},
       "shelf.exe",
       "/shelf.exe is a directory: no book can be written under that name."},
  };
  // Taken after the input files and folders are made, so a name that appears later can only come
  // from a compile.
  const std::vector<std::string> before = f.dir.Names();
  for (const RefuseCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Hypertext and font are requested and present, so the refusal can only be about the chapters
    // or the output.
    BookRequest request = f.Request(c.chapters, true, true);
    if (c.output != nullptr) request.output_name = f.dir / c.output;
    // The message is checked as well as the type, which EXPECT_THROW does not do. An exception
    // other than BookRefused is not caught here and fails the test.
    try {
      CompileBook(request, f.source);
      ADD_FAILURE() << "not refused";
    } catch (const BookRefused& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.ends_with(c.ending)) << message;
      EXPECT_LE(message.size(), book::kMessageWidth) << "the message box would cut it";
    }
    EXPECT_EQ(f.dir.Names(), before) << "a file was left";
  }
}

TEST(BookWriter, FailedCompileLeavesTheOldBookAndNoHalfBook) {
  Fixture f;
  f.dir.Write("book.exe", "the old book");
  const std::vector<std::string> before = f.dir.Names();
  BookRequest request = f.Request({"ch1.txt", "ch2.txt"}, true, true);
  // The chapters are good, so nothing but the font stops this compile. A missing file is reported
  // with code 2, a file that is too short with code 100.
  request.font_name = f.dir / "missing.com";
  try {
    CompileBook(request, f.source);
    ADD_FAILURE() << "a missing font file must fail the compile";
  } catch (const platform::RunError& e) {
    EXPECT_EQ(e.code, 2);
  }
  // Two checks are needed: the names show that no unfinished file remains, and the contents that
  // the old book was not overwritten under its own name.
  EXPECT_EQ(f.dir.Names(), before);
  EXPECT_EQ(ReadAll(f.dir / "book.exe"), "the old book");

  // A font file too short to hold its patterns is a read error.
  f.dir.Write("short.com", std::string(1000, 'x'));
  request.font_name = f.dir / "short.com";
  try {
    CompileBook(request, f.source);
    ADD_FAILURE() << "a short font file must fail the compile";
  } catch (const platform::RunError& e) {
    EXPECT_EQ(e.code, 100);
  }
  EXPECT_EQ(ReadAll(f.dir / "book.exe"), "the old book");
}

// A book that cannot be created where it is to go is a failing disk, reported once the writer
// begins the book: a chapter it refuses is still the first thing the author hears of.
TEST(BookWriter, AnOutputThatCannotBeCreatedFailsAfterTheChaptersAreChecked) {
  Fixture f;
  f.dir.Write("toolong.txt", std::string(791 * 2, '\n'));
  BookRequest request = f.Request({"ch1.txt", "ch2.txt"}, false, false);
  // The folder "missing" does not exist, and the last check makes sure that the writer does not
  // create it.
  request.output_name = f.dir / "missing/book.exe";
  EXPECT_THROW(CompileBook(request, f.source), platform::RunError);
  // Now both faults are present, a chapter that is too long and an output that cannot be created,
  // and the refusal must win.
  request.chapter_files.back() = f.dir / "toolong.txt";
  EXPECT_THROW(CompileBook(request, f.source), BookRefused);
  EXPECT_FALSE(std::filesystem::exists(f.dir / "missing"));
}

// The chapters are read ahead of their packing; still the first chapter that fails is the one
// reported, whether it is refused or cannot be read, and the hook hears of every chapter up
// to it.
TEST(BookWriter, TheFirstChapterThatFailsIsTheOneReported) {
  Fixture f;
  f.dir.Write("toolong.txt", std::string(791 * 2, '\n'));
  // "reached" is the highest chapter number the hook hears of, counted from 1. The failing chapter
  // is itself reported before it fails: with the missing file in third place it is 3, and the good
  // chapter after it is never reported.
  struct Case {
    const char* what;
    std::vector<std::string> chapters;
    bool refused;  // else a file error
    size_t reached;
  } cases[] = {
      {"a missing chapter after good ones",
       {"ch1.txt", "ch2.txt", "missing.txt", "ch1.txt"},
       false,
       3},
      {"a refused chapter before a missing one",
       {"ch1.txt", "toolong.txt", "missing.txt"},
       true,
       2},
      {"a missing chapter before a refused one", {"missing.txt", "toolong.txt"}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t reached = 0;
    bool refused = false;
    try {
      // The highest number is kept, not the last, so the result does not depend on the order of
      // the calls.
      CompileBook(f.Request(c.chapters, false, false), f.source,
                  [&](const ChapterProgress& p) { reached = std::max(reached, p.chapter); });
      ADD_FAILURE() << "the compile went through";
    } catch (const BookRefused& e) {
      refused = true;
      // In the case with both faults the message must name the refused chapter, not the missing
      // one that follows it.
      EXPECT_NE(std::string(e.what()).find("toolong.txt"), std::string::npos) << e.what();
    } catch (const platform::RunError& e) {
      EXPECT_EQ(e.code, 2);
    }
    EXPECT_EQ(refused, c.refused);
    EXPECT_EQ(reached, c.reached);
    EXPECT_FALSE(std::filesystem::exists(f.dir / "book.exe"));
  }
}

TEST(BookWriter, NamesAreFoundWhateverTheirCase) {
  Fixture f;
  // The files on disk have lower-case names. The second name also ends in two blanks, which must
  // not keep the file from being found.
  BookRequest request = f.Request({"CH1.TXT", "Ch2.Txt  "}, false, true);
  request.font_name = f.dir / "FONT.COM";
  CompileBook(request, f.source);
  EXPECT_EQ(ReadChapter(f.dir / "book.exe", f.R(), 1),
            (std::vector<std::string>{"abcdefghijklmnop"}));
}

TEST(BookWriter, MenuPicksFromFirstLinesAreTheChaptersFirstLinesAsTheBookHoldsThem) {
  Fixture f;
  struct Case {
    const char* what;
    std::string bytes;
    std::string pick;
  };
  // Exactly 50 characters, the longest pick a book holds. A chapter line may have 80, so the last
  // case is cut for the pick although the line itself would fit.
  const std::string fifty = "Fifty characters of a first line, then the rest: .";
  const Case cases[] = {
      {"ASCII", "The Lamp Room\r\nsecond line\r\n", "The Lamp Room"},
      {"a first line alone, no line end", "Only line", "Only line"},
      {"a lone CR ends the line", "Keeper\rlog\r", "Keeper"},
      {"UTF-8, with the glyphs of a line end and of the packed line end",
       "Caf\xC3\xA9 \xE2\x99\xAA 5 \xCE\xA9\r\nmore\r\n", "Caf\x82 \x0D 5 ?"},
      {"CP437 bytes as DOS wrote them", "Caf\x82 \x85 la carte\r\n", "Caf\x82 \x85 la carte"},
      {"tabs become blanks", "a\tb\tc\r\n", "a       b       c"},
      {"a byte-order mark is no part of it", "\xEF\xBB\xBFMarked\r\n", "Marked"},
      {"the end-of-file mark ends it", "Short\x1A and the rest\r\n", "Short"},
      {"an empty chapter", "", ""},
      {"an empty first line", "\r\nsecond\r\n", ""},
      {"exactly 50 characters", fifty + "\r\n", fifty},
      {"over 50 characters", fifty + "and more, to 80 characters or so, all cut off\r\n", fifty},
  };
  std::vector<std::string> chapters;
  for (size_t k = 0; k < std::size(cases); ++k) {
    chapters.push_back("pick" + std::to_string(k) + ".txt");
    f.dir.Write(chapters.back(), cases[k].bytes);
  }
  // The last one named in another case, found as every chapter is.
  chapters.back() = "PICK" + std::to_string(std::size(cases) - 1) + ".TXT";
  // The fixture gives the entries picks of its own, "Chapter 1" and so on. A pick that was not
  // replaced would show: the empty chapter is the ninth, and must end up with "" and not "Chapter
  // 9".
  BookRequest request = f.Request(chapters, false, false);
  request.menu_picks_from_first_lines = true;
  CompileBook(request, f.source);
  book::BookIndexResult read = book::LoadBookIndex(f.dir / "book.exe", f.R());
  ASSERT_TRUE(read.ok()) << read.error;
  ASSERT_EQ(read.index.entries.size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(read.index.entries[k].menu_pick, cases[k].pick) << cases[k].what;

  // Without the option the request's own picks are kept.
  CompileBook(f.Request(chapters, false, false), f.source);
  read = book::LoadBookIndex(f.dir / "book.exe", f.R());
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.index.entries[0].menu_pick, "Chapter 1");
}

// The reader's index check on a book of two chapters with hypertext and font.
TEST(BookIndex, RefusesDamagedBooks) {
  Fixture f;
  CompileBook(f.Request({"ch1.txt", "ch2.txt"}, true, true), f.source);
  const std::string book = ReadAll(f.dir / "book.exe");
  const uint32_t r = f.R();
  // 393 bytes of header, then 16 of packed text (5 + 11). In an entry of the table the chapter's
  // offset stands at byte 66 and its packed length at byte 70, so table + 81 + 70 is the length of
  // chapter 2.
  const uint32_t table = r + 393 + 16;
  // The undamaged book must load first; otherwise the refusals below could have a cause other than
  // the damage.
  book::BookIndexResult sound = book::ParseBookIndex(book, r);
  ASSERT_TRUE(sound.ok()) << sound.error;
  EXPECT_EQ(sound.index.chapter_count, 2);
  EXPECT_EQ(sound.index.chapter_table_offset, table);

  // Overwrites bytes in place, so the file keeps its length and the other offsets stay right. A
  // zero byte has to come in a string made with its length, as in the case of 0 chapters, because
  // a plain literal would end before it.
  auto with = [&](size_t at, std::string bytes) {
    std::string image = book;
    image.replace(at, bytes.size(), bytes);
    return image;
  };
  struct DamageCase {
    const char* what;
    std::string image;
    const char* error;
  };
  // Some values are chosen close to a limit. 60 EA is 60,000, low byte first. A chapter 2 that
  // starts 8 bytes before the end of the file has 11 bytes and runs out of it. A font of 4096
  // bytes that starts 4096 before the end would take in the trailer. A table at R+13 would lie on
  // the settings.
  const DamageCase cases[] = {
      {"no book data at all", f.reader, "the file is too short to hold a book"},
      {"cut inside the settings", book.substr(0, r + 300), "the file is too short to hold a book"},
      {"cut after the first chapter", book.substr(0, r + 393 + 5 + 5),
       "its chapter table lies outside the book data"},
      {"cut inside the font", book.substr(0, book.size() - 10),
       "its font lies outside the book data"},
      {"no chapters", with(r, std::string(1, '\0')), "it claims 0 chapters, not 1 to 250"},
      {"251 chapters", with(r, "\xFB"), "it claims 251 chapters, not 1 to 250"},
      {"table offset far away", with(r + 9, U32(0xFFFFFFF0)),
       "its chapter table lies outside the book data"},
      {"table offset inside the header", with(r + 9, U32(r + 13)),
       "its chapter table lies outside the book data"},
      {"a packed length above 50000", with(table + 81 + 70, "\x60\xEA"),
       "chapter 2 claims 60000 packed bytes, more than 50000"},
      {"a chapter beyond the end", with(table + 66, U32(static_cast<uint32_t>(book.size()))),
       "chapter 1 lies outside the book data"},
      {"a chapter running into the trailer",
       with(table + 81 + 66, U32(static_cast<uint32_t>(book.size() - 8))),
       "chapter 2 lies outside the book data"},
      {"hypertext offset far away", with(r + 1, U32(0xFFFFFFFF)),
       "its hypertext lies outside the book data"},
      {"font offset into the trailer", with(r + 5, U32(static_cast<uint32_t>(book.size() - 4096))),
       "its font lies outside the book data"},
  };
  for (const DamageCase& c : cases) {
    book::BookIndexResult result = book::ParseBookIndex(c.image, r);
    EXPECT_EQ(result.error, std::string("The book is damaged: ") + c.error + ".") << c.what;
  }
  // The file version checks the same way.
  EXPECT_EQ(book::LoadBookIndex(f.dir.Write("cut.exe", book.substr(0, r + 300)), r).error,
            "The book is damaged: the file is too short to hold a book.");
}

TEST(BookIndex, OneChapterBookHasNoTableOrSettings) {
  Fixture f;
  CompileBook(f.Request({"ch2.txt"}, false, false), f.source);
  std::string book = ReadAll(f.dir / "book.exe");
  book::BookIndexResult result = book::ParseBookIndex(book, f.R());
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.index.chapter_count, 1);
  // There is no table, so its offset reads as 0, and the settings are the default ones although
  // the request carried a title. The bytes at R+9, the table's offset in a larger book, belong to
  // the entry here.
  EXPECT_EQ(result.index.chapter_table_offset, 0u);
  EXPECT_EQ(result.index.settings, book::BookSettings{});
  ASSERT_EQ(result.index.entries.size(), 1u);
  EXPECT_EQ(result.index.entries[0].data_offset, f.R() + 393);
  EXPECT_EQ(result.index.entries[0].packed_length, 11);
  // A length reaching past the data is refused.
  book.replace(f.R() + 9 + 70, 2, "\xFF\x00", 2);
  // FF 00 is 255, low byte first, where only 11 packed bytes and the trailer follow. The count of
  // 2 passed to replace keeps the zero byte, and R+9+70 is the length field of the entry in the
  // header.
  EXPECT_EQ(book::ParseBookIndex(book, f.R()).error,
            "The book is damaged: chapter 1 lies outside the book data.");
}

// Whatever its line ends, a chapter goes into the book as the codec packs its text, with the
// codec's table, and reads back as its lines cut to 80 characters; checked or not.
TEST(BookWriter, PacksEveryKindOfLineEndAsTheCodecDoes) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;  // as the reader gets them back
  };
  // An empty line must survive with each kind of line end. In the last case the file holds the
  // byte EA itself; unlike the Omega of a UTF-8 text it acts as a line end, so "~~~~" is followed
  // by an empty line.
  const Case cases[] = {
      {"CR LF", "one\r\ntwo\r\n\r\nfour\r\n", {"one", "two", "", "four"}},
      {"LF alone, last line unended", "one\ntwo\n\nfour", {"one", "two", "", "four"}},
      {"lone CRs with CR LF", "one\rtwo\r\n\rfour\r", {"one", "two", "", "four"}},
      {"LF alone mixed with CRs", "one\ntwo\r\n\nfour\r", {"one", "two", "", "four"}},
      {"no lines", "", {}},
      {"a full line, ~ and a line-end byte",
       std::string(80, 'x') + "\n~~~~\xEA\n",
       {std::string(80, 'x'), "~~~~", ""}},
  };
  const std::string reader = dir.Write("reader", std::string(50, 'R'));
  // Both passes write to the same book.exe, and the second replaces the book of the first.
  for (bool check : {false, true}) {
    BookRequest request;
    request.output_name = dir / "book.exe";
    request.check_chapters = check;
    for (size_t k = 0; k < std::size(cases); ++k) {
      request.chapter_files.push_back(dir.Write("ch" + std::to_string(k) + ".txt", cases[k].text));
      request.chapter_entries.emplace_back();
    }
    BookWriter writer(request, ReaderSource{reader, 0, 50});
    writer.PrepareFrequencyTables();
    writer.BeginBook();
    writer.WriteChapters();
    writer.SealBook();
    const std::string book = ReadAll(dir / "book.exe");
    for (size_t k = 0; k < std::size(cases); ++k) {
      SCOPED_TRACE(std::string(cases[k].what) + (check ? ", checked" : ""));
      const book::ChapterEntry& entry = writer.entries()[k];
      // The expected table and bytes are worked out from the text in memory, apart from the file
      // the writer read.
      const book::ChapterSource source(cases[k].text);
      EXPECT_EQ(entry.frequency_table, book::BuildFrequencyTable(source));
      std::vector<uint8_t> packed(book.begin() + entry.data_offset,
                                  book.begin() + entry.data_offset + entry.packed_length);
      std::vector<uint8_t> expected(book::EncodeBufferSize(cases[k].text.size()));
      // The codec needs a buffer of the size EncodeBufferSize gives. It is filled first and then
      // cut to the length the codec returns, so the comparison covers packed bytes only.
      expected.resize(book::EncodeChapter(source, entry.frequency_table, expected).value());
      EXPECT_EQ(packed, expected);
      auto lines = std::make_unique<book::ChapterLines>();
      // Decoding uses the table stored in the entry, as the reader does, so table and packed bytes
      // must fit each other.
      uint16_t count = book::DecodeChapter(packed, entry.frequency_table, *lines);
      std::vector<std::string> got;
      for (uint16_t i = 0; i < count; ++i) got.emplace_back(lines->line[i].view());
      EXPECT_EQ(got, cases[k].lines);
    }
  }
}

}  // namespace
}  // namespace tw::compiler
