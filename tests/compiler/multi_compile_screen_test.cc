/*
 * Plays scripted keys to the book-making screens on a headless machine, then checks the screen,
 * the books and the list files that result. CreateNew and CompileList run an action to its end and
 * require that it used every key. RunUntilWaiting instead lets the script run dry, so that a
 * question or message can be read while it is up; the windows left behind must be closed with
 * CloseWindows before the next run. Books are read back through Index and file lists compared byte
 * for byte through ReadAll. ListSettingsName is state shared with the screens: it names the
 * settings file the book screen starts from.
 */
#include "compiler/multi_compile_screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "book/book_format.h"
#include "compiler/book_setup_screens.h"
#include "compiler/list_settings.h"
#include "platform/headless_console.h"
#include "support/headless_pc.h"
#include "support/temp_dir.h"
#include "toolkit/windows.h"

namespace tw::compiler {
namespace {

using testing::ReadAll;
using testing::TempDir;

constexpr char kReader[] = "READER-STUB-STAND-IN";
// sizeof counts the terminating NUL, which is not written to reader.bin, so it is taken off. Index
// hands the same length to LoadBookIndex, so this must stay equal to the size of the file.
constexpr size_t kReaderLength = sizeof kReader - 1;

// A headless machine (a run of the kit of its own) working in a scratch directory, with three
// small chapters and a stand-in for the reader program.
class MultiCompileTest : public ::testing::Test {
 protected:
  MultiCompileTest() {
    dir_.Write("ch1.txt", "The Lamp\r\n`Bold` and a |button|.\r\n~\r\n");
    dir_.Write("ch2.txt", "The Storm\r\nRain.\r\n");
    dir_.Write("ch3.txt", "#Zviewsnap title.snp\r\n");
    dir_.Write("reader.bin", kReader);
  }

  // The path is captured by value, so the function can still be called after Reader has returned.
  ReaderSourceFn Reader() const {
    std::string path = dir_ / "reader.bin";
    return [path] { return ReaderSource{path, 0, kReaderLength}; };
  }
  // A script that is too short throws ScriptExhausted out of the action and fails the test. One
  // that is too long shows only as keys still pending, hence the check after the run.
  void CreateNew(const std::string& keys) {
    pc_.Type(keys);
    CreateNewEBook(Reader());
    EXPECT_EQ(pc_.console().Pending(), 0u) << "every scripted key is used";
  }
  void CompileList(const std::string& keys) {
    pc_.Type(keys);
    CompileFileList(Reader());
    EXPECT_EQ(pc_.console().Pending(), 0u) << "every scripted key is used";
  }
  // Runs an action until it waits for a key the script does not have, leaving its screen.
  void RunUntilWaiting(const std::string& keys, const std::function<void()>& action) {
    // An action that returns normally fails here too, so the keys must stop exactly where a
    // further key would be read.
    pc_.Type(keys);
    EXPECT_THROW(action(), platform::ScriptExhausted);
  }
  // Takes away the windows an action left open when its script ran out.
  void CloseWindows() {
    while (toolkit::WindowCount() > 0) toolkit::RemoveWindow();
  }
  // Can be read after an action has returned as well as while it waits; the tests find the last
  // message on row 19 that way.
  std::string Shown(int row, int col1 = 1, int col2 = 80) {
    return pc_.console().Presented().Text(row, col1, col2);
  }
  // A book that fails to load is only recorded as a failure and an index still comes back, so
  // callers use ASSERT_EQ on chapter_count before they look into entries.
  book::BookIndex Index(const std::string& book) {
    book::BookIndexResult r = book::LoadBookIndex(dir_ / book, kReaderLength);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.index;
  }

