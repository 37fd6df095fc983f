#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/cp437.h"
#include "support/temp_dir.h"

namespace tw::platform {
namespace {
namespace fs = std::filesystem;

using testing::ReadAll;
using testing::TempDir;

void Touch(const std::string& path, const std::string& data = "x") { std::ofstream(path) << data; }

TEST(Files, ErrnoMapsToDosNumbers) {
  struct Case {
    int err;
    bool writing;
    int want;
  } cases[] = {{ENOENT, false, 2},   {ENOTDIR, false, 3}, {EMFILE, false, 4},  {EACCES, false, 5},
               {EPERM, true, 5},     {EBADF, false, 6},   {ENOSPC, true, 101}, {EROFS, true, 150},
               {EINVAL, false, 100}, {EINVAL, true, 101}};
  for (const auto& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err, c.writing), c.want) << c.err;
}

TEST(Files, FailuresRaiseRunErrorWithDosCode) {
  TempDir dir;
  try {
    File f(dir / "missing.txt", File::Mode::kRead);
    FAIL() << "opened a missing file";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, 2);
  }
  Touch(dir / "short", "abc");
  File f(dir / "short", File::Mode::kRead);
  char buf[8];
  try {
    f.Read(buf, 8);
    FAIL() << "short read not reported";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, 100);
  }
}

TEST(Files, ReplaceFileSwapsWholeFilesAndLeavesNoTemporary) {
  TempDir dir;
  ReplaceFile(dir / "list.ebl", "one\r\n");
  ReplaceFile(dir / "list.ebl", "two\r\n", 0755);
  EXPECT_EQ(ReadWholeFile(dir / "list.ebl"), "two\r\n");
  struct stat st {};
  ASSERT_EQ(stat((dir / "list.ebl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// The streaming form: pieces written (and overwritten through the file) in a temporary file
// beside the target, which stays as it was until Commit; the new file gets the mode asked for,
// not the temporary file's own.
TEST(Files, FileReplacementReplacesTheTargetOnlyOnCommit) {
  struct Case {
    unsigned mode;
    bool early_writeback;
  } cases[] = {{0644, false}, {0755, true}, {0600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDir dir;
    const std::string target = dir.Write("book.exe", "the old book");
    FileReplacement file(target, c.mode, c.early_writeback);
    file.Write("xxcdef");
    file.file().Seek(0);
    file.Write(std::string_view("ab"));
    file.file().Seek(file.file().Size());
    file.Write(std::string(300000, 'g'));
    EXPECT_EQ(ReadAll(target), "the old book") << "replaced before Commit";
    const std::vector<std::string> names = dir.Names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_TRUE(names[0].starts_with(".tw-")) << names[0] << " is no temporary file beside it";
    file.Commit();
    EXPECT_EQ(ReadAll(target), "abcdef" + std::string(300000, 'g'));
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.exe"});
  }
}

// Every way a replacement can end short of its rename leaves the old target as it was and no
// temporary file: dropped unfinished (a writer that throws between its steps), a directory in
// which none can be made, a target the rename cannot replace.
TEST(Files, FileReplacementThatFailsLeavesTheOldTargetAndNoTemporary) {
  TempDir dir;
  const std::string target = dir.Write("book.exe", "the old book");
  try {
    FileReplacement file(target);
    file.Write("half a book");
    throw std::runtime_error("a step failed");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "a step failed");
  }
  EXPECT_EQ(ReadAll(target), "the old book");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.exe"});

  try {
    FileReplacement file(dir / "missing/book.exe");
    FAIL() << "made a file in a missing directory";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, 2);
    EXPECT_EQ(std::string(e.what()), dir / "missing/book.exe: No such file or directory");
  }
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.exe"});

  fs::create_directory(dir / "shelf");
  Touch(dir / "shelf/inside");
  FileReplacement file(dir / "shelf", 0755, true);
  file.Write("a book");
  try {
    file.Commit();
    FAIL() << "renamed a file over a directory";
  } catch (const RunError& e) {
    EXPECT_EQ(e.code, 5) << e.what();
    EXPECT_TRUE(std::string(e.what()).starts_with(dir / "shelf: ")) << e.what();
  }
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"book.exe", "shelf"}));
  EXPECT_TRUE(fs::is_directory(dir / "shelf"));
}

