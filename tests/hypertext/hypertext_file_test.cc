// The hypertext source and compiled files: what a compile stores, what it refuses, the exact
// bytes of a small file and of a delete, the round trip through a regenerated source, the
// lookup of button words, and a reader that trusts nothing in a damaged file.
#include "hypertext/hypertext_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "book/little_endian.h"
#include "platform/cp437.h"
#include "support/temp_dir.h"

namespace tw::hypertext {
namespace {

using platform::File;
using platform::RunError;
using testing::Hex;
using testing::ReadAll;
using testing::TempDir;

// Refusals of a damaged compiled file are built as the file's name followed by this text, so it
// begins with a space. The tests compare the whole message, so a change of wording in the code has
// to be made here too.
const std::string kNotHypertext = " is not a Hypertext file.";
// A text line may be 71 characters long, its leading space and 70 more; this message comes with
// the 72nd. It is compared whole, without a file name or entry word in front.
const std::string kLongLine = "Line is more that 70 characters.";

// A source file's bytes: the CP437 lines, each ended with CR LF, as UTF-8.
std::string Source(const std::vector<std::string>& lines) {
  std::string text;
  // The source is UTF-8 while the compiled file stores CP437. A test line "caf\x82" is written to
  // disk as "caf" and the two bytes C3 A9, yet the expected stored text still says \x82.
  for (const std::string& line : lines) platform::AppendUtf8Line(text, line);
  return text;
}

// A text line of a source: one space and n letters.
std::string TextLine(size_t n) { return " " + std::string(n, 'x'); }

// Counts given to this are close to the limit of 19 stored lines: 18 text lines and a closing
// empty line just fit, 19 and an empty line do not.
std::vector<std::string> Repeat(size_t n, const std::string& line) {
  return std::vector<std::string>(n, line);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// An ASSERT cannot stand in a function that returns a value, so a failed load is recorded as a
// test failure and the caller carries on with whatever the index holds. A test that goes on to
// subscript the records should check their number with an ASSERT first.
HypertextIndex MustLoad(const std::string& path) {
  IndexResult loaded = LoadHypertextIndex(path);
  EXPECT_TRUE(loaded.ok()) << loaded.error;
  return loaded.index;
}

// Every entry of a compiled file: its word and its stored lines.
struct StoredEntry {
  std::string word;
  std::vector<std::string> lines;
  // Word and lines are compared together, so one EXPECT_EQ on two vectors finds a lost, split,
  // moved or altered entry. The record's line count, width and offset are no part of this
  // comparison; tests that care about them look at the records.
  bool operator==(const StoredEntry&) const = default;
};
std::vector<StoredEntry> EntriesOf(const std::string& path) {
  HypertextIndex index = MustLoad(path);
  std::vector<StoredEntry> entries;
  // Entry numbers start at 1 in the calls of the hypertext code, while the records vector starts
  // at 0. Hence the k - 1 for the word beside the plain k for the stored lines.
  for (size_t k = 1; k <= index.records.size(); ++k) {
    entries.push_back(
        {index.records[k - 1].word, LoadHypertextEntry(path, index, static_cast<int>(k))});
  }
  return entries;
}

// ---- What a compile stores ----

TEST(HypertextCompile, SmallFileHasTheLayoutsBytes) {
  TempDir dir;
  dir.Write("book.HYS", Source({"AB", " A", ""}));
  // The two colours, 14 for the text and 1 for its background, come back as the last two header
  // bytes, 0E 01. The button word's line is counted for the table as well: "B" has a place in it
  // although no text line uses that letter.
  ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 14, 1).ok());
  // A record's word field is a length byte and 30 character bytes. "AB" fills two of the 30, which
  // leaves these 28 zeros; the table of 15 bytes has four in use and borrows 11 of them.
  const std::string zeros(28, '\0');
  // Table places count from 0: line end 0, "A" 1, space 2, "B" 3, and each byte holds two codes,
  // high half first. " A" and the two line ends are therefore 21 00. The sizes add up to 27 header
  // bytes, 2 of data and 39 of record; the index offset 1Dh is 29, which is 27 + 2.
  EXPECT_EQ(ReadAll(dir / "book.HYP"),
            // Header: the table counts the line end 3 times, "A" twice, then " " and "B" once
            // each (the lower byte first); one entry, the index at 29, yellow on blue.
            Hex("03 48 04 50  01 00  EA 41 20 42") + zeros.substr(0, 11) +
                Hex("1D 00 00 00  0E 01") +
                // " A" and "" each with its line end: codes 2 1 0 0.
                Hex("21 00") +
                // The record: "AB", data at 27, 2 bytes, lines 1, width 3.
                Hex("02 41 42") + zeros + Hex("1B 00 00 00  02 00  01  03"));
}

// What the index and the unpacked data should say of one entry. The three measures can differ: the
// stored lines " one", "", " ", " two", "", "" are six, the line count is 4 and the width is 5.
struct ExpectedEntry {
  std::string word;
  // The number of the last stored line that is not empty, so empty lines at the end are left out
  // and those in the middle count. An entry with no stored lines has 0.
  int lines;
  // One more than the longest stored line with its leading space: " Hello" has 6 characters and
  // gives 7. An entry with no stored lines has 0.
  int width;
  std::vector<std::string> stored;
};

// Each case is compiled, loaded again and compared by word, measures and text. The offsets are
// then followed from entry to entry, which proves the layout without spelling out the packed bytes
// of every case.
TEST(HypertextCompile, StoresEachEntryAsItsSourceLines) {
  const std::string word35(35, 'w');
  struct Case {
    const char* what;
    std::string source;
    std::vector<ExpectedEntry> entries;
  };
  // The cases stand on both sides of the limits that still compile: a 35-letter word loses its
  // last five letters without an error, the text line of 71 characters is the longest, and 18 text
  // lines with their closing empty line make the 19 stored lines an entry may have.
  const Case cases[] = {
      {"one text line of five characters",
       Source({"lamp", " Hello", ""}),
       {{"lamp", 1, 7, {" Hello", ""}}}},
      {"blank lines in the middle and at the end",
       Source({"lamp", " one", "", " ", " two", "", ""}),
       {{"lamp", 4, 5, {" one", "", " ", " two", "", ""}}}},
      {"lines before the first button word are ignored",
       Source({" stray", "", "door", " open", ""}),
       {{"door", 1, 6, {" open", ""}}}},
      {"a word longer than 30 characters is cut to 30",
       Source({word35, " a", ""}),
       {{word35.substr(0, 30), 1, 3, {" a", ""}}}},
      {"a word keeps its spaces and its case",
       Source({"Brass lamp", " a", ""}),
       {{"Brass lamp", 1, 3, {" a", ""}}}},
      {"a button line at the end has no stored lines",
       Source({"lamp", " a", "", "door"}),
       {{"lamp", 1, 3, {" a", ""}}, {"door", 0, 0, {}}}},
      {"a source line of 70 characters",
       Source({"lamp", TextLine(69), ""}),
       {{"lamp", 1, 71, {TextLine(69), ""}}}},
      {"a source line of 71 characters, 70 after its space",
       Source({"lamp", TextLine(70), ""}),
       {{"lamp", 1, 72, {TextLine(70), ""}}}},
      {"an entry of 19 stored lines",
       Source(Join({{"lamp"}, Repeat(18, " a"), {""}})),
       {{"lamp", 18, 3, Join({Repeat(18, " a"), {""}})}}},
      {"command lines are stored as they are",
       Source({"run", " #Zmedley.exe,pic.pcx", " #D2", ""}),
       {{"run", 2, 22, {" #Zmedley.exe,pic.pcx", " #D2", ""}}}},
      {"LF line ends",
       "lamp\n a\n\ndoor\n b\n\n",
       {{"lamp", 1, 3, {" a", ""}}, {"door", 1, 3, {" b", ""}}}},
      {"letters outside ASCII are kept in CP437",
       Source({"caf\x82",
               " cr\x8A"
               "me \xC9\xCD\xBB",
               ""}),
       {{"caf\x82",
         1,
         11,
         {" cr\x8A"
          "me \xC9\xCD\xBB",
          ""}}}},
      {"a byte-order mark is no part of the first button word",
       "\xEF\xBB\xBF" + Source({"lamp", " a", ""}),
       {{"lamp", 1, 3, {" a", ""}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("book.HYS", c.source);
    ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
    HypertextIndex index = MustLoad(dir / "book.HYP");
    // The loop below subscripts the loaded records by the number of expected entries, so a wrong
    // count has to end the test here.
    ASSERT_EQ(index.records.size(), c.entries.size());
    EXPECT_EQ(index.header.count, static_cast<int16_t>(c.entries.size()));
    EXPECT_EQ(index.header.text_fg, 0);
    EXPECT_EQ(index.header.text_bg, 3);
    // The entries lie back to back after the header, the index right after the last one.
    int32_t next_data = static_cast<int32_t>(kHeaderSize);
    for (size_t i = 0; i < c.entries.size(); ++i) {
      SCOPED_TRACE(c.entries[i].word);
      const HypertextRecord& record = index.records[i];
      EXPECT_EQ(record.word, c.entries[i].word);
      EXPECT_EQ(record.lines, c.entries[i].lines);
      EXPECT_EQ(record.width, c.entries[i].width);
      // The first entry must start right after the header, and each later one where the lengths so
      // far add up to. A gap, an overlap or a wrong length in one record shows at the next record,
      // or at the index offset after the loop.
      EXPECT_EQ(record.data_offset, next_data);
      next_data += record.data_length;
      EXPECT_EQ(LoadHypertextEntry(dir / "book.HYP", index, static_cast<int>(i) + 1),
                c.entries[i].stored);
    }
    EXPECT_EQ(index.header.index_offset, next_data);
    // With the index offset already checked, the size proves that nothing follows the last record.
    // For a file of one entry with 2 bytes of data it would be 27 + 2 + 39 = 68.
    EXPECT_EQ(ReadAll(dir / "book.HYP").size(),
              static_cast<size_t>(next_data) + kRecordSize * c.entries.size());
  }
}

// The highest number of entries is accepted, and the last of them can be found, so neither the
// loader nor the lookup stops short. The lookup asks for "W1500" although the source says "w1500",
// since case does not count. The refusal of 1501 entries is tested with the other refusals.
TEST(HypertextCompile, TakesUpTo1500Entries) {
  TempDir dir;
  std::vector<std::string> lines;
  for (int i = 1; i <= kMaxEntries; ++i)
    lines.insert(lines.end(), {"w" + std::to_string(i), " a", ""});
  dir.Write("book.HYS", Source(lines));
  ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
  HypertextIndex index = MustLoad(dir / "book.HYP");
  EXPECT_EQ(index.header.count, kMaxEntries);
  EXPECT_EQ(FindButton(index, "W1500"), kMaxEntries);
}

// A source without entries is a success, not an error, but has nothing to store. An older compiled
// file must go in that case, or it would stay beside a source that no longer holds its entries.
// The list of names also shows that no temporary file remains.
TEST(HypertextCompile, SourceWithoutEntriesLeavesNoCompiledFile) {
  struct Case {
    const char* what;
    std::string source;
  };
  const Case cases[] = {
      {"text lines only", Source({" one", " two", ""})},
      {"an empty source", ""},
      {"blank lines only", Source({"", "", ""})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool old_file : {false, true}) {
      SCOPED_TRACE(old_file ? "an old compiled file is removed" : "no compiled file is made");
      TempDir dir;
      dir.Write("book.HYS", c.source);
      if (old_file) dir.Write("book.HYP", "old compiled bytes");
      EXPECT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.HYS"});
    }
  }
}

TEST(HypertextCompile, RefusedSourceLeavesSourceAndOldFileAsTheyWere) {
  std::vector<std::string> too_many;
  // A button word without text is an entry of its own, so 1501 bare words are enough to pass the
  // limit by one.
  for (int i = 1; i <= kMaxEntries + 1; ++i) too_many.push_back("w" + std::to_string(i));
  // An entry of 19 lines of 70 characters that are all written as literals: the table is taken
  // by the letters a to o of the entries after it, and the entry's bytes are none of them
  // (nor its spaces and line ends, which are rarer than the letters).
  std::vector<std::string> big = {"big"};
  // The 1330 letters run through the 106 codes 80h to E9h, so each comes 12 or 13 times. With 19
  // spaces and 19 line ends the entry has 1368 characters, and it goes past 2000 bytes because
  // characters without a place in the table take more room than a byte each. The codes stop below
  // EAh, which stands for the line end in packed text.
  for (int i = 0; i < kMaxStoredLines; ++i) {
    std::string line = " ";
    for (int j = 0; j < 70; ++j)
      line.push_back(static_cast<char>(0x80 + (i * 70 + j) % 0x6A));  // below EAh
    big.push_back(line);
  }
  std::string letters;
  // Each filler line holds a to j five times and k to o four times. Over the 180 lines that is 900
  // or 720 of each letter, against about 200 spaces and 220 line ends, so the fifteen letters fill
  // the fifteen places of the table.
  for (int j = 0; j < 70; ++j) letters.push_back(static_cast<char>('a' + j % 15));
  for (int e = 0; e < 10; ++e) {
    big.push_back("filler" + std::to_string(e));
    // Eighteen lines and the empty one make 19 stored lines, the most allowed. The fillers must be
    // acceptable themselves, or the compile would name one of them instead of the entry under
    // test.
    for (int i = 0; i < 18; ++i) big.push_back(" " + letters);
    big.push_back("");
  }
  struct Case {
    const char* what;
    std::string source;
    std::string message;
  };
  const Case cases[] = {
      {"a source line of 72 characters", Source({"lamp", TextLine(71), ""}), kLongLine},
      {"a button line of 72 characters", Source({std::string(72, 'w'), " a", ""}), kLongLine},
      {"a long line in a later entry", Source({"lamp", " a", "", "door", TextLine(80), ""}),
       kLongLine},
      {"a long line before the first button word", Source({TextLine(71), "lamp", " a", ""}),
       kLongLine},
      {"1501 entries", Source(too_many), "Hypertext has over 1500 entries."},
      {"20 stored lines", Source(Join({{"lamp"}, Repeat(19, " a"), {""}})),
       "Hypertext entry lamp has more than 19 lines."},
      {"20 stored lines, blank ones at the end counted",
       Source(Join({{"lamp", " a"}, Repeat(19, "")})),
       "Hypertext entry lamp has more than 19 lines."},
      {"an entry that packs to more than 2000 bytes", Source(big),
       "Hypertext entry big packs to more than 2000 bytes."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refusal has to leave both starting states alone: an old compiled file keeps its bytes, and
    // where there was none, none appears. Together with the list of names this also catches a
    // partly written or temporary file.
    for (bool old_file : {false, true}) {
      SCOPED_TRACE(old_file ? "with an old compiled file" : "without a compiled file");
      TempDir dir;
      dir.Write("book.HYS", c.source);
      const std::string old_bytes = "old compiled bytes";
      if (old_file) dir.Write("book.HYP", old_bytes);
      EXPECT_EQ(CompileHypertext(dir / "book.HYS", 0, 3).error, c.message);
      EXPECT_EQ(ReadAll(dir / "book.HYS"), c.source);
      if (old_file) {
        EXPECT_EQ(ReadAll(dir / "book.HYP"), old_bytes);
        EXPECT_EQ(dir.Names(), (std::vector<std::string>{"book.HYP", "book.HYS"}));
      } else {
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.HYS"});
      }
    }
  }
}

// A tab in a source stands for blanks to the next multiple of 8, as the editor types it; a
// line's length, its width and whether it is a button line are those of the line with its
// blanks.
TEST(HypertextCompile, TabsInTheSourceAreBlanksToTheNextMultipleOfEight) {
  // The column is counted from the start of the line, its leading space included. In " a\tb" two
  // characters are followed by six blanks, so "b" is the ninth and the width 10. With 1 + 62
  // characters a tab is one blank, and 7 more letters give 71, accepted; with 1 + 61 it is two
  // blanks, and 8 more give 72, refused, although the file itself holds 71 characters there.
  struct Case {
    const char* what;
    std::string source;
    std::vector<StoredEntry> entries;  // empty: refused as too long
    int width = 0;                     // of the first entry
  };
  const Case cases[] = {
      {"inside a text line", "lamp\r\n a\tb\r\n\r\n", {{"lamp", {" a      b", ""}}}, 10},
      {"a line that begins with a tab is a text line",
       "lamp\r\n\tlit\r\n\r\n",
       {{"lamp", {"        lit", ""}}},
       12},
      {"after the leading space", "lamp\r\n \tlit\r\n\r\n", {{"lamp", {"        lit", ""}}}, 12},
      {"in a button word", "brass\tlamp\r\n a\r\n\r\n", {{"brass   lamp", {" a", ""}}}, 3},
      {"a line of 71 characters with its blanks",
       "lamp\r\n " + std::string(62, 'x') + "\t" + std::string(7, 'y') + "\r\n\r\n",
       {{"lamp", {" " + std::string(62, 'x') + " " + std::string(7, 'y'), ""}}},
       72},
      {"a line of 71 characters that is 72 with its blanks",
       "lamp\r\n " + std::string(61, 'x') + "\t" + std::string(8, 'y') + "\r\n",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("book.HYS", c.source);
    Result compiled = CompileHypertext(dir / "book.HYS", 0, 3);
    // No expected entries means that the compile must refuse the source and make no file, so there
    // is nothing to load for this case.
    if (c.entries.empty()) {
      EXPECT_EQ(compiled.error, kLongLine);
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.HYS"});
      continue;
    }
    ASSERT_TRUE(compiled.ok()) << compiled.error;
    EXPECT_EQ(EntriesOf(dir / "book.HYP"), c.entries);
    EXPECT_EQ(MustLoad(dir / "book.HYP").records[0].width, c.width);
  }
}

// The text made for typed lines is checked twice: as exact bytes, and by compiling it and reading
// the entry back. Each typed line gets a leading space, which marks it as text and not as a button
// word, and one empty line closes the entry. Even an entry without text thus has one stored line,
// the empty one.
TEST(HypertextCompile, EntrySourceTextCompilesToTheTypedLines) {
  struct Case {
    const char* what;
    std::string word;
    std::vector<std::string> typed;
    std::string text;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"an empty line in the middle becomes one space",
       "lamp",
       {"A lamp", "", "lit"},
       "lamp\r\n A lamp\r\n \r\n lit\r\n\r\n",
       {" A lamp", " ", " lit", ""}},
      {"empty lines after the last text line are left out",
       "lamp",
       {"lit", "", ""},
       "lamp\r\n lit\r\n\r\n",
       {" lit", ""}},
      {"no text at all", "lamp", {"", ""}, "lamp\r\n\r\n", {""}},
      {"CP437 letters become UTF-8",
       "caf\x82",
       {"cr\x8Ame"},
       "caf\xC3\xA9\r\n cr\xC3\xA8me\r\n\r\n",
       {" cr\x8Ame", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = EntrySourceText(c.word, c.typed);
    EXPECT_EQ(text, c.text);
    TempDir dir;
    dir.Write("book.HYS", text);
    ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
    EXPECT_EQ(EntriesOf(dir / "book.HYP"), (std::vector<StoredEntry>{{c.word, c.stored}}));
  }
}

// ---- Regenerating the source ----

TEST(HypertextSource, RegeneratedSourceCompilesToTheSameBytes) {
  // This directory is made the current one, so the bare names "book.HYS" and "book.HYP" below
  // refer to files in it. The names given to the compile and to the regeneration carry no
  // directory here.
  TempDir dir(true);
  // The entries cover what a regeneration could lose: an empty line in the middle, a line of one
  // space, letters outside ASCII, command lines, the longest text line, and a word that comes
  // twice in different case. The repeated word must remain two entries in their old order.
  const std::string source = Source({
      "lamp",
      " A brass lamp,",
      " well polished.",
      "",
      "Door",
      " An oak door.",
      "",
      " It is locked.",
      "",
      "gate",
      " A gate.",
      " ",
      " Rusty.",
      "",
      "caf\x82",
      " Cr\x8Ame br\x96l\x82"
      "e \xC9\xCD\xBB",
      "",
      "run",
      " #D2",
      " #Zviewsnap.exe,title.snp",
      "",
      "brass lamp",
      TextLine(70),
      "",
      "LAMP",
      " The second lamp.",
      "",
  });
  dir.Write("book.HYS", source);
  ASSERT_TRUE(CompileHypertext("book.HYS", 14, 4).ok());
  const std::string compiled = ReadAll("book.HYP");
  // With the first source gone, the one read below can have come from nothing but the compiled
  // file.
  std::filesystem::remove("book.HYS");

  ASSERT_TRUE(RegenerateHypertextSource("book.HYP").ok());
  EXPECT_EQ(ReadAll("book.HYS"), source);
  // The colours are stored in the header and are not part of the source, so the same two have to
  // be given again for the bytes to agree.
  ASSERT_TRUE(CompileHypertext("book.HYS", 14, 4).ok());
  EXPECT_EQ(ReadAll("book.HYP"), compiled);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"book.HYP", "book.HYS"}));
}

// Every code 00h-FFh in an entry's text goes through compile, regeneration and compile again:
// each comes back as itself but the packed line end's own code, which becomes "?", and the
// regenerated source holds no control byte but its line ends.
TEST(HypertextSource, EveryCodeSurvivesCompileAndRegeneration) {
  TempDir dir(true);
  std::vector<std::string> lines = {"codes"};
  std::vector<std::string> stored;
  // Four lines of 64 codes cover 00h to FFh once each, and with its leading space a line has 65
  // characters, below the limit. The codes include those that could be taken for the end of a line
  // or of the file, 0Ah, 0Dh and 1Ah.
  for (int line = 0; line < 4; ++line) {
    std::string codes;
    for (int i = line * 64; i < line * 64 + 64; ++i) codes += static_cast<char>(i);
    lines.push_back(" " + codes);
    // EAh is the packed form of a line end, so it cannot also be stored as a character. The
    // compile puts "?" in its place and says so in its note, while still succeeding.
    for (char& c : codes) c = c == '\xEA' ? '?' : c;
    stored.push_back(" " + codes);
  }
  lines.push_back("");
  stored.push_back("");
  // A second entry follows so that a code taken for the end of the file or of a line would show:
  // this entry would be missing or the one before it split.
  lines.insert(lines.end(), {"after", " the next entry", ""});
  dir.Write("book.HYS", Source(lines));
  const Result made = CompileHypertext("book.HYS", 14, 4);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.note, "1 character has no screen form (first in hypertext entry codes).");
  const std::vector<StoredEntry> want = {{"codes", stored}, {"after", {" the next entry", ""}}};
  EXPECT_EQ(EntriesOf("book.HYP"), want);
  const std::string compiled = ReadAll("book.HYP");

  ASSERT_TRUE(RegenerateHypertextSource("book.HYP").ok());
  const std::string regenerated = ReadAll("book.HYS");
  // The regenerated source is expected to match the stored lines, not the first source: it has "?"
  // where that one had EAh. Compiling it again therefore needs no further replacement and gives
  // the same bytes.
  std::vector<std::string> stored_source = {"codes"};
  stored_source.insert(stored_source.end(), stored.begin(), stored.end());
  stored_source.insert(stored_source.end(), {"after", " the next entry", ""});
  EXPECT_EQ(regenerated, Source(stored_source));
  for (size_t i = 0; i < regenerated.size(); ++i) {
    const auto b = static_cast<unsigned char>(regenerated[i]);
    // A CR directly followed by LF is a line end and is stepped over as a pair. One that stands
    // alone falls through to the check below, as the glyph of 0Dh must be written as UTF-8 and not
    // as the raw byte. The byte 00h is let through by that check.
    if (b == '\r' && i + 1 < regenerated.size() && regenerated[i + 1] == '\n') {
      ++i;
      continue;
    }
    EXPECT_FALSE((b < 0x20 && b != 0) || b == 0x7F) << "byte " << int(b) << " at " << i;
  }
  ASSERT_TRUE(CompileHypertext("book.HYS", 14, 4).ok());
  EXPECT_EQ(ReadAll("book.HYP"), compiled);
}

// Entries as the utility adds them (typed CP437 lines), holding the glyphs of the control codes
// and Omega: no entry is lost or split however often the source is regenerated and added to.
TEST(HypertextSource, GlyphsOfControlCodesAndOmegaStayInTheirEntries) {
  TempDir dir(true);
  dir.Write("book.HYS", EntrySourceText("arrow", {"go \x1A on", "sing \x0D and \x0A more"}) +
                            EntrySourceText("ohm", {"5 \xEA here"}) +
                            EntrySourceText("last", {"still here"}));
  const Result made = CompileHypertext("book.HYS", 14, 4);
  ASSERT_TRUE(made.ok());
  EXPECT_EQ(made.note, "1 character has no screen form (first in hypertext entry ohm).");
  const std::vector<StoredEntry> want = {{"arrow", {" go \x1A on", " sing \x0D and \x0A more", ""}},
                                         {"ohm", {" 5 ? here", ""}},
                                         {"last", {" still here", ""}}};
  EXPECT_EQ(EntriesOf("book.HYP"), want);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("regeneration and Add " + std::to_string(round));
    ASSERT_TRUE(RegenerateHypertextSource("book.HYP").ok());
    const std::string word = "added" + std::to_string(round);
    // The new entry is appended to the regenerated file as it stands. That works because the
    // regenerated text finishes its last entry and line; otherwise the new button word would run
    // on from the text before it.
    std::ofstream(dir / "book.HYS", std::ios::app) << EntrySourceText(word, {"more"});
    ASSERT_TRUE(CompileHypertext("book.HYS", 14, 4).ok());
    std::vector<StoredEntry> now = want;
    for (int r = 1; r <= round; ++r) now.push_back({"added" + std::to_string(r), {" more", ""}});
    EXPECT_EQ(EntriesOf("book.HYP"), now);
  }
}

// An entry whose text fills all 19 stored lines (a hand-written source without the empty line
// that would end it) has no room for that line in a regenerated source either.
TEST(HypertextSource, EntryOfNineteenLinesCompilesAfterEveryRegeneration) {
  struct Case {
    const char* what;
    std::vector<std::string> source;
  };
  // Each first entry has exactly 19 stored lines, for instance 9 + 1 + 9 in the case with a blank
  // line among them. In the first three the 19th is text, so an added closing line would make 20,
  // which the compile refuses; in the last the empty line is itself the 19th.
  const Case cases[] = {
      {"the last entry, 19 text lines", Join({{"lamp"}, Repeat(19, " a")})},
      {"19 text lines before another entry",
       Join({{"lamp"}, Repeat(19, " a"), {"door", " b", ""}})},
      {"a blank line among the 19",
       Join({{"lamp"}, Repeat(9, " a"), {""}, Repeat(9, " b"), {"door", " b", ""}})},
      {"18 text lines and the ending empty line",
       Join({{"lamp"}, Repeat(18, " a"), {"", "door", " b", ""}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("book.HYS", Source(c.source));
    ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 14, 4).ok());
    const std::vector<StoredEntry> entries = EntriesOf(dir / "book.HYP");
    // The records are kept beside the entries because comparing entries covers word and text
    // alone. The line count and width are compared with these after each round.
    const std::vector<HypertextRecord> records = MustLoad(dir / "book.HYP").records;
    std::string first_source;
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("regeneration " + std::to_string(round));
      ASSERT_TRUE(RegenerateHypertextSource(dir / "book.HYP").ok());
      // The first regenerated source is the yardstick, not the hand-written one. From then on each
      // regeneration must give the same bytes, so repeating the cycle neither adds nor drops
      // lines.
      if (round == 1) first_source = ReadAll(dir / "book.HYS");
      EXPECT_EQ(ReadAll(dir / "book.HYS"), first_source);
      const Result compiled = CompileHypertext(dir / "book.HYS", 14, 4);
      ASSERT_TRUE(compiled.ok()) << compiled.error;
      EXPECT_EQ(EntriesOf(dir / "book.HYP"), entries);
      EXPECT_EQ(MustLoad(dir / "book.HYP").records.size(), records.size());
      for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(MustLoad(dir / "book.HYP").records[i].lines, records[i].lines);
        EXPECT_EQ(MustLoad(dir / "book.HYP").records[i].width, records[i].width);
      }
    }
  }
}

// ---- Deleting an entry ----

// The file a delete makes, worked out from the old file's bytes: the header with one entry
// fewer and the new index offset, the packed data without entry k's, the records without k's,
// those after it moved down by the length of k's data.
std::string DeletedByHand(const std::string& old, int k) {
  // The count is the 16-bit value at byte 4 of the header and the index offset the 32-bit value at
  // byte 21, both low byte first.
  const int count = book::GetU16(old, 4);
  const uint32_t index = book::GetU32(old, 21);
  // Entries are numbered from 1, so record i starts i - 1 records into the index. In a record the
  // data offset stands at byte 31, after the length byte and the 30 bytes of the word.
  const auto record = [&](int i) { return old.substr(index + (i - 1) * kRecordSize, kRecordSize); };
  const auto offset = [&](int i) { return book::GetU32(record(i), 31); };
  // Entry k's data ends where the next entry's begins, or at the index for the last one. This
  // holds for files whose parts lie back to back, as the compile writes them. With data at 27, 40
  // and 60 and the index at 75, k = 2 gives 40 to 60: entry 3 moves to 40 and the index to 55.
  const uint32_t begin = offset(k), end = k < count ? offset(k + 1) : index;
  const std::string data =
      old.substr(kHeaderSize, begin - kHeaderSize) + old.substr(end, index - end);
  std::string out = old.substr(0, kHeaderSize) + data;
  book::StoreU16(reinterpret_cast<uint8_t*>(out.data() + 4), static_cast<uint16_t>(count - 1));
  book::StoreU32(reinterpret_cast<uint8_t*>(out.data() + 21),
                 static_cast<uint32_t>(kHeaderSize + data.size()));
  for (int i = 1; i <= count; ++i) {
    if (i == k) continue;
    std::string r = record(i);
    // Entries before k keep their offsets, since nothing in front of them was removed; those after
    // it move down by the length of the removed data.
    if (i > k) book::StoreU32(reinterpret_cast<uint8_t*>(r.data() + 31), offset(i) - (end - begin));
    out += r;
  }
  return out;
}

// Three different kinds of entry: plain text, text with a line of one space in the middle, and a
// command line. Three is also the fewest that lets a delete be tried on the first, a middle and
// the last entry.
const std::vector<std::string> kThreeEntries = {
    "lamp", " A brass lamp.",        "", "door", " An oak door,", " ", " locked.", "",
    "key",  " #Zmedley.exe,key.pcx", "",
};

TEST(HypertextDelete, RemovesOneEntryAndKeepsTheOthersPacked) {
  for (int k : {1, 2, 3}) {
    SCOPED_TRACE("entry " + std::to_string(k) + " of 3");
    TempDir dir;
    dir.Write("book.HYS", Source(kThreeEntries));
    ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 15, 2).ok());
    const std::string old = ReadAll(dir / "book.HYP");
    std::vector<StoredEntry> kept = EntriesOf(dir / "book.HYP");
    kept.erase(kept.begin() + (k - 1));

