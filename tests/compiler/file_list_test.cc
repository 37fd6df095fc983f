/*
 * Checks chapter lists and the settings files kept beside them, from a single line of switches up
 * to a whole sample book. The line tests call the parser directly. The whole-list tests pass in
 * text and a finder function, so they need no chapter files, while the file tests write real files
 * into a temporary directory because the result depends on what is on disk. Lists and settings are
 * also written, read back and compared. The last test takes the example list and settings through
 * the checks into a compiled book, then reads the index and hypertext out of it again.
 */
#include "compiler/file_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "book/text_file.h"
#include "compiler/book_writer.h"
#include "compiler/list_settings.h"
#include "compiler/source_checks.h"
#include "hypertext/hypertext_file.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace tw::compiler {
namespace {

using testing::TempDir;

// The seven colour numbers of a chapter, in the order a list line gives them. Missing initialisers
// become zero, so {{0}} in a table row means seven zeros.
struct Colors {
  int v[7];
};

// Must keep the order of the numbers on a line, or each value would be compared with the wrong
// colour. The written line further down shows that order: text_foreground 2 comes first and
// info_bar_background 3 last.
Colors ColorsOf(const book::ChapterEntry& e) {
  return {{e.text_foreground, e.text_background, e.text_bold_color, e.hyper_text_foreground,
           e.hyper_text_background, e.info_bar_foreground, e.info_bar_background}};
}

// Ends each line with CR LF, the last one included, so a case that needs an unterminated last line
// appends it to the result. No lines give an empty string.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

// Every named file exists except "missing.txt".
std::string FindAllButMissing(const std::string& name) {
  // An empty result means not found. The found/ prefix marks what went through this function, so a
  // test can tell that the list keeps the path the finder returned and not the name written on the
  // line.
  return name == "missing.txt" || name == "MISSING.TXT" ? "" : "found/" + name;
}

// Colours left out keep the defaults 14 1 15 0 7 0 7, so a lone 2 changes just the first. A space
// with nothing after it still counts as a number and reads as 0, while a run of spaces between two
// numbers is one separator. Text that is no number reads as 0, and values wrap to a byte: 300 -
// 256 = 44, and -1 becomes 255. The letters of the third and fourth switches are not compared, so
// ^XY ^QN means the same as ^PY ^BN, but ^M and ^F must be capitals.
TEST(FileListLine, SwitchesAndColours) {
  struct Case {
    const char* line;
    const char* menu;
    const char* file;
    int print, bookmark;
    Colors colors;
    const char* error;
  } cases[] = {
      {"^MIntro ^Fa.txt ^PY ^BN 2 3 4 5 6 7 1",
       "Intro",
       "a.txt",
       1,
       0,
       {{2, 3, 4, 5, 6, 7, 1}},
       ""},
      {"^MIntro ^Fa.txt ^PY ^BN", "Intro", "a.txt", 1, 0, {{14, 1, 15, 0, 7, 0, 7}}, ""},
      {"^MIntro ^Fa.txt ^PY ^BN 2", "Intro", "a.txt", 1, 0, {{2, 1, 15, 0, 7, 0, 7}}, ""},
      {"^MIntro ^Fa.txt ^PY ^BN ", "Intro", "a.txt", 1, 0, {{0, 1, 15, 0, 7, 0, 7}}, ""},
      {"^MIntro ^Fa.txt ^PY ^BN 2   3", "Intro", "a.txt", 1, 0, {{2, 3, 15, 0, 7, 0, 7}}, ""},
      {"^MIntro ^Fa.txt ^PY ^BN x 300 -1", "Intro", "a.txt", 1, 0, {{0, 44, 255, 0, 7, 0, 7}}, ""},
      {"^MIntro ^Fa.txt ^XY ^QN", "Intro", "a.txt", 1, 0, {{14, 1, 15, 0, 7, 0, 7}}, ""},
      {"^MIntro ^Fa.txt ^Pn ^By", "Intro", "a.txt", 0, 1, {{14, 1, 15, 0, 7, 0, 7}}, ""},
      {"^MIntro ^Fa.txt ^P",
       "Intro",
       "a.txt",
       1,
       0,
       {{0}},
       "The  ^BY or ^BN Bookmark switch is missing"},
      {"junk ^MTwo  words ^Fdir/b.txt   ^PN ^BY",
       "Two  words",
       "dir/b.txt",
       0,
       1,
       {{14, 1, 15, 0, 7, 0, 7}},
       ""},
      {"^M^Fa.txt ^PY ^BY", "", "a.txt", 1, 1, {{14, 1, 15, 0, 7, 0, 7}}, ""},
      {"", "", "", 0, 0, {{0}}, "No FILELIST switches found"},
      {"Intro a.txt", "", "", 0, 0, {{0}}, "No FILELIST switches found"},
      {"^mIntro ^Fa.txt ^PY ^BN", "", "", 0, 0, {{0}}, "The ^M menu switch is missing"},
      {"Intro ^", "", "", 0, 0, {{0}}, "The ^M menu switch is missing"},
      {"^MIntro a.txt", "", "", 0, 0, {{0}}, "The  ^F file switch is missing"},
      {"^MIntro ^fa.txt ^PY ^BN", "", "", 0, 0, {{0}}, "The  ^F file switch is missing"},
      {"^MIntro ^Fa.txt", "", "", 0, 0, {{0}}, "The  ^PY or ^PN print switch is missing"},
      {"^MIntro ^Fa.txt ^PY",
       "",
       "a.txt",
       1,
       0,
       {{0}},
       "The  ^BY or ^BN Bookmark switch is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FileListLine parsed = ParseFileListLine(c.line);
    EXPECT_EQ(parsed.error, c.error);
    // A row that expects an error is compared on the message alone; its other columns just fill
    // the struct. Switches are looked for in the order menu, file, print, bookmark, so a line that
    // lacks several is reported for the first of them.
    if (*c.error != '\0') continue;
    EXPECT_EQ(parsed.entry.menu_pick, c.menu);
    EXPECT_EQ(parsed.file_name, c.file);
    EXPECT_EQ(parsed.entry.allow_print, c.print);
    EXPECT_EQ(parsed.entry.book_mark_enabled, c.bookmark);
    Colors got = ColorsOf(parsed.entry);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got.v[i], c.colors.v[i]) << "colour " << i;
  }
}

TEST(FileListLine, LongFieldsAreCut) {
  // The whole line is 143 characters, within the limit on line length, so only the field limits
  // act here, and the switches after the cut fields are still found.
  std::string line = "^M" + std::string(60, 'm') + " ^F" + std::string(70, 'f') + " ^PY ^BY";
  FileListLine parsed = ParseFileListLine(line);
  EXPECT_EQ(parsed.entry.menu_pick, std::string(50, 'm'));
  EXPECT_EQ(parsed.file_name, std::string(60, 'f'));
  // Only the first 255 characters of a line are read: here the bookmark switch lies beyond.
  std::string long_line = "^MIntro ^Fa.txt ^PY" + std::string(240, ' ') + "^BN";
  // The text up to ^PY takes 19 characters and the blanks 240, so ^BN starts at character 260.
  EXPECT_EQ(ParseFileListLine(long_line).error, "The  ^BY or ^BN Bookmark switch is missing");
}

TEST(FileListLine, WrittenLinesReadBackTheSame) {
  book::ChapterEntry e;
  e.menu_pick = "The Lamp";
  e.allow_print = 1;
  e.book_mark_enabled = 0;
  SetDefaultChapterColors(e);
  // One space separates the parts, and all seven colours are written even when they are the
  // defaults, so a written line does not depend on the defaults of whoever reads it.
  EXPECT_EQ(FormatFileListLine("ch1.txt", e), "^MThe Lamp ^Fch1.txt ^PY ^BN 14 1 15 0 7 0 7");
  e.allow_print = 0;
  e.book_mark_enabled = 1;
  e.text_foreground = 2;
  e.info_bar_background = 3;
  std::string line = FormatFileListLine("C:\\BOOKS\\CH1.TXT", e);
  EXPECT_EQ(line, "^MThe Lamp ^FC:\\BOOKS\\CH1.TXT ^PN ^BY 2 1 15 0 7 0 3");
  FileListLine back = ParseFileListLine(line);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.file_name, "C:\\BOOKS\\CH1.TXT");
  // Compares the whole entry, so a field that the line has no switch for must also come back equal
  // to the one in e.
  EXPECT_EQ(back.entry, e);
}