TEST(Files, DirectoryOfAPath) {
  struct Case {
    const char* path;
    const char* directory;
    const char* prefix;
  } cases[] = {
      {"/books/ch1.txt", "/books", "/books/"},
      {"books/ch1.txt", "books", "books/"},
      {"/ch1.txt", "/", "/"},
      {"ch1.txt", ".", ""},
      {"", ".", ""},
      {"/books/", "/books", "/books/"},
      {"./ch1.txt", ".", "./"},
      {"a.b/c", "a.b", "a.b/"},
      {"C:\\BOOKS\\CH1.TXT", ".", ""},  // DOS names are turned into paths first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
    EXPECT_EQ(DirectoryPrefix(c.path), c.prefix) << c.path;
  }
}

TEST(Files, DosNamesAndCaseBlindLookup) {
  EXPECT_EQ(FromDosName("C:\\BOOKS\\CH1.TXT"), "/BOOKS/CH1.TXT");
  EXPECT_EQ(FromDosName("ch1.txt"), "ch1.txt");
  EXPECT_EQ(FromDosName("d:PIC.PCX"), "PIC.PCX");
  TempDir dir;
  fs::create_directory(dir / "Books");
  Touch(dir / "Books/Ch1.txt");
  EXPECT_EQ(ResolveName(dir / "BOOKS/CH1.TXT"), dir / "Books/Ch1.txt");
  EXPECT_EQ(ResolveName(dir / "books/ch1.txt"), dir / "Books/Ch1.txt");
  EXPECT_EQ(ResolveName(dir / "Books/Ch1.txt"), dir / "Books/Ch1.txt");
  EXPECT_EQ(ResolveName(dir / "BOOKS/CH2.TXT"), dir / "BOOKS/CH2.TXT")
      << "a missing name stays as written";
}

// Where a name matches several entries but for case, the one last picked wins, however its
// path was spelled when it was picked.
TEST(Files, CaseBlindLookupPrefersTheEntryPickedLast) {
  TempDir dir;
  fs::create_directory(dir / "sub");
  Touch(dir / "Notes.txt");
  Touch(dir / "NOTES.TXT");
  const std::string base = dir.path();
  struct Case {
    std::string picked;
    std::string want;
  } cases[] = {
      {base + "/sub/../NOTES.TXT", "NOTES.TXT"},
      {base + "//./Notes.txt", "Notes.txt"},
      {base + "/sub/./../sub/../NOTES.TXT", "NOTES.TXT"},
      {"/.." + base + "/Notes.txt", "Notes.txt"},
  };
  for (const Case& c : cases) {
    RememberPickedPath(c.picked);
    EXPECT_EQ(ResolveName(dir / "notes.txt"), dir / c.want) << c.picked;
  }
  const std::string old = fs::current_path();
  ASSERT_EQ(::chdir(base.c_str()), 0);
  RememberPickedPath("sub/../NOTES.TXT");
  EXPECT_EQ(ResolveName("notes.txt"), "NOTES.TXT") << "a relative pick from the current directory";
  RememberPickedPath("./Notes.txt");
  EXPECT_EQ(ResolveName("notes.txt"), "Notes.txt");
  ASSERT_EQ(::chdir(old.c_str()), 0);
}