    ASSERT_TRUE(DeleteHypertextEntry(dir / "book.HYP", k).ok());
    // The exact bytes are compared with a result worked out without the code under test. The
    // checks after it name the part that went wrong: the count, the colours that a delete must
    // carry over, or the text of the remaining entries.
    EXPECT_EQ(ReadAll(dir / "book.HYP"), DeletedByHand(old, k));
    HypertextIndex index = MustLoad(dir / "book.HYP");
    EXPECT_EQ(index.header.count, 2);
    EXPECT_EQ(index.header.text_fg, 15);
    EXPECT_EQ(index.header.text_bg, 2);
    EXPECT_EQ(EntriesOf(dir / "book.HYP"), kept);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"book.HYP", "book.HYS"}));
  }
}

// A file made elsewhere may hold bytes no entry owns, between the header and the first entry or
// between two entries; the index check accepts them. A delete leaves a file that loads, with
// the other entries as they were.
TEST(HypertextDelete, FileWithGapsBetweenItsPartsStaysWhole) {
  // The compiled bytes are made in a directory of their own, so that each delete below starts with
  // the compiled file alone and the final list of names needs no source in it.
  TempDir source_dir;
  source_dir.Write("book.HYS", Source(kThreeEntries));
  ASSERT_TRUE(CompileHypertext(source_dir / "book.HYS", 15, 2).ok());
  const std::string packed = ReadAll(source_dir / "book.HYP");
  const std::vector<StoredEntry> entries = EntriesOf(source_dir / "book.HYP");
  // Puts `length` filler bytes before the data of entry `before` and moves every offset after them.
  const auto with_gap = [&](const std::string& file, int before, size_t length) {
    const uint32_t index = book::GetU32(file, 21);
    // Gives the place of an offset field in the file without the gap. The index lies behind the
    // gap, so the same field in the new file is `length` bytes further on.
    const auto offset_at = [&](int i) { return index + (i - 1) * kRecordSize + 31; };
    const uint32_t at = book::GetU32(file, offset_at(before));
    std::string out = file.substr(0, at) + std::string(length, '\x5A') + file.substr(at);
    book::StoreU32(reinterpret_cast<uint8_t*>(out.data() + 21),
                   static_cast<uint32_t>(index + length));
    for (int i = 1; i <= book::GetU16(file, 4); ++i) {
      uint8_t* offset = reinterpret_cast<uint8_t*>(out.data() + offset_at(i) + length);
      const uint32_t old = book::GetU32(file, offset_at(i));
      // An offset equal to `at` belongs to the entry that the filler was put in front of, so it
      // moves as well; smaller ones stay. Offsets are read from the given file, which lets two
      // calls be nested: the second sees the offsets that the first has moved.
      if (old >= at) book::StoreU32(offset, static_cast<uint32_t>(old + length));
    }
    return out;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"3 bytes after the header", with_gap(packed, 1, 3)},
      {"5 bytes between the first two entries", with_gap(packed, 2, 5)},
      {"gaps after the header and before the last entry", with_gap(with_gap(packed, 1, 3), 3, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k : {1, 2, 3}) {
      SCOPED_TRACE("entry " + std::to_string(k) + " of 3");
      TempDir dir;
      dir.Write("book.HYP", c.bytes);
      // Loading the file with its gaps must give the same entries before the delete. Without this
      // check a fault in the helper could pass for one in the delete.
      ASSERT_EQ(EntriesOf(dir / "book.HYP"), entries);
      std::vector<StoredEntry> kept = entries;
      kept.erase(kept.begin() + (k - 1));

      ASSERT_TRUE(DeleteHypertextEntry(dir / "book.HYP", k).ok());
      const IndexResult loaded = LoadHypertextIndex(dir / "book.HYP");
      ASSERT_TRUE(loaded.ok()) << loaded.error;
      // Whichever entry goes, the first one left has to start right after the header, so a gap at
      // that place is not carried over.
      EXPECT_EQ(loaded.index.records[0].data_offset, static_cast<int32_t>(kHeaderSize));
      EXPECT_EQ(EntriesOf(dir / "book.HYP"), kept);
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.HYP"});
    }
  }
}