// Counts from 1, so the first line is Chapter 1 in ch1.txt, which the checks on whole lists look
// for.
std::vector<std::string> Lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back("^MChapter " + std::to_string(i) + " ^Fch" + std::to_string(i) +
                    ".txt ^PY ^BN");
  }
  return lines;
}

TEST(FileListText, WholeLists) {
  std::vector<std::string> with_empty = Lines(3);
  // The empty line goes between two good ones: it is an error there and is not skipped.
  with_empty.insert(with_empty.begin() + 1, "");
  std::vector<std::string> with_missing = Lines(3);
  with_missing[1] = "^MTwo ^Fmissing.txt ^PY";
  std::vector<std::string> after_251 = Lines(251);
  // Index 250 is the 251st line. If it were parsed, the error would be about missing switches; the
  // expected one is about the number of files, so the count is checked first.
  after_251[250] = "no switches at all";
  struct Case {
    const char* what;
    std::string text;
    size_t chapters;
    std::string error;
  } cases[] = {
      {"250 lines compile", Join(Lines(250)), 250, ""},
      {"251 lines stop at the 251st", Join(Lines(251)), 0, "File List has more than 250 files."},
      {"the 251st line is not parsed", Join(after_251), 0, "File List has more than 250 files."},
      {"one line", Join(Lines(1)), 0,
       "File List only has one Chapter. Please use Single Chapter option."},
      {"empty list", "", 0, "File List only has one Chapter. Please use Single Chapter option."},
      {"two lines", Join(Lines(2)), 2, ""},
      {"last line without a line end", Join(Lines(2)) + "^MThree ^Fc.txt ^PY ^BN", 3, ""},
      {"an empty line", Join(with_empty), 0, "No FILELIST switches found"},
      {"a missing file comes before a missing bookmark switch", Join(with_missing), 0,
       "The file missing.txt was not found."},
      {"wild cards", Join({"^MOne ^F*.txt ^PY ^BN", "^MTwo ^Fb.txt ^PY ^BN"}), 0,
       "Wild cards are not supported."},
      {"lower-case m", Join({"^mIntro ^Fa.txt ^PY ^BN", "^MTwo ^Fb.txt ^PY ^BN"}), 0,
       "The ^M menu switch is missing"},
      {"unchecked switch letters", Join({"^MChapter 1 ^Fch1.txt ^XY ^QN", "^MTwo ^Fb.txt ^PN ^BY"}),
       2, ""},
      {"end-of-file mark", book::TextFileContent(Join(Lines(2)) + "\x1A" + "garbage"), 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileList list = ReadFileListText(c.text, FindAllButMissing);
    EXPECT_EQ(list.error, c.error);
    // Each row without an error must open with Chapter 1 in ch1.txt, because its first chapter is
    // compared below; a new row needs the same start. For rows with an error the chapters column
    // is not looked at.
    if (c.error.empty()) {
      // Keeps [0] below off an empty list. A failed ASSERT leaves the whole test, so the rows
      // after it would not run.
      ASSERT_EQ(list.chapter_files.size(), c.chapters);
      EXPECT_EQ(list.chapter_entries.size(), c.chapters);
      EXPECT_EQ(list.chapter_files[0], "found/ch1.txt");
      EXPECT_EQ(list.chapter_entries[0].menu_pick, "Chapter 1");
    }
  }
}

TEST(FileListFile, NamesAreFoundAsDosWroteThem) {
  TempDir dir;
  dir.Write("CH1.TXT", "one\r\n");
  dir.Write("ch2.txt", "two\r\n");
  std::string sub = dir / "sub";
  std::filesystem::create_directory(sub);
  dir.Write("sub/Ch3.Txt", "three\r\n");
  const std::string list = dir.Write(
      "book.ebl", Join({"^MOne ^F" + dir.path() + "/ch1.txt ^PY ^BN",  // case-blind
                        "^MTwo ^FC:\\BOOKS\\CH2.TXT ^PN ^BN",  // a DOS path: found beside the list
                        "^MThree ^Fsub\\ch3.txt ^PY ^BY"}));   // relative to the list
  FileList read = ReadFileListFile(list);
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.chapter_files.size(), 3u);
  // The paths carry the spelling on disk, not the one in the list: ch1.txt gives CH1.TXT. Where
  // the file system tells case apart, the list's own spelling would not open the file.
  EXPECT_EQ(read.chapter_files[0], dir / "CH1.TXT");
  EXPECT_EQ(read.chapter_files[1], dir / "ch2.txt");
  EXPECT_EQ(read.chapter_files[2], dir / "sub/Ch3.Txt");
  EXPECT_EQ(read.chapter_entries[1].allow_print, 0);

  // A directory is no chapter, as the list names it or beside the list; a file of its name
  // beside the list is taken before it.
  dir.Write("bad.ebl", Join({"^MOne ^Fch1.txt ^PY ^BN", "^MTwo ^Fsub ^PY ^BN"}));
  EXPECT_EQ(ReadFileListFile(dir / "bad.ebl").error,
            "sub is a directory, not a readable text file.");
  // The next list lies one level down and its names are taken from there, so ../ch1.txt leads back
  // up to CH1.TXT and deeper is the directory made here.
  std::filesystem::create_directory(sub + "/deeper");
  dir.Write("sub/bad.ebl", Join({"^MOne ^F../ch1.txt ^PY ^BN", "^MTwo ^Fdeeper ^PY ^BN"}));
  EXPECT_EQ(ReadFileListFile(dir / "sub/bad.ebl").error,
            "deeper is a directory, not a readable text file.");
  {
    // Lives only within these braces, so it is gone before dir is. It holds directories under
    // names the lists use: sub is a directory in both places and stays refused, whereas ch3.txt is
    // a directory here but a file beside the list, and the file is taken.
    testing::TempDir elsewhere(true);
    std::filesystem::create_directory(elsewhere / "sub");
    EXPECT_EQ(ReadFileListFile(dir / "bad.ebl").error,
              "sub is a directory, not a readable text file.");
    std::filesystem::create_directory(elsewhere / "ch3.txt");
    dir.Write("beside.ebl", Join({"^MOne ^Fch1.txt ^PY ^BN", "^MThree ^Fch3.txt ^PY ^BN"}));
    dir.Write("ch3.txt", "three\r\n");
    FileList beside = ReadFileListFile(dir / "beside.ebl");
    EXPECT_EQ(beside.error, "");
    EXPECT_EQ(beside.chapter_files, (std::vector<std::string>{dir / "CH1.TXT", dir / "ch3.txt"}));
  }
}