// Kit names are CP437, names on disk UTF-8: one conversion each way, a part at a time.
TEST(Cp437, FileNamesBothWays) {
  struct Case {
    const char* kit;   // CP437, as typed and shown
    const char* disk;  // UTF-8
  } round_trips[] = {
      {"plain.txt", "plain.txt"},
      {"\x82t\x82.txt", "\xC3\xA9t\xC3\xA9.txt"},                    // été.txt
      {"\x84pfel/\x99l.TXT", "\xC3\xA4pfel/\xC3\x96l.TXT"},          // äpfel/Öl.TXT
      {"/home/caf\x82/\x8E.txt", "/home/caf\xC3\xA9/\xC3\x84.txt"},  // café/Ä.txt
      {"\xE1\xE3\xF1", "\xC3\x9F\xCF\x80\xC2\xB1"},                  // ßπ±
  };
  for (const Case& c : round_trips) {
    SCOPED_TRACE(c.disk);
    EXPECT_EQ(Cp437NameToUtf8(c.kit), c.disk);
    EXPECT_EQ(Utf8NameToCp437(c.disk), c.kit);
  }
  struct OneWay {
    const char* from;
    const char* to;
  } to_disk[] =
      {
          // A part already in the disk's bytes (the program's own directory) stays as it is.
          {"/d/caf\xC3\xA9/\x82.txt", "/d/caf\xC3\xA9/\xC3\xA9.txt"},
      },
    to_kit[] = {
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "??.txt"},  // 日本.txt: no CP437 form
        {"a\xE2\x80\x93"
         "b.txt",
         "a-b.txt"},                                     // the en dash's look-alike
        {"\xE2\x98\xBA.txt", "?.txt"},                   // a VGA glyph of a control code
        {"\x82t\x82.txt", "\x82t\x82.txt"},              // not UTF-8: CP437 from DOS
        {"caf\xC3\xA9/\x82t\x82", "caf\x82/\x82t\x82"},  // each part on its own
    };
  for (const OneWay& c : to_disk) EXPECT_EQ(Cp437NameToUtf8(c.from), c.to) << c.from;
  for (const OneWay& c : to_kit) EXPECT_EQ(Utf8NameToCp437(c.from), c.to) << c.from;
  EXPECT_EQ(Cp437ToLower(0x90), 0x82);  // É é
  EXPECT_EQ(Cp437ToLower(0x99), 0x94);  // Ö ö
  EXPECT_EQ(Cp437ToLower(0x8E), 0x84);  // Ä ä
  EXPECT_EQ(Cp437ToLower(0x82), 0x82);
  EXPECT_EQ(Cp437ToLower('Q'), 'q');
}

// Typed names find their UTF-8 files, case-blind over the accented letters too; CP437-named
// files of DOS copies still open; a new name is made in UTF-8.
TEST(Files, ResolveNameBeyondAscii) {
  TempDir dir;
  fs::create_directory(dir / "\xC3\x84rger");         // Ärger/
  Touch(dir / "\xC3\x84rger/\xC3\xA9t\xC3\xA9.txt");  // Ärger/été.txt
  Touch(dir / "\x94l.txt");                           // öl.txt in CP437 bytes
  Touch(dir / "\xE6\x97\xA5\xE6\x9C\xAC.txt");        // 日本.txt
  struct Case {
    const char* kit;
    const char* want;
  } cases[] = {
      {"\x8Erger/\x82t\x82.txt", "\xC3\x84rger/\xC3\xA9t\xC3\xA9.txt"},
      {"\x84RGER/\x90T\x90.TXT", "\xC3\x84rger/\xC3\xA9t\xC3\xA9.txt"},  // äRGER/ÉTÉ.TXT
      {"\x99L.TXT", "\x94l.txt"},                                        // ÖL.TXT, DOS-named
      {"\x94l.txt", "\x94l.txt"},
      {"??.txt", "\xE6\x97\xA5\xE6\x9C\xAC.txt"},  // as CP437 shows it
      {"\xC3\x84rger/\x82t\x82.txt",
       "\xC3\x84rger/\xC3\xA9t\xC3\xA9.txt"},                    // a directory in disk bytes
      {"\x8Erger/new\x82.txt", "\xC3\x84rger/new\xC3\xA9.txt"},  // not there: made in UTF-8
      {"\x84rger/new\x82.txt", "\xC3\xA4rger/new\xC3\xA9.txt"},  // in a directory found case-blind:
                                                                 // as written, as ASCII names are
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveName(dir / c.kit), dir / c.want) << c.kit;
  EXPECT_EQ(PathOfName("C:\\BOOKS\\\x82T\x82.EXE"), "/BOOKS/\xC3\xA9T\xC3\xA9.EXE");
}

TEST(Files, MasksMatchCaseInsensitively) {
  struct Case {
    const char* name;
    const char* mask;
    bool want;
  } cases[] = {
      {"book.exe", "*.EXE", true},  {"BOOK.EXE", "*.exe", true}, {"book.ebl", "*.EXE", false},
      {"readme", "*.*", true},      {"a.txt", "?.TXT", true},    {"ab.txt", "?.TXT", false},
      {"song.mus", "s*.m?s", true}, {"x.hyp", "*.hyp", true},    {"hyp", "*.hyp", false}};
  for (const auto& c : cases)
    EXPECT_EQ(MatchMask(c.name, c.mask), c.want) << c.name << " " << c.mask;
}