// A compiled file with a count of 0 is refused on loading, so a delete cannot leave an empty one
// behind; the file itself goes and the source stays.
TEST(HypertextDelete, DeletingTheOnlyEntryDeletesTheFile) {
  TempDir dir;
  dir.Write("book.HYS", Source({"lamp", " A lamp.", ""}));
  ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
  ASSERT_TRUE(DeleteHypertextEntry(dir / "book.HYP", 1).ok());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.HYS"});
}

TEST(HypertextDelete, EntryNumberOutsideTheFileIsRefused) {
  TempDir dir;
  dir.Write("book.HYS", Source(kThreeEntries));
  ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
  const std::string old = ReadAll(dir / "book.HYP");
  // These are the nearest numbers on either side of the valid 1 to 3. Both must be refused with a
  // message and without rewriting the file.
  for (int k : {0, 4}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(DeleteHypertextEntry(dir / "book.HYP", k).error,
              dir / "book.HYP" + " has no entry " + std::to_string(k) + ".");
    EXPECT_EQ(ReadAll(dir / "book.HYP"), old);
  }
}

// Lowers a resource limit of this process while it lives; a file grown past the size limit
// fails its write (its signal is ignored meanwhile) instead of ending the process.
class LoweredLimit {
 public:
  // The old limit is read first so that it can be put back. Only the soft limit is lowered: the
  // hard one stays, which lets an ordinary process raise the soft limit again. SIGXFSZ would by
  // default end the process at the write that passes the size limit; ignored, it leaves that write
  // to return an error.
  LoweredLimit(int resource, rlim_t soft) : resource_(resource) {
    getrlimit(resource_, &saved_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    setrlimit(resource_, &lowered);
  }
  // This also runs when an exception leaves the block, before the handler's body, so the checks
  // that read the files afterwards work under the normal limits.
  ~LoweredLimit() {
    setrlimit(resource_, &saved_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  int resource_;
  rlimit saved_{};
  sighandler_t old_handler_;
};

// The lowest file descriptor free now: the one the next file opened gets.
rlim_t NextDescriptor() {
  // dup returns the lowest free number, and closing it at once makes that number free again. The
  // answer holds as long as nothing else in the process opens a file in between.
  const int fd = ::dup(2);
  ::close(fd);
  return static_cast<rlim_t>(fd);
}

TEST(HypertextReplace, FailureOnTheWayLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    int resource;
    // A function and not a number, because the free descriptor has to be looked up just before the
    // limit is set. Between the building of the table and the running of a case, other files are
    // opened and closed.
    std::function<rlim_t()> limit;
    std::function<void(const std::string& dir)> act;
    int code;
  };
  const auto delete_second = [](const std::string& dir) {
    DeleteHypertextEntry(dir + "/book.HYP", 2);
  };
  const auto compile = [](const std::string& dir) { CompileHypertext(dir + "/book.HYS", 1, 2); };
  // With N the next free descriptor, a limit of N + 1 allows numbers up to N: one file opens, the
  // second fails. The size limit of 28 bytes lets the 27 header bytes and one more through, so
  // those cases fail with the new file already begun.
  const Case cases[] = {
      // Only the old file can be open: the new file cannot be made beside it.
      {"a delete that cannot create its new file", RLIMIT_NOFILE,
       [] { return NextDescriptor() + 1; }, delete_second, 4},
      // The header goes out, the copy of the packed data stops part way.
      {"a delete whose disk fills while it copies", RLIMIT_FSIZE,
       [] { return rlim_t{kHeaderSize + 1}; }, delete_second, 101},
      {"a compile whose disk fills while it writes", RLIMIT_FSIZE,
       [] { return rlim_t{kHeaderSize + 1}; }, compile, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("book.HYS", Source(kThreeEntries));
    ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
    const std::string old = ReadAll(dir / "book.HYP");
    // The source is changed after the first compile, so a compile that went through would give
    // other bytes. Otherwise an unchanged compiled file would prove nothing in the compile case.
    dir.Write("book.HYS", Source({"lamp", " Another lamp.", ""}));
    int code = 0;
    try {
      LoweredLimit limit(c.resource, c.limit());
      c.act(dir.path());
    } catch (const RunError& error) {
      code = error.code;
    }
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ReadAll(dir / "book.HYP"), old);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"book.HYP", "book.HYS"}))
        << "a temporary file was left";
  }
}

