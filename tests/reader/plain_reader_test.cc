/*
 * Tests how the reader parses its command line and what it prints when it works without the
 * screen: the chapter list, a chapter's text, the question-and-answer plain mode, and screen mode
 * with output that is no terminal. A fixture test hands chapter texts to Compile, which leaves
 * book.exe in the test's temporary directory, then Run feeds prepared input to RunWithoutScreen
 * and returns the exit code, output and error text. no_print_ has to be set before Compile, which
 * copies it into the chapter entries. Compile always writes to the same book.exe, so a book must
 * be run before the next one is compiled.
 */
#include "reader/plain_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "compiler/book_writer.h"
#include "support/sample_records.h"
#include "support/temp_dir.h"

namespace tw::reader {
namespace {

// Serves both as the length of reader.bin and as the offset passed to RunWithoutScreen for the
// book's data, so the two must stay equal.
constexpr size_t kFakeReaderSize = 3000;

// The result of one run; code starts at -1, a value no test expects, so a result that was not
// filled in cannot pass.
struct Ran {
  int code = -1;
  std::string out, err;
};

// What a stream written by the reader holds.
std::string Contents(std::FILE* f) {
  // The stream was last written to, and C requires a flush or a repositioning before it is read;
  // the rewind also goes back to the first byte.
  std::fflush(f);
  std::rewind(f);
  std::string bytes;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  // Closing deletes a file made by tmpfile, so each stream can be read here just once and must not
  // be closed again by the caller.
  std::fclose(f);
  return bytes;
}

// The lines of a chapter named by their numbers: "line 1" to "line count".
std::string NumberedLines(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "line " + std::to_string(k) + "\r\n";
  return text;
}

// Books made by the real writer, with a small stand-in for the reader program at their head,
// read without the screen through temporary files.
class PlainReaderTest : public ::testing::Test {
 protected:
  PlainReaderTest() {
    std::string reader(kFakeReaderSize, '\0');
    for (size_t i = 0; i < reader.size(); ++i) reader[i] = static_cast<char>(i * 31);
    dir_.Write("reader.bin", reader);
  }

  // Compiles the chapter texts into book.exe; menu text k is picks[k] or "Chapter k".
  std::string Compile(const std::vector<std::string>& texts,
                      const std::vector<std::string>& picks = {}) {
    compiler::BookRequest req;
    req.output_name = dir_ / "book.exe";
    for (size_t i = 0; i < texts.size(); ++i) {
      std::string name = "ch" + std::to_string(i + 1) + ".txt";
      dir_.Write(name, texts[i]);
      req.chapter_files.push_back(dir_ / name);
      // picks may be shorter than texts: chapters past its end get the default name.
      std::string pick = i < picks.size() ? picks[i] : "Chapter " + std::to_string(i + 1);
      // no_print_ may be shorter than the book too. With {false, true} and three chapters, only
      // chapter 2 gets print 0; chapter 3 lies past the end and stays printable.
      uint8_t print = i < no_print_.size() && no_print_[i] ? 0 : 1;
      req.chapter_entries.push_back(
          testing::SampleChapterEntry(pick, print, 0, {14, 1, 15, 0, 0, 0, 7}));
    }
    // Only a book of several chapters is given settings; a single chapter leaves the request's own
    // default in place.
    if (texts.size() > 1) req.settings = testing::SampleBookSettings();
    compiler::CompileBook(req, compiler::ReaderSource{dir_ / "reader.bin", 0, kFakeReaderSize});
    return req.output_name;
  }

  // Runs the reader once with all its answers prepared beforehand; when they are used up, it meets
  // the end of the input. The default of ten rows gives screenfuls of nine lines in plain mode,
  // which the expected line ranges below depend on.
  Ran Run(const std::string& book, ReaderMode mode, std::optional<std::string> parameter,
          const std::string& input = "", int rows = 10) {
    PlainIo io;
    io.rows = rows;
    io.in = std::tmpfile();
    io.out = std::tmpfile();
    io.err = std::tmpfile();
    std::fwrite(input.data(), 1, input.size(), io.in);
    // Without this the reader would start at the end of what was just written and see no input.
    std::rewind(io.in);
    Ran ran;
    ran.code = RunWithoutScreen(book, kFakeReaderSize, mode, parameter, io);
    // Only the input is closed here; Contents closes the other two after reading them.
    std::fclose(io.in);
    ran.out = Contents(io.out);
    ran.err = Contents(io.err);
    return ran;
  }