  tw::testing::HeadlessPc pc_;
  // Scripts type bare names such as ch1.txt while the checks use dir_ / name, so both have to
  // reach the same directory.
  TempDir dir_{true};
};

// The book screen: an output name, then F10; the configuration menu: "compile E-Book".
constexpr char kBookAndConfig[] = "book<F10><Enter>";
// A chapter screen that names a file and a menu pick and finishes.
std::string Chapter(const std::string& file, const std::string& pick) {
  // Chapter("ch1.txt", "One") gives "ch1.txt<Enter>One<F10>". The answer to the question that
  // follows is left out, so callers add "y" for another chapter or "n" to stop.
  return file + "<Enter>" + pick + "<F10>";
}

// Makes a book by hand and saves its list, sets the book aside, compiles the list and requires an
// identical book. Anything the list or its settings file failed to carry would show as a
// difference.
TEST_F(MultiCompileTest, CreatedListCompilesToTheSameBook) {
  CreateNew(
      "book<Enter><Enter>The Lighthouse<F10><Enter>"
      "ch1.txt<Enter>The Lamp<Enter>N<Enter>Y<Enter>2<F10>y"        // print N, bookmark Y, text 2
      "ch2.txt<Enter>The Storm<Enter><Enter><Enter><Enter>3<F10>y"  // background 3
      "ch3.txt<Enter>Keeper<F10>n"                                  // no more chapters
      "y"
      "list<Enter>");  // save the file list
  EXPECT_NE(Shown(11).find("Compiling and Compressing Files. Please wait..."), std::string::npos);
  EXPECT_NE(Shown(12).find(" Writing chapter 3 of 3 "), std::string::npos)
      << "the window shows progress";
  // The first two numbers are the text and background colours, and each chapter starts from the
  // values of the one before. Chapter 1 types 2 and keeps background 1; chapter 2 types only
  // background 3 and so gets 2 3; chapter 3 types no colours and gets 2 3 again, along with the N
  // and Y typed for chapter 1.
  EXPECT_EQ(ReadAll(dir_ / "list.EBL"),
            "^MThe Lamp ^Fch1.txt ^PN ^BY 2 1 15 0 7 0 7\r\n"
            "^MThe Storm ^Fch2.txt ^PN ^BY 2 3 15 0 7 0 7\r\n"
            "^MKeeper ^Fch3.txt ^PN ^BY 2 3 15 0 7 0 7\r\n");
  std::optional<ListSettings> saved = ReadListSettingsFile(dir_ / "list.EBM");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(saved->names.output_name, "book.EXE");
  EXPECT_EQ(saved->settings.title_line1, "The Lighthouse");

  const std::string first_book = ReadAll(dir_ / "book.EXE");
  book::BookIndex first = Index("book.EXE");
  ASSERT_EQ(first.chapter_count, 3);
  EXPECT_EQ(first.entries[0].menu_pick, "The Lamp");
  EXPECT_EQ(first.entries[1].text_background, 3);
  // Moved away so that the book.EXE read below can only come from compiling the list.
  std::filesystem::rename(dir_ / "book.EXE", dir_ / "first.EXE");

  // Nothing is typed on the book screen: F10 accepts the output name and titles that list.EBM
  // supplied.
  CompileList("list<Enter><F10><Enter>");
  EXPECT_EQ(ListSettingsName(), "list.EBM");
  book::BookIndex again = Index("book.EXE");
  ASSERT_EQ(again.chapter_count, 3);
  // Comparing entries one by one, and then the settings, narrows down a difference before the
  // whole files are compared.
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(book::SerialiseChapterEntry(again.entries[k]),
              book::SerialiseChapterEntry(first.entries[k]))
        << k;
  }
  EXPECT_EQ(again.settings, first.settings);
  EXPECT_EQ(ReadAll(dir_ / "book.EXE"), first_book) << "the two books are the same file";
  // The file held book.EXE after the first run. The book screen shows the name without its
  // extension, so compiling the list writes back plain book.
  EXPECT_EQ(ReadListSettingsFile(dir_ / "list.EBM")->names.output_name, "book")
      << "the names written back are those on the book screen";
}

TEST_F(MultiCompileTest, MenuPicksTypedOutsideAsciiReachTheBookAndTheList) {
  // The CP437 bytes of e acute and a umlaut are also the codes of mouse movement and of the
  // right button, which abandons the form. The book keeps CP437; the file list is UTF-8.
  CreateNew(kBookAndConfig + Chapter("ch1.txt", "Caf\xC3\xA9 \xC3\xA0 la carte") + "y" +
            Chapter("ch2.txt", "K\xC3\xA4se") + "ny" + "list<Enter>");
  book::BookIndex book = Index("book.EXE");
  ASSERT_EQ(book.chapter_count, 2);
  // One byte per letter in the book: é is C3 A9 in UTF-8 but 82 in CP437, à is 85 and ä is 84.
  EXPECT_EQ(book.entries[0].menu_pick, "Caf\x82 \x85 la carte");
  EXPECT_EQ(book.entries[1].menu_pick, "K\x84se");
  // With only a name and a pick typed, the line shows the starting values of a chapter: printing
  // Y, bookmark N and colours 14 on 1.
  EXPECT_EQ(ReadAll(dir_ / "list.EBL"),
            "^MCaf\xC3\xA9 \xC3\xA0 la carte ^Fch1.txt ^PY ^BN 14 1 15 0 7 0 7\r\n"
            "^MK\xC3\xA4se ^Fch2.txt ^PY ^BN 14 1 15 0 7 0 7\r\n");
}

// Names typed outside ASCII, for the book, the chapters and the list, are UTF-8 on disk, and
// the list made names the chapters so that compiling it finds them again.
TEST_F(MultiCompileTest, NamesTypedOutsideAsciiAreUtf8OnDisk) {
  dir_.Write("\xC3\xA9t\xC3\xA9.txt", "Summer\r\n");  // été.txt
  // Typed below as öL.TXT, so finding it takes case folding of Ö as well as of the ASCII letters.
  dir_.Write("\xC3\x96l.txt", "Oil\r\n");             // Öl.txt
  // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
  // and the c of "cher" is one.
  CreateNew(
      "B\xC3\xBC"
      "cher<F10><Enter>" +
      Chapter("\xC3\xA9t\xC3\xA9.txt", "One") + "y" + Chapter("\xC3\xB6L.TXT", "Two") + "ny" +
      "L\xC3\xB6sung<Enter>");
  EXPECT_EQ(Index("B\xC3\xBC"
                  "cher.EXE")
                .chapter_count,
            2);
  // The list keeps each name as it was typed, not as the directory spells it: the second line says
  // öL.TXT although the file is Öl.txt.
  EXPECT_EQ(ReadAll(dir_ / "L\xC3\xB6sung.EBL"),
            "^MOne ^F\xC3\xA9t\xC3\xA9.txt ^PY ^BN 14 1 15 0 7 0 7\r\n"
            "^MTwo ^F\xC3\xB6L.TXT ^PY ^BN 14 1 15 0 7 0 7\r\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "L\xC3\xB6sung.EBM"));
  // Without this the count checked after the list compile could come from the book made by hand.
  std::filesystem::remove(dir_ /
                          "B\xC3\xBC"
                          "cher.EXE");
  // The list was saved as Lösung and is asked for as LÖSUNG, so its own name is matched without
  // regard to case too.
  CompileList("L\xC3\x96SUNG<Enter><F10><Enter>");
  EXPECT_EQ(Index("B\xC3\xBC"
                  "cher.EXE")
                .chapter_count,
            2);
}

// The settings reach the screen by way of a file: they are written to book.EBM, ListSettingsName
// is pointed at it, and RunBookScreen loads it.
TEST_F(MultiCompileTest, BookScreenStartsFromTheListSettings) {
  ListSettings list;
  list.names = {"LIGHTHOUSE.EXE", "help.hyp", "font.com"};
  list.settings = DefaultBookSettings();
  list.settings.title_line2 = "A Keeper's Year";
  list.settings.closing_command = "viewsnap bye.snp";
  list.settings.title_foreground = 12;
  list.settings.menu_row = 9;
  WriteListSettingsFile(dir_ / "book.EBM", list);
  ListSettingsName() = "book.EBM";

  BookNames names;
  book::BookSettings settings;
  pc_.Type("<Esc>");
  // Escape makes the screen return false, yet names and settings have been filled from the file by
  // then, as the checks below show.
  EXPECT_FALSE(RunBookScreen(names, settings));
  EXPECT_EQ(pc_.Row(2, 2, 79).find("* * *  CREATING  THE  E-BOOK  * * *"), 21u);
  EXPECT_EQ(pc_.Row(6, 1, 30), "  Executable E-Book Filename :");
  // Columns 32 to 79 are 48 wide: 10 for the name without .EXE and 38 blanks, so the whole field
  // is checked for leftovers.
  EXPECT_EQ(pc_.Row(6, 32, 79), "LIGHTHOUSE" + std::string(38, ' ')) << pc_.Dump();
  EXPECT_EQ(pc_.Row(8, 32, 39), "help.hyp");
  EXPECT_EQ(pc_.Row(12, 5, 19), "A Keeper's Year");
  EXPECT_EQ(pc_.Row(19, 5, 20), "viewsnap bye.snp");
  EXPECT_EQ(pc_.Row(21, 1, 39), "               Font Filename : font.com");
  // Fg, Attr and Char take the column first and then the row, whereas Row takes the row first.
  EXPECT_EQ(pc_.Fg(1, 6), 14);
  EXPECT_EQ(names.output_name, "LIGHTHOUSE");
  EXPECT_EQ(settings, list.settings);

  // The same settings go on to the two forms, so the 12 and the 9 shown there are the values
  // loaded from book.EBM.
  pc_.Type("<Esc>");
  EXPECT_FALSE(RunScreenForm(settings));
  EXPECT_EQ(pc_.Row(6, 27, 28), "12");
  EXPECT_EQ(pc_.Row(14, 1, 28), " Screen Fill Character : 176");
  pc_.Type("<Esc>");
  EXPECT_FALSE(RunMenuForm(settings));
  EXPECT_EQ(pc_.Row(7, 1, 44), "                      Menu Starting Row : 9 ");
  EXPECT_EQ(pc_.Row(20, 1, 44), "                Menu Pick Hot Key Color : 15");

  // names and settings still hold the list's values, so the checks that follow prove the screen
  // resets both. F10 returns true even with an empty output name; CreateNewEBook and
  // CompileFileList each deal with that in their own way.
  ListSettingsName().clear();
  pc_.Type("<F10>");
  EXPECT_TRUE(RunBookScreen(names, settings));
  EXPECT_EQ(names, BookNames{});
  EXPECT_EQ(settings, DefaultBookSettings()) << "without a settings file every default is back";
}

TEST_F(MultiCompileTest, DamagedSettingsFileIsReportedAndLeftAlone) {
  dir_.Write("book.EBM", "short");
  ListSettingsName() = "book.EBM";
  BookNames names;
  book::BookSettings settings;
  // The blank answers the report on the damaged file, and F10 then accepts a screen of defaults.
  pc_.Type(" <F10>");
  EXPECT_TRUE(RunBookScreen(names, settings));
  EXPECT_EQ(settings, DefaultBookSettings());
  // The name is dropped along with the contents, so the damaged file is no longer the current
  // settings file.
  EXPECT_EQ(ListSettingsName(), "");
  EXPECT_EQ(ReadAll(dir_ / "book.EBM"), "short");
}

TEST_F(MultiCompileTest, OutOfRangeColourIsRefusedUntilCorrected) {
  book::BookSettings settings = DefaultBookSettings();
  // The first Tab leads to the title background, which takes 0 to 7. The script ends at the
  // refusal, so the message is still on row 25.
  RunUntilWaiting("<Tab>16<F10>", [&] { RunScreenForm(settings); });
  EXPECT_EQ(pc_.Row(25),
            "       Error value must be in the range 0 to 7 - press any key & correct        ");
  EXPECT_EQ(pc_.console().beeps(), 1);
}

TEST_F(MultiCompileTest, OutOfRangeColourMustBeCorrectedBeforeF10) {
  book::BookSettings settings = DefaultBookSettings();
  // The first F10 is refused because of 16 and the blank clears the message. The second F10 meets
  // the same 16 and is refused again, which makes two beeps. After the next blank, 5 replaces 16
  // and the last F10 is accepted.
  pc_.Type("<Tab>16<F10> <F10> 5<F10>");
  EXPECT_TRUE(RunScreenForm(settings));
  EXPECT_EQ(settings.title_background, 5);
  EXPECT_EQ(pc_.console().beeps(), 2) << "F10 is refused while 16 stands";
  EXPECT_EQ(pc_.Row(6, 57, 58), "5 ");
}

TEST_F(MultiCompileTest, EscapeInMenuFormCancelsAndSavesNothing) {
  dir_.Write("list.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n^MTwo ^Fch2.txt ^PY ^BN\r\n");
  ListSettings list;
  list.names.output_name = "LIGHTHOUSE.EXE";
  list.settings = DefaultBookSettings();
  WriteListSettingsFile(dir_ / "list.EBM", list);
  const std::string before = ReadAll(dir_ / "list.EBM");
  // Taken once the list and its settings file exist, so any file that appears later was written by
  // the compile.
  const std::vector<std::string> files = dir_.Names();

  // Down and Enter take the second pick of the configuration menu. Tab, 5 and F10 complete the
  // screen form, 3 is typed in the menu form, and Escape there abandons both changes. The last
  // blank answers the message.
  CompileList("list<Enter><F10><Down><Enter><Tab>5<F10>3<Esc> ");
  EXPECT_EQ(Shown(19, 2, 79).find("FILELIST compilation aborted"), 25u);
  EXPECT_EQ(ReadAll(dir_ / "list.EBM"), before);
  EXPECT_EQ(dir_.Names(), files) << "no book is written";
}

// Each list but good has one thing wrong with it, and the good one is stopped by what is typed
// instead. No case may leave a book behind.
TEST_F(MultiCompileTest, FileListStops) {
  dir_.Write("one.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n");
  dir_.Write("gap.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n\r\n^MTwo ^Fch2.txt ^PY ^BN\r\n");
  dir_.Write("lost.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n^MTwo ^Fgone.txt ^PY ^BN\r\n");
  dir_.Write("long.txt", std::string(81, 'x') + "\r\n");
  dir_.Write("wide.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n^MTwo ^Flong.txt ^PY ^BN\r\n");
  dir_.Write("bad.hyp", "not hypertext");
  dir_.Write("good.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n^MTwo ^Fch2.txt ^PY ^BN\r\n");
  // The blank at the end of each script answers the message. The nolist case has no keys for the
  // book screen, because a missing list is reported before that screen opens.
  struct Case {
    const char* keys;
    const char* message;
  } cases[] = {
      {"one<Enter>book<F10><Enter> ",
       "File List only has one Chapter. Please use Single Chapter option."},
      {"gap<Enter>book<F10><Enter> ", "No FILELIST switches found"},
      {"lost<Enter>book<F10><Enter> ", "The file gone.txt was not found."},
      {"wide<Enter>book<F10><Enter> ", "A line in long.txt is longer than 80 characters."},
      {"good<Enter><F10><Enter> ", "No Executable file named."},
      {"good<Enter>book<Enter>bad<F10><Enter> ", "bad.hyp is not a compiled HyperText file."},
      {"good<Enter>book<F10><Esc> ", "FILELIST compilation aborted"},
      {"nolist<Enter> ", "The file nolist.EBL was not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    CompileList(c.keys);
    EXPECT_NE(Shown(19).find(c.message), std::string::npos) << Shown(19);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "book.EXE"));
  }
  // The same list now compiles, which shows that its cases above stopped because of the keys and
  // not the list.
  CompileList("good<Enter>book<F10><Enter>");
  EXPECT_EQ(Index("book.EXE").chapter_count, 2);
}

TEST_F(MultiCompileTest, BothCompilesTellOfCharactersWithNoScreenFormOnceAChapter) {
  dir_.Write("tabbed.txt", "The Tide\r\n\tin\r\n\tout \xE2\x98\x83\r\n");
  // Three characters here lie outside ASCII, two quotation marks and an ellipsis, yet the note
  // expected below counts one.
  dir_.Write("quoted.txt", "She said \xE2\x80\x9Cwait\xE2\x80\x9D\xE2\x80\xA6\r\n");
  dir_.Write("notes.EBL",
             "^MTabbed ^Ftabbed.txt ^PY ^BN\r\n^MPlain ^Fch2.txt ^PY ^BN\r\n"
             "^MQuoted ^Fquoted.txt ^PY ^BN\r\n");
  // The tabs are blanks: only the snowman counts.
  const std::vector<std::string> notes = {
      "tabbed.txt: 1 character has no screen form (first on line 3).",
      "quoted.txt: 1 character has no screen form (first on line 1)."};
  struct Case {
    const char* what;
    std::string keys;  // up to the end of the compile
    std::function<void()> run;
  } cases[] = {
      {"a file list", "notes<Enter>" + std::string(kBookAndConfig),
       [&] { CompileFileList(Reader()); }},
      {"a new e-book",
       kBookAndConfig + Chapter("tabbed.txt", "Tabbed") + "y" + Chapter("ch2.txt", "Plain") + "y" +
           Chapter("quoted.txt", "Quoted") + "nn",
       [&] { CreateNewEBook(Reader()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string keys = c.keys;
    // Each pass gets one note further. The first script ends at the note for tabbed.txt; the added
    // blank answers it, and the second pass ends at the note for quoted.txt. The book is removed
    // each time so that Index reads the one this pass wrote.
    for (const std::string& note : notes) {
      // The script runs out at the note: the book is already written.
      RunUntilWaiting(keys, c.run);
      EXPECT_NE(Shown(19).find(note), std::string::npos) << Shown(19);
      EXPECT_EQ(Index("book.EXE").chapter_count, 3);
      CloseWindows();
      std::filesystem::remove(dir_ / "book.EXE");
      keys += " ";
    }
    // With a blank for each of the two notes the action now runs to its end. A note for ch2.txt
    // would need a third and throw.
    pc_.Type(keys);
    c.run();
    EXPECT_EQ(pc_.console().Pending(), 0u)
        << "one note for each of the two chapters, none for the plain one";
    EXPECT_EQ(Index("book.EXE").chapter_count, 3);
    std::filesystem::remove(dir_ / "book.EXE");
  }
}

TEST_F(MultiCompileTest, ChapterLoopBranches) {
  // Ends with the "y" to another chapter, so the keys added by a case are typed on the third
  // chapter screen.
  const std::string two =
      kBookAndConfig + Chapter("ch1.txt", "One") + "y" + Chapter("ch2.txt", "Two") + "y";
  // In rest the answers follow the order of the questions. "nnn" after Escape means do not abort,
  // no further chapter, no file list; "yn" means compile the current entries, no file list.
  struct Case {
    const char* what;
    std::string keys;        // up to the question or message to look at
    const char* waiting_on;  // what the screen shows then, on row 19 or 21 ("" for nothing)
    std::string rest;        // the keys that finish the action
    int chapters;            // in the book written, 0 for none
  } cases[] = {
      {"Escape on the first chapter cancels at once", kBookAndConfig + std::string("<Esc>"), "", "",
       0},
      {"Escape with two chapters asks, yes aborts", two + "<Esc>", " Abort Entry ?  (Y/N) ", "y",
       0},
      {"Escape then no goes on with the screen's values", two + "ch3.txt<Enter>Three<Esc>",
       " Abort Entry ?  (Y/N) ", "nnn", 3},
      {"an empty name asks to compile the current entries", two + "<F10>",
       " Compile Current Entries ?  (Y/N) ", "yn", 2},
      {"or to go on", two + "<F10>n", " Continue with Entries ?  (Y/N) ", "n", 0},
      {"going on shows the next chapter", two + "<F10>ny" + Chapter("ch3.txt", "Three"),
       " Add Another ?  (Y/N) ", "nn", 3},
      {"one chapter is not a book", kBookAndConfig + Chapter("ch1.txt", "One") + "n",
       "For one Text file please use Single Chapter option.", " ", 0},
      {"an entry without a menu pick is refused", kBookAndConfig + std::string("ch1.txt<F10>"),
       "Error - incorrect filename or no Menu listing.", " <Esc>", 0},
      {"a missing file is refused", kBookAndConfig + Chapter("nothere.txt", "One"),
       "Error - incorrect filename or no Menu listing.", " <Esc>", 0},
      {"a chapter that is too long is refused", "book<F10><Enter>" + Chapter("long.txt", "One"),
       "long.txt is longer than 790 lines.", " <Esc>", 0},
      {"an empty output name cancels", "<F10>", "", "", 0},
  };
  std::string long_text;
  // 791 lines is one more than a chapter may have.
  for (int i = 0; i < 791; ++i) long_text += "line\r\n";
  dir_.Write("long.txt", long_text);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case with a question to look at runs twice: up to the question, then from the start with
    // the keys that finish it. An empty waiting_on skips the first run.
    if (*c.waiting_on != '\0') {
      RunUntilWaiting(c.keys, [&] { CreateNewEBook(Reader()); });
      // Messages appear on row 19 and some questions on row 21, so both rows are searched.
      EXPECT_NE((pc_.Row(19) + pc_.Row(21)).find(c.waiting_on), std::string::npos) << pc_.Dump();
      CloseWindows();
    }
    CreateNew(c.keys + c.rest);
    if (c.chapters == 0) {
      EXPECT_FALSE(std::filesystem::exists(dir_ / "book.EXE"));
    } else {
      EXPECT_EQ(Index("book.EXE").chapter_count, c.chapters);
      // Removed so that a later case that expects no book does not find this one.
      std::filesystem::remove(dir_ / "book.EXE");
    }
  }
}

// A directory under the book's name is reported on the book screen, which comes back with
// everything as typed; the book then has the title typed before the message.
TEST_F(MultiCompileTest, ADirectoryUnderTheBooksNameBringsTheBookScreenBackAsTyped) {
  std::filesystem::create_directory(dir_ / "shelf.EXE");
  dir_.Write("good.EBL", "^MOne ^Fch1.txt ^PY ^BN\r\n^MTwo ^Fch2.txt ^PY ^BN\r\n");
  // The second Enter passes over the HyperText name, so the title lands on its first line.
  const std::string kBookScreen = "shelf<Enter><Enter>The Lighthouse<F10>";
  struct Case {
    const char* what;
    std::function<void()> action;
    std::string before;  // the keys that lead to the book screen
    std::string after;   // the keys from the configuration menu on
  };
  const Case kCases[] = {
      {"Create New E-Book", [this] { CreateNewEBook(Reader()); }, "",
       "<Enter>" + Chapter("ch1.txt", "One") + "y" + Chapter("ch2.txt", "Two") + "nn"},
      {"compile a File List", [this] { CompileFileList(Reader()); }, "good<Enter>", "<Enter>"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Stops at the message, before any key has answered it.
    RunUntilWaiting(c.before + kBookScreen, c.action);
    EXPECT_NE(pc_.Row(19).find("shelf.EXE is a directory: no book can be written under that name."),
              std::string::npos)
        << pc_.Dump();
    CloseWindows();
    // A key for the message, then the output name put right on the screen shown again.
    pc_.Type(c.before + kBookScreen + "k" + "book<F10>" + c.after);
    c.action();
    EXPECT_EQ(pc_.console().Pending(), 0u);
    EXPECT_EQ(Index("book.EXE").settings.title_line1, "The Lighthouse")
        << "the title typed was lost";
    std::filesystem::remove(dir_ / "book.EXE");
  }
}

TEST_F(MultiCompileTest, RefusedEntryAsksForTheSameChapterAgain) {
  // The second entry has a file name but no menu pick, so F10 is refused, and the blank answers
  // the message. The number must stay at 2, since the refused entry was not added.
  RunUntilWaiting(kBookAndConfig + Chapter("ch1.txt", "One") + "y" + "ch2.txt<F10> ",
                  [&] { CreateNewEBook(Reader()); });
  EXPECT_EQ(pc_.Row(5, 2, 14), "File Number 2");
  EXPECT_EQ(pc_.Row(8, 25, 30), "      ") << "the file name is cleared";
  EXPECT_EQ(pc_.Row(12, 5, 35), "            Allow Printing :  Y");
}

TEST_F(MultiCompileTest, QuestionsSitInTheirBoxes) {
  RunUntilWaiting(kBookAndConfig + Chapter("ch1.txt", "One"), [&] { CreateNewEBook(Reader()); });
  EXPECT_EQ(pc_.Row(21, 51, 72), " Add Another ?  (Y/N) ");
  // C9 is the upper left corner of a double frame in CP437. It sits one column left of the
  // question and one row above it.
  EXPECT_EQ(pc_.Char(50, 20), 0xC9) << "a double-line frame";
  // The low four bits are the foreground, 14, and the bits above them the background, 1.
  EXPECT_EQ(pc_.Attr(51, 21), 0x1E) << "yellow on blue";
}

TEST_F(MultiCompileTest, FullBookGoesOnToCompile) {
  std::string keys = kBookAndConfig;
  // Gives 249 chapters, each followed by "y". The 250th is added after the loop without an answer,
  // because a full book shows a message instead of asking for another.
  for (int k = 1; k < 250; ++k) keys += Chapter("ch1.txt", "C" + std::to_string(k)) + "y";
  keys += Chapter("ch2.txt", "Last");
  RunUntilWaiting(keys, [&] { CreateNewEBook(Reader()); });
  EXPECT_EQ(pc_.Row(19, 2, 79).find("The E-Book is full: 250 chapters is the most it can hold."),
            10u);

  pc_.console().FlushInput();
  CloseWindows();
  // The blank answers the message and "n" declines the file list; no question about another
  // chapter comes between them.
  CreateNew(keys + " n");
  book::BookIndex book = Index("book.EXE");
  ASSERT_EQ(book.chapter_count, 250);
  EXPECT_EQ(book.entries[249].menu_pick, "Last");
}

// Every script ends with F1, so the run stops with the help window open and its text can be read
// in place.
TEST_F(MultiCompileTest, HelpOnEveryKindOfField) {
  struct Case {
    const char* what;
    std::function<void()> run;
    std::string keys;
    int col, row;
    const char* text;
  } cases[] = {
      {"book output name",
       [] {
         BookNames n;
         book::BookSettings s;
         RunBookScreen(n, s);
       },
       "<F1>", 16, 12, "The extension .EXE will be added automatically."},
      {"book title",
       [] {
         BookNames n;
         book::BookSettings s;
         RunBookScreen(n, s);
       },
       "<Tab><Tab><Tab><F1>", 12, 14, "have three lines."},
      {"book closing command",
       [] {
         BookNames n;
         book::BookSettings s;
         RunBookScreen(n, s);
       },
       "<Up><Up><F1>", 14, 11, "This command will be executed when the program ends."},
      {"screen title box",
       [] {
         book::BookSettings s;
         RunScreenForm(s);
       },
       "<Tab><Tab><Tab><F1>", 19, 17, "  9 = 4 with dropped shadow"},
      {"screen box justify",
       [] {
         book::BookSettings s;
         RunScreenForm(s);
       },
       "<Up><Up><Up><Up><Up><Up><Up><Up><Up><Up><F1>", 8, 13,
       "  3 = Title Box covers full screen width."},
      {"menu row",
       [] {
         book::BookSettings s;
         RunMenuForm(s);
       },
       "<Tab><F1>", 20, 13, "defines the Menu starting row."},
      {"menu box type",
       [] {
         book::BookSettings s;
         RunMenuForm(s);
       },
       "<Tab><Tab><F1>", 20, 9, "There are 5 types of Menu box available."},
      {"chapter menu pick", [this] { CreateNewEBook(Reader()); },
       std::string(kBookAndConfig) + "<Tab><F1>", 19, 13, "highlighted and act as a \"Hot Key\"."},
      {"chapter bookmark", [this] { CreateNewEBook(Reader()); },
       std::string(kBookAndConfig) + "<Up><Up><Up><Up><Up><Up><Up><Up><F1>", 11, 12,
       "Enter Y to enable the BookMark feature in this Text file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before ended with its form and help window still open.
    CloseWindows();
    RunUntilWaiting(c.keys, c.run);
    std::string text = c.text;
    // The slice is exactly as long as the expected text, so the text must begin at the given
    // column.
    EXPECT_EQ(pc_.Row(c.row, c.col, c.col + static_cast<int>(text.size()) - 1), text) << pc_.Dump();
    EXPECT_EQ(pc_.Attr(c.col, c.row), 0x70) << "black on light grey";
  }
}

}  // namespace
}  // namespace tw::compiler