TEST(HypertextReplace, CopyFileRangeCopiesInPiecesAndStopsAtAShortSource) {
  TempDir dir;
  std::string bytes;
  // Neighbouring bytes differ by 7, so a copy that starts a byte early or late, or repeats or
  // drops one at the border of two pieces, does not match.
  for (int i = 0; i < 70000; ++i) bytes.push_back(static_cast<char>(i * 7));
  dir.Write("from", bytes);
  struct Case {
    const char* what;
    uint64_t offset, count;
    std::string copied;
    int code;  // 0: no error
  };
  // The last case asks for 30001 bytes from offset 40000 of 70000, one more than there are. The
  // 30000 that exist must still have been written when the error is raised.
  const Case cases[] = {
      {"more than two pieces", 5, 69990, bytes.substr(5, 69990), 0},
      {"nothing", 100, 0, "", 0},
      {"past the end of the source", 40000, 30001, bytes.substr(40000, 30000), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File from(dir / "from", File::Mode::kRead);
    File to(dir / "to", File::Mode::kCreate);
    int code = 0;
    try {
      CopyFileRange(from, to, c.offset, c.count);
    } catch (const RunError& error) {
      code = error.code;
    }
    // The target is closed before it is read back, so that the bytes compared are those that
    // reached the file, after a failed copy too.
    to.Close();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ReadAll(dir / "to"), c.copied);
  }
}