TEST(FileListFile, WrittenAsUtf8WithCrLfAndReplaced) {
  TempDir dir;
  book::ChapterEntry e;
  // An entry holds its menu text in CP437, one byte for the accented letter, while the list file
  // holds two bytes of UTF-8. Reading must turn it back, or the comparison at the end would fail.
  e.menu_pick = "Caf\x82";  // CP437 e-acute
  e.allow_print = 1;
  SetDefaultChapterColors(e);
  const std::string list = dir / "book.EBL";
  dir.Write("book.EBL", "old list");
  WriteFileListFile(list, {"a.txt", "b.txt"}, {e, e});
  EXPECT_EQ(testing::ReadAll(list),
            "^MCaf\xC3\xA9 ^Fa.txt ^PY ^BN 14 1 15 0 7 0 7\r\n^MCaf\xC3\xA9 ^Fb.txt ^PY ^BN 14 1 "
            "15 0 7 0 7\r\n");
  // Has to come before the chapter files are written, since they would show up among the names.
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.EBL"}) << "no temporary file is left";
  // Reading looks each chapter up, so the files must exist by now; empty ones will do.
  dir.Write("a.txt", "");
  dir.Write("b.txt", "");
  FileList back = ReadFileListFile(list);
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.chapter_entries[1], e);
}