TEST(Cp437, TableAndTextFiles) {
  EXPECT_EQ(Cp437ToUnicode(0xDB), U'\u2588');
  EXPECT_EQ(Cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(Cp437ToUnicode(0x10), U'\u25BA');
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
  for (int i = 1; i < 256; ++i) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<unsigned char>(i))), i) << i;
  }
  // UTF-8 text becomes CP437; bytes that are not UTF-8 are CP437 already.
  EXPECT_EQ(TextBytesToCp437("caf\xC3\xA9 \xE2\x95\x94"), "caf\x82 \xC9");
  EXPECT_EQ(TextBytesToCp437("caf\x82"), "caf\x82");
  EXPECT_EQ(TextBytesToCp437("\xE2\x98\x83"), "?");
  // Every code is a character: the control codes are written as their glyphs.
  EXPECT_EQ(Cp437ToUtf8("\xC9\r\n"), "\xE2\x95\x94\xE2\x99\xAA\xE2\x97\x99");
  EXPECT_EQ(Cp437TextFileToUtf8("\xC9\t\x01\r\n"), "\xE2\x95\x94\t\xE2\x98\xBA\r\n");
}

// Every CP437 code, 00h to FFh.
std::string AllCodes() {
  std::string codes(256, '\0');
  for (int i = 0; i < 256; ++i) codes[static_cast<size_t>(i)] = static_cast<char>(i);
  return codes;
}

TEST(Cp437, EveryCodeIsWrittenAsItsCharacterAndReadBack) {
  const std::string codes = AllCodes();
  const std::string utf8 = Cp437ToUtf8(codes);
  // No control byte but the NUL of code 0: no line end, tab or end-of-file mark appears that
  // the text did not hold as a character.
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    EXPECT_FALSE((b < 0x20 && i != 0) || b == 0x7F) << "byte " << int(b) << " at " << i;
  }
  EXPECT_EQ(utf8.substr(1, 3), "\xE2\x98\xBA") << "01h is the white smiling face";
  EXPECT_EQ(Cp437ToUtf8("\x1F\x7F"), "\xE2\x96\xBC\xE2\x8C\x82") << "1Fh and 7Fh";
  // Read back where nothing is reserved, every code comes back.
  Cp437Misses misses;
  EXPECT_EQ(TextBytesToCp437(utf8, &misses, ""), codes);
  EXPECT_EQ(misses.count, 0u);
  // A line of a text file written from it: the same characters and one CR LF.
  std::string line;
  AppendUtf8Line(line, codes);
  EXPECT_EQ(line, utf8 + "\r\n");
}

TEST(Cp437, AGlyphWhoseCodeHasAMeaningWhereTheTextGoesBecomesAQuestionMark) {
  struct Case {
    const char* what;
    const char* utf8;
    std::string_view reserved;
    std::string_view cp437;
    size_t count, first;
  } cases[] = {
      {"a musical note in a text file", "Music \xE2\x99\xAA plays", kTextFileControls,
       "Music ? plays", 1, 6},
      {"the inverse circle, an arrow and a circle", "\xE2\x97\x99\xE2\x86\x92\xE2\x97\x8B",
       kTextFileControls, "???", 3, 0},
      {"real tabs and line ends stay", "\xC3\xA9\t\r\n", kTextFileControls, "\x82\t\r\n", 0,
       std::string::npos},
      {"Omega is text in a text file", "5 \xCE\xA9", kTextFileControls, "5 \xEA", 0,
       std::string::npos},
      {"Omega where it is the line end", "5 \xCE\xA9 here", "\xEA", "5 ? here", 1, 2},
      {"a musical note where only the line end is reserved", "\xE2\x99\xAA", "\xEA", "\x0D", 0,
       std::string::npos},
      {"a smiling face has no meaning in a text file", "\xE2\x98\xBA", kTextFileControls, "\x01", 0,
       std::string::npos},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cp437Misses misses;
    EXPECT_EQ(TextBytesToCp437(c.utf8, &misses, c.reserved), c.cp437);
    EXPECT_EQ(misses.count, c.count);
    EXPECT_EQ(misses.first, c.first);
  }
}