  std::vector<bool> no_print_;  // chapters whose author does not allow printing
  testing::TempDir dir_;
};

TEST(ReaderCommandLineTest, OptionsAndTheChapterArgument) {
  struct Case {
    std::vector<const char*> args;
    ReaderMode mode;
    const char* parameter;  // nullptr: none
    bool error;
  } cases[] = {
      {{}, ReaderMode::kScreen, nullptr, false},
      {{"3"}, ReaderMode::kScreen, "3", false},
      {{"word"}, ReaderMode::kScreen, "word", false},  // ignored later, as always
      {{"2", "3"}, ReaderMode::kScreen, "2", false},   // the first argument counts
      {{"--list"}, ReaderMode::kList, nullptr, false},
      {{"--text", "3"}, ReaderMode::kText, "3", false},
      {{"3", "--text"}, ReaderMode::kText, "3", false},
      {{"--text"}, ReaderMode::kText, nullptr, true},
      {{"--plain"}, ReaderMode::kPlain, nullptr, false},
      {{"--plain", "2"}, ReaderMode::kPlain, "2", false},
      {{"--help"}, ReaderMode::kHelp, nullptr, false},
      {{"-h"}, ReaderMode::kHelp, nullptr, false},
      {{"--list", "--list"}, ReaderMode::kList, nullptr, false},
      {{"--list", "--plain"}, ReaderMode::kList, nullptr, true},
      {{"--lst"}, ReaderMode::kScreen, nullptr, true},
  };
  for (const auto& c : cases) {
    // The program's name takes the first place, as in a real argv, so the arguments under test
    // start at index 1.
    std::vector<const char*> argv{"BOOK.EXE"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const char* a : c.args) shown += std::string(a) + " ";
    ReaderCommandLine cl = ParseReaderCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(!cl.error.empty(), c.error) << shown << cl.error;
    // After an error neither mode nor parameter is compared, so the mode in the table's error rows
    // is only a filler.
    if (c.error) continue;
    EXPECT_EQ(cl.mode, c.mode) << shown;
    EXPECT_EQ(cl.parameter.has_value(), c.parameter != nullptr) << shown;
    if (c.parameter) {
      EXPECT_EQ(*cl.parameter, c.parameter) << shown;
    }
  }
}

// The second argument is the number of chapters, and 0 stands for no such chapter. Leading zeros
// are accepted up to three digits: "003" is 3, but "0002" gives 0 although its value would be in
// range.
TEST(ReaderCommandLineTest, ChapterNumbers) {
  struct Case {
    const char* text;
    int number;
  } cases[] = {{"1", 1}, {"3", 3},   {"003", 3}, {"4", 0},  {"0", 0},
               {"", 0},  {"two", 0}, {"2a", 0},  {"-2", 0}, {"0002", 0}};
  for (const auto& c : cases) EXPECT_EQ(ChapterNumberOf(c.text, 3), c.number) << c.text;
}

TEST(ReaderCommandLineTest, UsageNamesEveryOption) {
  std::string usage = ReaderUsage("LAMP.EXE");
  for (const char* option : {"--list", "--text CHAPTER", "--plain", "--help", "LAMP.EXE"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

// Twelve chapters make the numbers two digits wide, so 1 to 9 get a blank in front.
TEST_F(PlainReaderTest, ListNumbersTheMenuAlignedAndInUtf8) {
  std::vector<std::string> texts(12, "text\r\n");
  std::vector<std::string> picks(12);
  for (size_t k = 0; k < picks.size(); ++k) picks[k] = "Chapter " + std::to_string(k + 1);
  picks[0] = "Caf\x82 and tea   ";  // CP437, as the menu form takes it; trailing blanks go
  Ran ran = Run(Compile(texts, picks), ReaderMode::kList, std::nullopt);
  EXPECT_EQ(ran.code, 0) << ran.err;
  // The 38 bytes are 18 for the first line, where the accented letter takes two in UTF-8, 14 for
  // the second, and 6 of the third.
  EXPECT_EQ(ran.out.substr(0, 38), " 1  Caf\xC3\xA9 and tea\n 2  Chapter 2\n 3  Ch");
  EXPECT_NE(ran.out.find("\n 9  Chapter 9\n10  Chapter 10\n11  Chapter 11\n12  Chapter 12\n"),
            std::string::npos)
      << ran.out;
  EXPECT_EQ(ran.err, "");
}

// Bars vanish here without leaving a blank, so "collar |had| a" becomes "collar had a", while the
// browser draws a space for each bar. A tilde is printed as it stands, the empty line is kept, and
// each CR LF comes out as a single LF.
TEST_F(PlainReaderTest, TextDropsBoldMarksAndBarsAndWritesUtf8Lines) {
  std::string book =
      Compile({"first\r\n",
               "The `brass` collar |had| a lamp\r\nCaf\xC3\xA9 ~ tilde stays\r\n\r\nlast\r\n"});
  Ran ran = Run(book, ReaderMode::kText, "2");
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.out, "The brass collar had a lamp\nCaf\xC3\xA9 ~ tilde stays\n\nlast\n");
}

TEST_F(PlainReaderTest, TextOfACommandChapterNamesItAndRunsNothing) {
  // The file is the bait: the chapter's command would remove it if it were run.
  dir_.Write("ran.txt", "");
  std::string book =
      Compile({"alpha\r\n", "#Z rm ran.txt\r\nsecond line\r\n"}, {"Alpha", "Show the picture"});
  Ran ran = Run(book, ReaderMode::kText, "2");
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.out.substr(0, ran.out.find('\n')), "Show the picture");
  EXPECT_NE(ran.out.find("command chapter"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.out.find("second line"), std::string::npos) << ran.out;
  EXPECT_EQ(testing::ReadAll(dir_ / "ran.txt"), "") << "the command was not run";
  // The five are reader.bin, ch1.txt, ch2.txt, book.exe and ran.txt; had the command run, four
  // would be left.
  EXPECT_EQ(dir_.Names().size(), 5u) << "ran.txt is still there";
}

// The two refusals have different exit codes: 2 for a chapter the book does not have, 1 for one
// that may not be copied. Both leave the output empty, so a script never takes the message for
// text.
TEST_F(PlainReaderTest, TextRefusesAChapterThatIsNotThereOrMayNotBeCopied) {
  no_print_ = {false, true};
  std::string book = Compile({"alpha\r\n", "secret\r\n", "gamma\r\n"});
  for (const char* missing : {"4", "0", "two"}) {
    Ran ran = Run(book, ReaderMode::kText, missing);
    EXPECT_EQ(ran.code, 2) << missing;
    EXPECT_EQ(ran.out, "") << missing;
    EXPECT_NE(ran.err.find("chapters 1 to 3"), std::string::npos) << missing << ran.err;
  }
  Ran secret = Run(book, ReaderMode::kText, "2");
  EXPECT_EQ(secret.code, 1);
  EXPECT_EQ(secret.out, "");
  EXPECT_NE(secret.err.find("does not allow"), std::string::npos) << secret.err;
}

// Screen mode falls back to printing because its streams are temporary files. A valid chapter
// number prints that chapter; no parameter, or one that names no chapter, prints the list and
// still exits with 0, where text mode would exit with 2 for "9".
TEST_F(PlainReaderTest, OutputThatIsNoTerminalTakesWhatTheScreenWouldShow) {
  std::string book = Compile({"alpha\r\n", "beta `bold`\r\n", "gamma\r\n"});
  struct Case {
    std::optional<std::string> parameter;
    const char* out;
  } cases[] = {
      {"2", "beta bold\n"},
      {std::nullopt, "1  Chapter 1\n2  Chapter 2\n3  Chapter 3\n"},
      {"9", "1  Chapter 1\n2  Chapter 2\n3  Chapter 3\n"},
      {"word", "1  Chapter 1\n2  Chapter 2\n3  Chapter 3\n"},
  };
  for (const auto& c : cases) {
    Ran ran = Run(book, ReaderMode::kScreen, c.parameter);
    EXPECT_EQ(ran.code, 0) << c.parameter.value_or("none");
    EXPECT_EQ(ran.out, c.out) << c.parameter.value_or("none");
  }
  // A book of one chapter opens it, menu or not.
  std::string single = Compile({"only `one`\r\n"});
  EXPECT_EQ(Run(single, ReaderMode::kScreen, std::nullopt).out, "only one\n");
}

TEST_F(PlainReaderTest, ADamagedBookSaysSoAndPrintsNothing) {
  std::string book = Compile({"alpha\r\n", "beta\r\n"});
  std::string bytes = testing::ReadAll(book);
  std::string changed = bytes;
  // Flipping one bit keeps the file's length, so only the check of the contents can notice the
  // change. The intact book.exe stays on disk for the second half of the test.
  changed[10] = static_cast<char>(changed[10] ^ 1);  // inside the self-checked head
  std::string damaged = dir_.Write("damaged.exe", changed);
  for (ReaderMode mode : {ReaderMode::kList, ReaderMode::kText, ReaderMode::kPlain}) {
    // Chapter 1 exists and an answer is waiting, so nothing but the failed check can keep the
    // output empty.
    Ran ran = Run(damaged, mode, "1", "1\n");
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_NE(ran.err.find("damaged has failed the self-verification test!!"), std::string::npos)
        << ran.err;
  }
  // A book that passes its check but whose index is wrong (read at the wrong offset).
  PlainIo io;
  io.out = std::tmpfile();
  io.err = std::tmpfile();
  EXPECT_EQ(RunWithoutScreen(book, 100, ReaderMode::kList, std::nullopt, io), 1);
  EXPECT_EQ(Contents(io.out), "");
  EXPECT_NE(Contents(io.err).find("The book is damaged"), std::string::npos);
}

TEST_F(PlainReaderTest, PlainReadsAScreenfulAtATimeAndFinds) {
  std::string chapter = NumberedLines(50);
  chapter.replace(chapter.find("line 40\r\n"), 9, "the `brass` collar |had| it\r\n");
  std::string book = Compile({"alpha\r\n", chapter, "gamma\r\n"});
  // Ten rows: a screenful of nine lines, the first one less for the chapter's heading.
  Ran ran = Run(book, ReaderMode::kPlain, std::nullopt,
                "2\n\n/Line 3\n/\n/BRASS COLLAR HAD\n/nowhere\nb\n45\n\nq\nq\n");
  EXPECT_EQ(ran.code, 0) << ran.err;
  const std::string& out = ran.out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no control string";
  const std::string menu =
      "The Lighthouse Keeper's Almanac\n\n1  Chapter 1\n2  Chapter 2\n3  Chapter 3\n"
      "Chapter (1-3), Enter to list them, q to quit: ";
  // The answers come from a file and are not echoed, so each prompt is followed directly by the
  // next output on the same line.
  const std::string expected =
      menu + "Chapter 2: Chapter 2\n" + "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\n" +
      "line 7\nline 8\n" +
      "[lines 1-8 of 50] Enter more, b back, number line, /text find, q menu: " +
      "line 9\nline 10\nline 11\nline 12\nline 13\nline 14\nline 15\nline 16\nline 17\n" +
      "[lines 9-17 of 50] Enter more, b back, number line, /text find, q menu: " +
      "line 30\nline 31\nline 32\nline 33\nline 34\nline 35\nline 36\nline 37\nline 38\n" +
      "[lines 30-38 of 50] Enter more, b back, number line, /text find, q menu: " +
      "line 31\nline 32\nline 33\nline 34\nline 35\nline 36\nline 37\nline 38\nline 39\n" +
      "[lines 31-39 of 50] Enter more, b back, number line, /text find, q menu: " +
      "the brass collar had it\nline 41\nline 42\nline 43\nline 44\nline 45\nline 46\n" +
      "line 47\nline 48\n" +
      "[lines 40-48 of 50] Enter more, b back, number line, /text find, q menu: " +
      "Pattern not found\n" +
      "[lines 40-48 of 50] Enter more, b back, number line, /text find, q menu: " +
      "line 31\nline 32\nline 33\nline 34\nline 35\nline 36\nline 37\nline 38\nline 39\n" +
      "[lines 31-39 of 50] Enter more, b back, number line, /text find, q menu: " +
      "line 45\nline 46\nline 47\nline 48\nline 49\nline 50\n" +
      "[lines 45-50 of 50, end] Enter or q menu, b back, number line, /text find: " +
      // Enter at the end leaves the chapter; the menu comes again.
      menu + "";
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  // q at the menu ends: nothing follows its prompt.
  EXPECT_EQ(out.substr(expected.size()), "") << out.substr(expected.size());
}

TEST_F(PlainReaderTest, PlainAnswersWhatItDoesNotTake) {
  std::string book = Compile({"alpha\r\n", NumberedLines(30)});
  Ran ran = Run(book, ReaderMode::kPlain, std::nullopt, "7\nx\n2\nzz\n999\nq\nq\n");
  EXPECT_EQ(ran.code, 0);
  EXPECT_NE(ran.out.find("There is no chapter 7.\n"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("There is no chapter x.\n"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("Enter, b, a line number, /text or q.\n"), std::string::npos);
  // A line beyond the chapter shows its last line.
  EXPECT_NE(ran.out.find(": line 30\n[lines 30-30 of 30, end]"), std::string::npos) << ran.out;
}

TEST_F(PlainReaderTest, PlainOpensTheChapterGivenOrTheOnlyOneAndEndsWhenLeft) {
  std::string book = Compile({"alpha\r\n", "beta\r\n", "gamma\r\n"});
  // A chapter given as parameter opens without the menu, and leaving it ends the run even though
  // the book has others, so the prompt offers "quit" instead of "menu". The exact comparison also
  // shows that nothing follows the prompt.
  Ran given = Run(book, ReaderMode::kPlain, "3", "\n");
  EXPECT_EQ(given.out,
            "Chapter 3: Chapter 3\ngamma\n"
            "[lines 1-1 of 1, end] Enter or q quit, b back, number line, /text find: ");
  Ran single = Run(Compile({"only\r\n"}), ReaderMode::kPlain, std::nullopt, "q\n");
  EXPECT_EQ(single.out.substr(0, 29), "Chapter 1: Chapter 1\nonly\n[li");
  EXPECT_NE(single.out.find("q quit"), std::string::npos);
}

TEST_F(PlainReaderTest, PlainEndsQuietlyWhenTheInputEnds) {
  std::string book = Compile({"alpha\r\n", NumberedLines(30)});
  // The input ends at the menu, at the first screenful's prompt and at the second's. Prompts have
  // no line end of their own, so the final newline must be added when the input runs out.
  for (const char* input : {"", "2\n", "2\n\n"}) {
    Ran ran = Run(book, ReaderMode::kPlain, std::nullopt, input);
    EXPECT_EQ(ran.code, 0) << input;
    EXPECT_EQ(ran.out.back(), '\n') << "the shell's prompt starts on a line of its own";
    EXPECT_EQ(ran.err, "");
  }
}

TEST_F(PlainReaderTest, PlainNamesACommandChapterAndGoesBackToTheMenu) {
  std::string book = Compile({"alpha\r\n", "#Z medley pic.pcx\r\n"}, {"Alpha", "Picture"});
  // The q answers the menu, not the chapter: a command chapter shows its notice without prompting.
  Ran ran = Run(book, ReaderMode::kPlain, std::nullopt, "2\nq\n");
  EXPECT_NE(ran.out.find("Chapter 2: Picture\nThis is a command chapter"), std::string::npos)
      << ran.out;
  EXPECT_EQ(ran.out.find("medley"), std::string::npos);
  // The menu follows at once.
  EXPECT_NE(ran.out.find("run here.\nThe Lighthouse"), std::string::npos) << ran.out;
}

TEST_F(PlainReaderTest, OutputThatCannotBeWrittenIsAnError) {
  std::string book = Compile({"alpha\r\n", "beta\r\n"});
  PlainIo io;
  // On Linux every write to this device fails as if the disk were full. Output this short can sit
  // in the stream's buffer, so the error may show only when the reader flushes it.
  io.out = std::fopen("/dev/full", "w");
  ASSERT_NE(io.out, nullptr);
  io.err = std::tmpfile();
  EXPECT_EQ(RunWithoutScreen(book, kFakeReaderSize, ReaderMode::kText, "2", io), 1);
  std::fclose(io.out);
  EXPECT_NE(Contents(io.err).find("cannot be written"), std::string::npos);
}

}  // namespace
}  // namespace tw::reader