// A list is a text file: its names, in UTF-8 or in the CP437 of a DOS-made list, find the
// chapters whose names are UTF-8 on disk, whatever their case, even a name CP437 cannot show.
TEST(FileListFile, NamesBeyondAsciiFindTheirUtf8Files) {
  TempDir dir;
  dir.Write("caf\xC3\xA9.txt", "one\r\n");                 // café.txt
  dir.Write("\xC3\x84rger.txt", "two\r\n");                // Ärger.txt
  dir.Write("\xE6\x97\xA5\xE6\x9C\xAC.txt", "three\r\n");  // 日本.txt
  const std::vector<std::string> want = {dir / "caf\xC3\xA9.txt", dir / "\xC3\x84rger.txt",
                                         dir / "\xE6\x97\xA5\xE6\x9C\xAC.txt"};
  // In CP437, 0x82 is é and 0x8E is Ä. The two Japanese characters have no code there, so that
  // list has one ? for each, and the name still finds its file instead of being refused as a wild
  // card the way *.txt is. The UTF-8 list writes ä for a file named with Ä, so case is ignored
  // beyond ASCII too.
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"UTF-8", Join({"^MOne ^Fcaf\xC3\xA9.txt ^PY ^BN", "^MTwo ^F\xC3\xA4RGER.TXT ^PY ^BN",
                      "^MThree ^F\xE6\x97\xA5\xE6\x9C\xAC.txt ^PY ^BN"})},
      {"CP437", Join({"^MOne ^Fcaf\x82.txt ^PY ^BN", "^MTwo ^F\x8ERGER.TXT ^PY ^BN",
                      "^MThree ^F??.txt ^PY ^BN"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileList read = ReadFileListFile(dir.Write("book.ebl", c.text));
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.chapter_files, want);
  }
  // Written by the kit, the names are UTF-8 in the list and read back to the same files.
  book::ChapterEntry e;
  SetDefaultChapterColors(e);
  WriteFileListFile(dir / "new.ebl", {"caf\x82.txt", "\x8Erger.txt"}, {e, e});
  // The switch is ^PN because allow_print was left at its initial value.
  EXPECT_NE(testing::ReadAll(dir / "new.ebl").find("^Fcaf\xC3\xA9.txt ^PN"), std::string::npos);
  EXPECT_EQ(ReadFileListFile(dir / "new.ebl").chapter_files,
            (std::vector<std::string>{want[0], want[1]}));
}