TEST(Cp437, TypographicCharactersBecomeTheirPlainLookAlikes) {
  struct Case {
    const char* what;
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"hyphen, as man pages print it", "incor\xE2\x80\x90rect", "incor-rect"},
      {"non-breaking hyphen", "\xE2\x80\x91", "-"},
      {"figure dash", "\xE2\x80\x92", "-"},
      {"en dash",
       "1\xE2\x80\x93"
       "9",
       "1-9"},
      {"em dash",
       "a\xE2\x80\x94"
       "b",
       "a-b"},
      {"minus sign",
       "\xE2\x88\x92"
       "3",
       "-3"},
      {"curly single quotes", "\xE2\x80\x98it\xE2\x80\x99s\xE2\x80\x99", "'it's'"},
      {"low single quote", "\xE2\x80\x9A", "'"},
      {"prime", "5\xE2\x80\xB2", "5'"},
      {"curly double quotes", "\xE2\x80\x9Cso\xE2\x80\x9D", "\"so\""},
      {"low double quote", "\xE2\x80\x9E", "\""},
      {"double prime", "9\xE2\x80\xB3", "9\""},
      {"en quad, the first Unicode space",
       "a\xE2\x80\x80"
       "b",
       "a b"},
      {"thin space",
       "a\xE2\x80\x89"
       "b",
       "a b"},
      {"hair space, the last of the run",
       "a\xE2\x80\x8A"
       "b",
       "a b"},
      {"narrow no-break space",
       "a\xE2\x80\xAF"
       "b",
       "a b"},
      {"medium mathematical space",
       "a\xE2\x81\x9F"
       "b",
       "a b"},
      {"ideographic space",
       "a\xE3\x80\x80"
       "b",
       "a b"},
      // CP437 has the no-break space itself (code 255), so it keeps it: a DOS file that the
      // editor saved as UTF-8 reads back byte for byte.
      {"no-break space keeps its own code",
       "a\xC2\xA0"
       "b",
       "a\xFF"
       "b"},
      {"ellipsis has no one-character form", "wait\xE2\x80\xA6", "wait?"},
      {"zero-width space is no space",
       "a\xE2\x80\x8B"
       "b",
       "a?b"},
      {"a character CP437 has is not replaced", "\xC2\xAB\xC3\xA9\xC2\xBB", "\xAE\x82\xAF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TextBytesToCp437(c.utf8), c.cp437);
  }
}

TEST(Cp437, ConversionCountsTheCharactersItCouldNotKeep) {
  struct Case {
    const char* what;
    const char* utf8;
    size_t count, first;
  } cases[] = {
      {"plain ASCII", "abc\tdef", 0, std::string::npos},
      {"look-alikes are kept", "\xE2\x80\x93 \xE2\x80\x9C", 0, std::string::npos},
      {"letters CP437 has", "caf\xC3\xA9", 0, std::string::npos},
      {"one snowman", "ab\xE2\x98\x83", 1, 2},
      // Positions count converted characters: "é" is one byte in CP437.
      {"the first of three, after a letter", "\xC3\xA9x\xE2\x80\xA6y\xE2\x80\xA6\xE2\x98\x83", 3,
       2},
      {"a typed question mark is no miss", "?\xE2\x80\xA6", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Cp437Misses misses;
    TextBytesToCp437(c.utf8, &misses);
    EXPECT_EQ(misses.count, c.count);
    EXPECT_EQ(misses.first, c.first);
  }
}

TEST(Cp437, ByteOrderMarkIsCutOnlyAtTheStart) {
  struct Case {
    const char* what;
    std::string_view bytes, after;
  } cases[] = {
      {"mark and text", "\xEF\xBB\xBF#Zcmd", "#Zcmd"},
      {"the mark alone", "\xEF\xBB\xBF", ""},
      {"no mark", "#Zcmd", "#Zcmd"},
      {"a mark later on stays", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
      {"only the first of two", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
      {"part of a mark is no mark", "\xEF\xBBx", "\xEF\xBBx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithoutByteOrderMark(c.bytes), c.after);
  }
}

}  // namespace
}  // namespace tw::platform