// ---- Reading a compiled file ----

TEST(HypertextIndex, DamagedFileIsRefusedAndLeftUntouched) {
  TempDir dir;
  dir.Write("good.HYS", Source({"lamp", " A lamp.", "", "door", " A door.", ""}));
  ASSERT_TRUE(CompileHypertext(dir / "good.HYS", 0, 3).ok());
  const std::string good = ReadAll(dir / "good.HYP");
  const uint32_t index = book::GetU32(good, 21);
  const uint32_t second = index + kRecordSize;
  // Each damage is made on a fresh copy of the good file and changes one place, so every case has
  // a single reason to be refused. The helpers below it write numbers low byte first, as the file
  // stores them.
  const auto with = [&](size_t at, std::initializer_list<uint8_t> bytes) {
    std::string changed = good;
    size_t i = at;
    for (uint8_t b : bytes) changed[i++] = static_cast<char>(b);
    return changed;
  };
  const auto u16 = [&](size_t at, uint16_t v) { return with(at, {uint8_t(v), uint8_t(v >> 8)}); };
  const auto u32 = [&](size_t at, uint32_t v) {
    return with(at, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Within a record the word's length is at byte 0, the data offset at 31, the data length at 35
  // and the line count at 37. The limits are each passed by one: 1501 entries, 2001 data bytes, 31
  // letters, 20 lines. A count of FFFFh reads as -1, and data reaching one byte into the index is
  // already too long.
  const Case cases[] = {
      {"cut at 3 bytes", good.substr(0, 3)},
      {"cut at 26 bytes", good.substr(0, 26)},
      {"cut at 27 bytes", good.substr(0, 27)},
      {"cut inside the index", good.substr(0, good.size() - 1)},
      {"a wrong signature", with(3, {'Q'})},
      {"a count of 0", u16(4, 0)},
      {"a count of 1501", u16(4, 1501)},
      {"a negative count", u16(4, 0xFFFF)},
      {"a count of more records than the file holds", u16(4, 3)},
      {"an index offset past the end", u32(21, static_cast<uint32_t>(good.size()))},
      {"an index offset inside the header", u32(21, 10)},
      {"a negative index offset", u32(21, 0xFFFFFFF0)},
      {"a record whose data runs past the end",
       u32(index + 31, static_cast<uint32_t>(good.size() - 1))},
      {"a record whose data runs into the index",
       u16(second + 35, static_cast<uint16_t>(index - book::GetU32(good, second + 31) + 1))},
      {"a record whose data lies in the header", u32(index + 31, 3)},
      {"records whose data overlap", u32(second + 31, kHeaderSize)},
      {"a data length over 2000", u16(index + 35, 2001)},
      {"a word length of 0", with(index, {0})},
      {"a word length of 31", with(index, {31})},
      {"more than 19 lines", with(second + 37, {20})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir damaged_dir;
    const std::string name = damaged_dir / "damaged.HYP";
    damaged_dir.Write("damaged.HYP", c.bytes);
    // All three ways into the file must give the same message, and neither the regeneration nor
    // the delete may have written anything: the damaged bytes stay and no source appears next to
    // them.
    EXPECT_EQ(LoadHypertextIndex(name).error, name + kNotHypertext);
    EXPECT_EQ(RegenerateHypertextSource(name).error, name + kNotHypertext);
    EXPECT_EQ(DeleteHypertextEntry(name, 1).error, name + kNotHypertext);
    EXPECT_EQ(ReadAll(name), c.bytes);
    EXPECT_EQ(damaged_dir.Names(), std::vector<std::string>{"damaged.HYP"});
  }
}

TEST(HypertextIndex, BlockInsideABookIsReadFromItsBase) {
  TempDir dir;
  dir.Write("book.HYS", Source(kThreeEntries));
  ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
  const std::string block = ReadAll(dir / "book.HYP");
  const HypertextIndex alone = MustLoad(dir / "book.HYP");
  const std::vector<StoredEntry> entries = EntriesOf(dir / "book.HYP");
  // A reader and chapters before the block, a font and a trailer after it.
  const std::string before(5000, 'R'), after = std::string(4096, 'F') +
                                               "\x9C"
                                               "sum!";
  dir.Write("book.EXE", before + block + after);
  // Offsets in the header and records count from the start of the block, not of the book, so the
  // reader has to add this base to each. That is why the index read here must equal the one of the
  // separate file.
  const uint64_t base = before.size();
  struct Case {
    const char* what;
    uint64_t base, size;
    bool sound;
  };
  // The size is an upper bound for the block, so it may take in the font after it or even reach
  // past the end of the file. One byte too few cuts the last record. A base one byte early shifts
  // the signature, although its size still reaches the block's end.
  const Case cases[] = {
      {"the rest of the book before its trailer", base, block.size() + 4096, true},
      {"exactly the block", base, block.size(), true},
      {"more room than the file holds", base, 1 << 20, true},
      {"one byte less than the block", base, block.size() - 1, false},
      {"a base one byte early", base - 1, block.size() + 1, false},
      {"a base past the end of the file", before.size() + block.size() + after.size() + 10,
       block.size(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    File book(dir / "book.EXE", File::Mode::kRead);
    IndexResult read = ReadHypertextIndex(book, c.base, c.size, "book");
    if (!c.sound) {
      EXPECT_EQ(read.error, "book" + kNotHypertext);
      continue;
    }
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.index.header, alone.header);
    EXPECT_EQ(read.index.records, alone.records);
    for (size_t k = 1; k <= entries.size(); ++k) {
      EXPECT_EQ(LoadHypertextEntry(book, c.base, read.index, static_cast<int>(k)),
                entries[k - 1].lines);
    }
  }
}

// Field values are chosen with differing bytes, so a wrong byte order or two swapped fields would
// show: 1500 is 05DCh and is written DC 05, 1999 is 07CFh and is written CF 07. The ten-letter
// word leaves 20 of its 30 bytes to be zero. Parsing the bytes again must give equal structures.
TEST(HypertextIndex, HeaderAndRecordSurviveTheirBytes) {
  HypertextHeader header;
  header.count = 1500;
  for (size_t i = 0; i < header.table.size(); ++i) header.table[i] = static_cast<uint8_t>(0xE0 + i);
  header.index_offset = 0x01020304;
  header.text_fg = 15;
  header.text_bg = 7;
  const std::string header_bytes = SerialiseHeader(header);
  ASSERT_EQ(header_bytes.size(), kHeaderSize);
  EXPECT_EQ(header_bytes.substr(0, 6), Hex("03 48 04 50 DC 05"));
  EXPECT_EQ(header_bytes.substr(21), Hex("04 03 02 01 0F 07"));
  EXPECT_EQ(ParseHeader(header_bytes), header);

  const HypertextRecord record{"Brass lamp", 0x00112233, 1999, 19, 72};
  const std::string record_bytes = SerialiseRecord(record);
  ASSERT_EQ(record_bytes.size(), kRecordSize);
  EXPECT_EQ(record_bytes.substr(0, 11),
            "\x0A"
            "Brass lamp");
  EXPECT_EQ(record_bytes.substr(11, 20), std::string(20, '\0'));
  EXPECT_EQ(record_bytes.substr(31), Hex("33 22 11 00 CF 07 13 48"));
  EXPECT_EQ(ParseRecord(record_bytes), record);
}

TEST(HypertextNames, ExtensionReplacedByTheFilesOwn) {
  struct Case {
    const char* name;
    const char* compiled;
    const char* source;
  };
  // An extension in either case is replaced by the upper-case one, and a name without one gets it
  // added. The dot in "/my.books/lamp" belongs to a directory, so nothing is cut there.
  const Case cases[] = {
      {"/books/lamp.hys", "/books/lamp.HYP", "/books/lamp.HYS"},
      {"C:\\BOOKS\\LAMP.HYP", "C:\\BOOKS\\LAMP.HYP", "C:\\BOOKS\\LAMP.HYS"},
      {"lamp", "lamp.HYP", "lamp.HYS"},
      {"/my.books/lamp", "/my.books/lamp.HYP", "/my.books/lamp.HYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CompiledNameOf(c.name), c.compiled);
    EXPECT_EQ(SourceNameOf(c.name), c.source);
  }
}

// ---- Looking up and showing an entry ----

TEST(HypertextLookup, LastRecordWithTheWordWins) {
  TempDir dir;
  dir.Write("book.HYS", Source({"Lamp", " 1", "", "door", " 2", "", "LAMP", " 3", "", "brass lamp",
                                " 4", "", "caf\x82", " 5", ""}));
  ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 0, 3).ok());
  const HypertextIndex index = MustLoad(dir / "book.HYP");
  struct Case {
    const char* word;
    int entry;
  };
  // Entries 1 and 3 are both "lamp" without regard to case, and the later one is found. Spaces
  // count, inside the word and at its ends. Case is ignored for ASCII letters: "CAF\x82" is found,
  // but the capital \x90 does not match \x82. No match, or an empty word, gives 0.
  const Case cases[] = {
      {"lamp", 3},      {"LaMp", 3},    {"DOOR", 2},  {"Brass Lamp", 4},
      {"brasslamp", 0}, {"lamp ", 0},   {" lamp", 0}, {"caf\x82", 5},
      {"CAF\x82", 5},   {"caf\x90", 0}, {"lam", 0},   {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(FindButton(index, c.word), c.entry);
  }
}

TEST(HypertextShow, CommandEntryAndLastTextLine) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    int n;
    bool command;
    int last;
  };
  // Both functions look at no more than the first n lines, and at no more than there are. A
  // command is a line whose "#" comes right after the leading space, so a bare "#" is none. The
  // last text line is the last one that is not exactly one space; an empty line counts as text
  // here.
  const Case cases[] = {
      {"a text entry", {" A lamp.", ""}, 1, false, 1},
      {"a command line", {" #Zmedley.exe", ""}, 1, true, 1},
      {"a command line after a text line", {" Wait:", " #D2", ""}, 2, true, 2},
      {"a command line past n does not count", {" Wait:", " #D2", ""}, 1, false, 1},
      {"a hash as the first typed character only", {" a#", "#", ""}, 2, false, 2},
      {"trailing lines of one space are not text", {" a", " ", " "}, 3, false, 1},
      {"an empty line is not one space", {" a", "", " b"}, 3, false, 3},
      {"no text at all", {" ", " "}, 2, false, 0},
      {"n beyond the lines there are", {" #D1"}, 5, true, 1},
      {"n of 0", {" #D1"}, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsCommandEntry(c.lines, c.n), c.command);
    EXPECT_EQ(LastTextLine(c.lines, c.n), c.last);
  }
}

TEST(HypertextShow, TextBoxStandsCentred) {
  struct Case {
    int width, last_line;
    TextBox box;
  };
  // Unless the screen's edge holds it in, a box is width + 4 columns wide and last_line + 2 rows
  // high. Width 21 gives columns 28 to 52, which is 25, and two lines give rows 11 to 14, which is
  // 4. Width 78 would need 82 columns and is held to 1 to 80.
  const Case cases[] = {
      {4, 1, {37, 11, 44, 13}},   // one line of two characters
      {21, 2, {28, 11, 52, 14}},  // two lines, width 21
      {72, 19, {3, 2, 78, 22}},   // the largest entry the compile stores
      {78, 1, {1, 11, 80, 13}},   // wider than the screen allows: held inside it
      {0, 0, {39, 12, 42, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " wide, " + std::to_string(c.last_line) + " lines");
    const TextBox box = TextBoxOf(c.width, c.last_line);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
  }
}

TEST(HypertextSource, AnEntryOfNineteenTextLinesCompilesAgainAfterEveryRegeneration) {
  TempDir dir(true);
  std::vector<std::string> lines = {"lamp"};
  // The lines are numbered, so one that is lost, repeated or moved changes the bytes. The next
  // button word follows the 19th line directly, with no room for a closing empty line.
  for (int i = 1; i <= kMaxStoredLines; ++i) lines.push_back(" line " + std::to_string(i));
  lines.push_back("door");
  lines.push_back(" An oak door.");
  lines.push_back("");
  dir.Write("book.HYS", Source(lines));
  ASSERT_TRUE(CompileHypertext("book.HYS", 14, 4).ok());
  const std::string compiled = ReadAll("book.HYP");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(RegenerateHypertextSource("book.HYP").ok());
    const Result again = CompileHypertext("book.HYS", 14, 4);
    ASSERT_TRUE(again.ok()) << again.error;
    // The whole file is compared here, so offsets, packed data and table must all stay the same
    // from round to round, besides the entries' text.
    EXPECT_EQ(ReadAll("book.HYP"), compiled);
  }
}

TEST(HypertextDelete, AFileWithBytesBeforeItsFirstEntryLosesThemAndKeepsItsEntries) {
  // As another program may write it: three bytes between the header and the first entry, every
  // offset moved on by them.
  for (int k : {1, 2, 3}) {
    SCOPED_TRACE("entry " + std::to_string(k) + " of 3");
    TempDir dir;
    dir.Write("book.HYS", Source(kThreeEntries));
    ASSERT_TRUE(CompileHypertext(dir / "book.HYS", 15, 2).ok());
    const std::string packed = ReadAll(dir / "book.HYP");
    std::string gapped = packed.substr(0, kHeaderSize) + "gap" + packed.substr(kHeaderSize);
    // Adds 3 to a 32-bit offset in place. The replacement has the same four bytes of length, so
    // nothing behind it shifts.
    const auto move_on = [&gapped](size_t at) {
      uint8_t moved[4];
      book::StoreU32(moved, book::GetU32(gapped, at) + 3);
      gapped.replace(at, 4, reinterpret_cast<const char*>(moved), 4);
    };
    const uint32_t index = book::GetU32(packed, 21);
    move_on(21);
    // The index offset was read from the file without the gap, so the records now start 3 bytes
    // further on; 31 is the place of the data offset in each record.
    for (size_t i = 0; i < 3; ++i) move_on(index + 3 + i * kRecordSize + 31);
    dir.Write("book.HYP", gapped);
    std::vector<StoredEntry> kept = EntriesOf(dir / "book.HYP");
    kept.erase(kept.begin() + (k - 1));

    ASSERT_TRUE(DeleteHypertextEntry(dir / "book.HYP", k).ok());
    // The expected bytes are worked out from the file without the gap, because the helper takes
    // the entries to lie back to back. Agreement means that the delete dropped the three bytes and
    // moved every offset to suit.
    EXPECT_EQ(ReadAll(dir / "book.HYP"), DeletedByHand(packed, k))
        << "the same file as without the gap";
    EXPECT_EQ(EntriesOf(dir / "book.HYP"), kept);
  }
}

}  // namespace
}  // namespace tw::hypertext