TEST(ListSettings, RoundTripAndLayout) {
  ListSettings list;
  list.names = {"C:\\BOOKS\\LIGHTHOUSE.EXE", "help.hyp", "font.com"};
  list.settings = DefaultBookSettings();
  list.settings.title_line1 = "The Lighthouse";
  list.settings.closing_command = "viewsnap bye.snp";
  list.settings.menu_row = 9;
  std::string bytes = SerialiseListSettings(list);
  // Three name fields of 71 bytes come first, each a length byte and 70 bytes for the text: the
  // lengths are at 0, 71 and 142, the text at 1, 72 and 143. The settings block starts at 3 * 71 =
  // 213 and takes the remaining 380 bytes.
  ASSERT_EQ(bytes.size(), 593u);
  EXPECT_EQ(bytes[0], 23);
  EXPECT_EQ(bytes.substr(1, 23), "C:\\BOOKS\\LIGHTHOUSE.EXE");
  EXPECT_EQ(bytes[71], 8);
  EXPECT_EQ(bytes.substr(72, 8), "help.hyp");
  EXPECT_EQ(bytes.substr(143, 8), "font.com");
  EXPECT_EQ(bytes.substr(213), book::SerialiseBookSettings(list.settings));
  // The cast is needed because plain char may be signed, and 176 would then compare as -80.
  EXPECT_EQ(static_cast<uint8_t>(bytes[213 + 223]), 176) << "the screen fill character";
  std::optional<ListSettings> back = ParseListSettings(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, list);
  EXPECT_TRUE(ParseListSettings(bytes + "more").has_value())
      << "bytes after the block are not read";
  // One byte short of the full 593 is already refused.
  EXPECT_FALSE(ParseListSettings(bytes.substr(0, 592)).has_value());

  list.names.output_name = std::string(70, 'o');
  back = ParseListSettings(SerialiseListSettings(list));
  EXPECT_EQ(back->names.output_name, std::string(60, 'o')) << "the output name keeps 60 characters";

  TempDir dir;
  dir.Write("BOOK.EBM", "old");
  WriteListSettingsFile(dir / "book.EBM", list);  // replaces the file DOS named in capitals
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"BOOK.EBM"});
  // The output name in list still has 70 characters and reads back as 60, so the file is compared
  // with a round trip in memory and not with list itself.
  EXPECT_EQ(ReadListSettingsFile(dir / "book.ebm"), ParseListSettings(SerialiseListSettings(list)));
  dir.Write("short.EBM", "short");
  EXPECT_FALSE(ReadListSettingsFile(dir / "short.EBM").has_value());
}

TEST(ListSettings, NamesAndDefaults) {
  EXPECT_EQ(ListSettingsFileFor("C:\\BOOKS\\LIST.EBL"), "C:\\BOOKS\\LIST.EBM");
  // Only a dot in the last part of the path starts an extension. The one in my.list belongs to a
  // directory, so .EBM is added after book and nothing is cut.
  EXPECT_EQ(ListSettingsFileFor("/books/my.list/book"), "/books/my.list/book.EBM");
  book::BookSettings d = DefaultBookSettings();
  EXPECT_EQ(d.title_foreground, 15);
  EXPECT_EQ(d.title_background, 4);
  EXPECT_EQ(d.title_box_type, 2);
  EXPECT_EQ(d.title_shadow_color, 8);
  EXPECT_EQ(d.title_box_justify, 3);
  EXPECT_EQ(d.screen_fill_char, 176);
  EXPECT_EQ(d.menu_box_type, 1);
  EXPECT_EQ(d.menu_border_foreground, 14);
  EXPECT_EQ(d.menu_hot_key_color, 15);
  EXPECT_TRUE(d.title_line1.empty() && d.opening_command.empty());
}

TEST(SampleBook, ListAndSettingsCompile) {
  const std::string examples = std::string(TW_SOURCE_DIR) + "/examples/";
  FileList list = ReadFileListFile(examples + "lighthouse.EBL");
  ASSERT_EQ(list.error, "");
  ASSERT_EQ(list.chapter_files.size(), 4u);
  EXPECT_EQ(list.chapter_entries[0].menu_pick, "Lamp Room");
  EXPECT_EQ(list.chapter_entries[3].allow_print, 0);
  for (const std::string& file : list.chapter_files) EXPECT_EQ(CheckChapterText(file), "") << file;
  std::optional<ListSettings> settings =
      ReadListSettingsFile(ListSettingsFileFor(examples + "lighthouse.EBL"));
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->names.output_name, "LIGHTHOUSE.EXE");
  EXPECT_EQ(settings->settings.title_line1, "The Lighthouse Keeper's Almanac");
  EXPECT_EQ(testing::ReadAll(examples + "title.snp").size(), 4000u);

  // The sample's hypertext, named in its settings, is what its source compiles to.
  EXPECT_EQ(settings->names.hypertext_name, "lighthouse.hyp");
  // The settings spell the name in lower case but the file on disk ends in .HYP, so the name is
  // resolved before it is opened.
  const std::string hypertext = platform::ResolveName(examples + settings->names.hypertext_name);
  EXPECT_EQ(CheckHypertextFile(hypertext), "");
  TempDir dir;
  // The compiled .HYP lands beside its source, so the source is copied first and the source tree
  // stays as it was.
  dir.Write("lighthouse.HYS",
            testing::ReadAll(std::string(TW_SOURCE_DIR) + "/docs/samples/lighthouse.HYS"));
  ASSERT_TRUE(hypertext::CompileHypertext(dir / "lighthouse.HYS", 0, 3).ok());
  EXPECT_EQ(testing::ReadAll(dir / "lighthouse.HYP"), testing::ReadAll(hypertext))
      << "examples/lighthouse.HYP is not what docs/samples/lighthouse.HYS compiles to";

  // Filled by position, so these values must follow the order of the fields in BookRequest.
  BookRequest request{dir / "LIGHTHOUSE.EXE",
                      list.chapter_files,
                      list.chapter_entries,
                      settings->settings,
                      hypertext,
                      "",
                      false};
  CompileBook(request, ReaderSource{dir.Write("reader", "READER"), 0, 6});
  // READER is 6 bytes long and the index is looked for right behind it, so this 6 must match the
  // length given to CompileBook.
  book::BookIndexResult book = book::LoadBookIndex(dir / "LIGHTHOUSE.EXE", 6);
  ASSERT_TRUE(book.ok()) << book.error;
  EXPECT_EQ(book.index.chapter_count, 4);
  EXPECT_EQ(book.index.settings, settings->settings);
  platform::File file(dir / "LIGHTHOUSE.EXE", platform::File::Mode::kRead);
  // The length handed over runs to the end of the book, so it also covers anything stored after
  // the hypertext.
  hypertext::IndexResult index = hypertext::ReadHypertextIndex(
      file, book.index.hypertext_offset, file.Size() - book.index.hypertext_offset, "");
  ASSERT_TRUE(index.ok()) << index.error;
  for (const char* word : {"almanac", "keeper's mark", "North Point", "lamp"}) {
    // FindButton returns 0 for a word without an entry, so entries count from 1.
    EXPECT_NE(hypertext::FindButton(index.index, word), 0) << word << " has a definition";
  }
}

}  // namespace
}  // namespace tw::compiler
