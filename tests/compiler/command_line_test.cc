// The command line: its words taken apart, the messages of every refusal as FILE:LINE: text on
// standard error with exit code 1, books that are the same bytes wherever and whenever they are
// built, and verify's answer.
#include "compiler/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "book/book_format.h"
#include "book/names.h"
#include "book/text_file.h"
#include "compiler/list_settings.h"
#include "compiler/source_checks.h"
#include "hypertext/hypertext_file.h"
#include "platform/files.h"
#include "platform/signals.h"
#include "support/sha256.h"
#include "support/temp_dir.h"

namespace tw::compiler {
namespace {

using testing::ReadAll;
using testing::TempDir;

// Each row is one argument list with the outcome ParseCommandLine must give. Parsing alone is
// tested here: no file is opened, so the names in the rows need not exist.
TEST(CommandLineWords, TakenApart) {
  // The fields between args and error mirror those of ParsedCommand. In a row that expects an
  // error they are filler and are not compared, which is why the row for "build a b" can list no
  // operands.
  struct Case {
    std::vector<std::string> args;
    Command command;
    std::vector<std::string> operands;
    // A row without --print or --bookmark expects "Y" and "N", the values the parser leaves in
    // place, even for commands such as verify that have no use for them.
    std::string output, hypertext, font, print, bookmark;
    // Commas and spaces both separate colours: "15,4" and "15 4" mean the same. The right count is
    // not enough: seven values starting with 16, and the pair 15,8, are refused with the same
    // message as a list of three.
    std::vector<int> colours;
    // An empty text means that the parse must succeed. Any other text must occur somewhere in the
    // parser's message, so a row need not spell the message out in full.
    const char* error;
  } cases[] = {
      {{}, Command::kNone, {}, "", "", "", "Y", "N", {}, "no command given"},
      {{"--help"}, Command::kHelp, {}, "", "", "", "Y", "N", {}, ""},
      {{"build", "x", "--help"}, Command::kHelp, {"x"}, "", "", "", "Y", "N", {}, ""},
      {{"--version"}, Command::kVersion, {}, "", "", "", "Y", "N", {}, ""},
      {{"frobnicate"}, Command::kNone, {}, "", "", "", "Y", "N", {}, "unknown command frobnicate"},
      {{"build", "a.EBL"}, Command::kBuild, {"a.EBL"}, "", "", "", "Y", "N", {}, ""},
      {{"build", "a.EBL", "--output", "b", "--hypertext=h.hyp", "--font", "f"},
       Command::kBuild,
       {"a.EBL"},
       "b",
       "h.hyp",
       "f",
       "Y",
       "N",
       {},
       ""},
      {{"build", "--", "--odd.EBL"}, Command::kBuild, {"--odd.EBL"}, "", "", "", "Y", "N", {}, ""},
      {{"build"}, Command::kBuild, {}, "", "", "", "Y", "N", {}, "build takes a file list"},
      {{"build", "a", "b"},
       Command::kBuild,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "build takes a file list"},
      {{"build", "a", "--print", "Y"},
       Command::kBuild,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "build: unknown option --print"},
      {{"build", "a", "--output"},
       Command::kBuild,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "build: --output needs a value"},
      {{"build-chapter", "t.txt"},
       Command::kBuildChapter,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "build-chapter: --output names the book"},
      {{"build-chapter", "t.txt", "--output", "b", "--print", "n", "--bookmark", "Y", "--colours",
        "1,2,3,4,5,6,7"},
       Command::kBuildChapter,
       {"t.txt"},
       "b",
       "",
       "",
       "N",
       "Y",
       {1, 2, 3, 4, 5, 6, 7},
       ""},
      {{"build-chapter", "t", "--output", "b", "--colours", "16,1,15,0,7,0,7"},
       Command::kBuildChapter,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "--colours takes seven colours"},
      {{"build-chapter", "t", "--output", "b", "--colours", "14,1,15"},
       Command::kBuildChapter,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "--colours takes seven colours"},
      {{"build-chapter", "t", "--output", "b", "--print", "maybe"},
       Command::kBuildChapter,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "--print is Y or N, not maybe"},
      {{"hypertext", "s.HYS", "--colours", "15 4"},
       Command::kHypertext,
       {"s.HYS"},
       "",
       "",
       "",
       "Y",
       "N",
       {15, 4},
       ""},
      {{"hypertext", "s.HYS", "--colours", "15,8"},
       Command::kHypertext,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "--colours takes two colours"},
      {{"verify", "b.exe"},
       Command::kVerify,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "verify takes a book and its file list"},
      {{"verify", "b.exe", "l.EBL", "--output", "x"},
       Command::kVerify,
       {},
       "",
       "",
       "",
       "Y",
       "N",
       {},
       "verify: unknown option --output"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    ParsedCommand parsed = ParseCommandLine(c.args);
    // A refused line is judged by its message alone. The continue keeps the filler fields of the
    // row from being compared with whatever the parser had filled in before it stopped.
    if (*c.error != '\0') {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
      continue;
    }
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.command, c.command);
    EXPECT_EQ(parsed.operands, c.operands);
    EXPECT_EQ(parsed.output, c.output);
    EXPECT_EQ(parsed.hypertext, c.hypertext);
    EXPECT_EQ(parsed.font, c.font);
    EXPECT_EQ(parsed.print, c.print);
    EXPECT_EQ(parsed.bookmark, c.bookmark);
    EXPECT_EQ(parsed.colours, c.colours);
  }
}

// What one run left behind: the exit code and the two output streams, kept apart so that a test
// can tell an answer from a message.
struct RunResult {
  int code = 0;
  std::string out, err;
};

// A small stand-in for the reader at the head of every book.
constexpr std::string_view kReader = "READER";

// Runs a command line inside the test process, with no child process and no real terminal. Whether
// standard error counts as a terminal is the caller's choice, since progress is shown on that
// condition.
RunResult Tomewise(const std::vector<std::string>& args, const std::string& reader_path,
                   bool err_is_terminal = false) {
  RunResult run;
  CommandIo io;
  io.err_is_terminal = err_is_terminal;
  // Both sinks append, because a run may write in several pieces. They hold a reference to run,
  // which is sound as io does not outlive this function.
  io.out = [&run](std::string_view text) { run.out += text; };
  io.err = [&run](std::string_view text) { run.err += text; };
  // The path is captured by value, so the callback does not depend on the caller's string. The
  // size is that of kReader, which is also what Samples writes to the file; tests pass the same
  // size to LoadBookIndex to find the book behind its reader.
  io.reader = [reader_path] { return ReaderSource{reader_path, 0, kReader.size()}; };
  run.code = RunCommandLine(args, io);
  return run;
}

// The sample book's sources copied into a directory of their own.
class Samples {
 public:
  // With a name in below, the sources go into that subdirectory of the temporary directory, so a
  // test can choose the path they are compiled from. Without one they lie directly in the
  // temporary directory.
  explicit Samples(const std::string& below = "") {
    // root_ is set here in the body, when dir_ has already been constructed. It must come before
    // the first Write, which builds its paths from root_.
    root_ = below.empty() ? dir_.path() : dir_ / below;
    std::filesystem::create_directories(root_);
    for (const char* name : {"chapter1.txt", "chapter2.txt", "chapter3.txt", "chapter4.txt",
                             "lighthouse.EBL", "lighthouse.EBM", "lighthouse.HYP"}) {
      Write(name, ReadAll(std::string(TW_SOURCE_DIR) + "/examples/" + name));
    }
    // The reader goes into dir_ itself, not root_. With a subdirectory it therefore lies outside
    // the sources.
    reader_ = dir_.Write("reader", kReader);
  }
  // Since / binds tighter than +, an expression such as s / "lighthouse.EBL" + ":3: " makes the
  // full path first and then adds the text, which is how the expected messages are put together.
  std::string operator/(std::string_view name) const { return root_ + "/" + std::string(name); }
  // Replaces the file if it is there, so tests use it both to add sources and to swap a sample for
  // a faulty one. It returns the full path for use in arguments and messages.
  std::string Write(std::string_view name, std::string_view bytes) const {
    const std::string path = *this / name;
    platform::ReplaceFile(path, bytes);
    return path;
  }
  std::string Read(std::string_view name) const { return ReadAll(*this / name); }
  // The member has the same name as the free function and hides it, so the call has to be
  // qualified with compiler:: or it would look no further than this class.
  RunResult Tomewise(std::vector<std::string> args, bool err_is_terminal = false) const {
    return compiler::Tomewise(args, reader_, err_is_terminal);
  }
  // Lists dir_ and not root_, so for samples made with a subdirectory it would not look at the
  // sources' own directory.
  std::vector<std::string> Names() const { return dir_.Names(); }

 private:
  TempDir dir_;
  std::string root_;
  std::string reader_;
};

// Every line gets its own CR LF, the last one too, so Lines(791, "l") is exactly 791 lines with no
// unfinished one after them.
std::string Lines(int n, const std::string& line) {
  std::string text;
  for (int i = 0; i < n; ++i) text += line + "\r\n";
  return text;
}

// Each row starts from a fresh copy of the samples, makes one change, builds, and compares the
// exit code, the whole of standard error and the presence of the book.
TEST(CommandLineBuild, MessagesAndExitCodes) {
  struct Case {
    const char* name;
    // Runs before the build, on the row's own copy of the samples, so a change cannot leak into
    // the next row.
    std::function<void(const Samples&)> change;
    // A leading "@/" stands for the samples' directory, which is not known until the row runs. A
    // bare name without a slash is put in that directory too.
    std::vector<std::string> args;  // after "build", the list first
    int code;
    // The expected standard error, given the samples' directory.
    std::function<std::string(const Samples&)> err;
    const char* book;  // where the book is, or "" when none may be written
  } cases[] = {
      {"the sample list",
       [](const Samples&) {},
       {"lighthouse.EBL"},
       0,
       [](const Samples&) { return ""; },
       "LIGHTHOUSE.EXE"},
      {"the list named without its extension",
       [](const Samples&) {},
       {"lighthouse"},
       0,
       [](const Samples&) { return ""; },
       "LIGHTHOUSE.EXE"},
      {"a chapter file that is not there",
       [](const Samples& s) {
         s.Write("lighthouse.EBL",
                 "^MOne ^Fchapter1.txt ^PY ^BY\r\n"
                 "^MTwo ^Fchapter2.txt ^PY ^BY\r\n"
                 "^MGone ^Fnothere.txt ^PY ^BY\r\n");
       },
       {"lighthouse.EBL"},
       1,
       [](const Samples& s) {
         return s / "lighthouse.EBL" + ":3: The file nothere.txt was not found.\n";
       },
       ""},
      {"a chapter named in UTF-8 that is not there",
       [](const Samples& s) {
         s.Write("lighthouse.EBL",
                 "^MOne ^Fchapter1.txt ^PY ^BY\r\n"
                 "^MTwo ^Fchapter2.txt ^PY ^BY\r\n"
                 "^MSummer ^F\xC3\xA9t\xC3\xA9.txt ^PY ^BY\r\n");
       },
       {"lighthouse.EBL"},
       1,
       [](const Samples& s) {
         return s / "lighthouse.EBL" + ":3: The file \xC3\xA9t\xC3\xA9.txt was not found.\n";
       },
       ""},
      {"a list line without switches",
       [](const Samples& s) {
         s.Write("lighthouse.EBL", s.Read("lighthouse.EBL") + "Epilogue\r\n");
       },
       {"lighthouse.EBL"},
       1,
       [](const Samples& s) { return s / "lighthouse.EBL" + ":5: No FILELIST switches found\n"; },
       ""},
      {"a list of one chapter",
       [](const Samples& s) { s.Write("lighthouse.EBL", "^MOne ^Fchapter1.txt ^PY ^BY\r\n"); },
       {"lighthouse.EBL"},
       1,
       [](const Samples& s) {
         return s / "lighthouse.EBL" +
                ": File List only has one Chapter. Please use Single Chapter option.\n";
       },
       ""},
      {"a chapter line of 81 characters",
       [](const Samples& s) {
         s.Write("chapter2.txt", Lines(2, "ok") + std::string(81, 'x') + "\r\n" + Lines(3, "ok"));
       },
       {"lighthouse.EBL"},
       1,
       [](const Samples& s) {
         const std::string name = s / "chapter2.txt";
         return name + ":3: " +
                book::MessageWithName("A line in ", name, " is longer than 80 characters.") + "\n";
       },
       ""},
      {"a chapter of 791 lines",
       [](const Samples& s) { s.Write("chapter3.txt", Lines(791, "l")); },
       {"lighthouse.EBL"},
       1,
       [](const Samples& s) {
         const std::string name = s / "chapter3.txt";
         return name + ":791: " + book::MessageWithName("", name, " is longer than 790 lines.") +
                "\n";
       },
       ""},
      {"a character the book cannot show (a note; the book is written)",
       [](const Samples& s) { s.Write("chapter1.txt", "Lamp\r\nOhm: \xCE\xA9\r\n"); },
       {"lighthouse.EBL"},
       0,
       [](const Samples& s) {
         const std::string name = s / "chapter1.txt";
         return name + ":2: " + UnshownCharactersNote(name, {1, 2}) + "\n";
       },
       "LIGHTHOUSE.EXE"},
      {"settings naming files the DOS way (a list made on another machine)",
       [](const Samples& s) {
         // The settings are read, altered and written back, so that everything but the two names
         // stays as in the sample. An ASSERT in here leaves this lambda, not the test.
         std::optional<ListSettings> settings = ReadListSettingsFile(s / "lighthouse.EBM");
         ASSERT_TRUE(settings.has_value());
         // The drive and directory mean nothing on this machine. The book is expected as LIGHT.EXE
         // beside the list, so just the last part of the name counts.
         settings->names.output_name = "C:\\BOOKS\\LIGHT.EXE";
         settings->names.hypertext_name = "C:\\BOOKS\\LIGHTHOUSE.HYP";
         WriteListSettingsFile(s / "lighthouse.EBM", *settings);
       },
       {"lighthouse.EBL"},
       0,
       [](const Samples&) { return ""; },
       "LIGHT.EXE"},
      {"no settings file and no --output",
       [](const Samples& s) { platform::RemoveFile(s / "lighthouse.EBM"); },
       {"lighthouse.EBL"},
       1,
       [](const Samples&) { return std::string("No Executable file named.\n"); },
       ""},
      {"no settings file, the output on the line",
       [](const Samples& s) { platform::RemoveFile(s / "lighthouse.EBM"); },
       {"lighthouse.EBL", "--output", "@/made"},
       0,
       [](const Samples&) { return ""; },
       "made.EXE"},
      {"a damaged settings file (told; its settings are not used)",
       [](const Samples& s) { s.Write("lighthouse.EBM", "short"); },
       {"lighthouse.EBL", "--output", "@/made.exe"},
       0,
       [](const Samples& s) {
         // The file is five bytes long and cannot be read as settings. The build goes on
         // regardless, as --output supplies the name the settings would have given.
         const std::string name = s / "lighthouse.EBM";
         return name + ": " + book::MessageWithName("", name, " is not a list settings file.") +
                "\n";
       },
       "made.exe"},
      {"a hypertext file that is not there",
       [](const Samples&) {},
       {"lighthouse.EBL", "--hypertext", "@/nothere"},
       1,
       [](const Samples& s) {
         // The argument was "nothere": the message shows the name with the extension .hyp that the
         // command added.
         const std::string name = s / "nothere.hyp";
         return name + ": " + book::MessageWithName("HyperText File ", name, " was not found") +
                "\n";
       },
       ""},
      {"a font file of the wrong size",
       [](const Samples& s) { s.Write("font.com", std::string(100, 'f')); },
       {"lighthouse.EBL", "--font", "@/font"},
       1,
       [](const Samples& s) {
         // The name on the line is "font" and the file looked for is font.com. Its 100 bytes are
         // far from the 8291 of a font file.
         const std::string name = s / "font.com";
         return name + ": " + book::MessageWithName("", name, " is not a Font file.") + "\n";
       },
       ""},
      {"a list that is not there",
       [](const Samples&) {},
       {"@/none.EBL"},
       1,
       [](const Samples& s) {
         const std::string name = s / "none.EBL";
         return name + ": " + book::MessageWithName("The file ", name, " was not found.") + "\n";
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sources in a directory whose name is UTF-8 beyond ASCII: every path in a message
    // comes out as it is on disk.
    Samples s(
        "gr\xC3\xB6\xC3\x9F"
        "e");
    c.change(s);
    std::vector<std::string> args = {"build"};
    // The argument is copied, not referenced, because the next lines rewrite it and the table is
    // const.
    for (std::string arg : c.args) {
      if (arg.rfind("@/", 0) == 0) arg = s / arg.substr(2);
      // An argument that began with "@/" now holds a slash and is left alone, so no path gets the
      // directory twice. Options are passed over by their leading dashes: "lighthouse" becomes a
      // path, "--output" does not.
      if (arg.find('/') == std::string::npos && arg.rfind("--", 0) != 0) arg = s / arg;
      args.push_back(arg);
    }
    RunResult run = s.Tomewise(args);
    EXPECT_EQ(run.code, c.code);
    // The comparison is exact, so an extra message, or one on a run that should be silent, fails
    // the row as surely as a missing one.
    EXPECT_EQ(run.err, c.err(s));
    EXPECT_EQ(run.out, "");
    // Existence alone would not show that the book is whole, so its index is loaded as well, from
    // behind the reader's six bytes.
    if (*c.book != '\0') {
      book::BookIndexResult index = book::LoadBookIndex(s / c.book, kReader.size());
      EXPECT_TRUE(index.ok()) << index.error;
    } else {
      EXPECT_FALSE(platform::FileExists(s / "LIGHTHOUSE.EXE"));
    }
  }
}

TEST(CommandLineBuild, OneChapter) {
  Samples s;
  // The output has no extension, and the book is expected as storm.EXE. An extension given on the
  // line is kept as typed, as the later run with storm.exe shows.
  RunResult run = s.Tomewise({"build-chapter", s / "chapter2.txt", "--output", s / "storm",
                              "--print", "N", "--bookmark", "Y", "--colours", "15,4,14,1,3,0,7"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  book::BookIndexResult index = book::LoadBookIndex(s / "storm.EXE", kReader.size());
  ASSERT_TRUE(index.ok()) << index.error;
  ASSERT_EQ(index.index.chapter_count, 1);
  // This refers into index, which is assigned anew further down. The entry may be read up to that
  // point and not after it.
  const book::ChapterEntry& entry = index.index.entries[0];
  EXPECT_EQ(entry.allow_print, 0);
  EXPECT_EQ(entry.book_mark_enabled, 1);
  // The seven colours are taken by position: the first, 15, is the text's foreground, the second,
  // 4, its background, and the seventh, 7, the information bar's background.
  EXPECT_EQ(entry.text_foreground, 15);
  EXPECT_EQ(entry.text_background, 4);
  EXPECT_EQ(entry.info_bar_background, 7);
  // An offset of 0 marks a book without hypertext. The next run, with --hypertext, must give
  // another value.
  EXPECT_EQ(index.index.hypertext_offset, 0u);

  // With the sample hypertext, and a chapter that is not there.
  run = s.Tomewise({"build-chapter", s / "chapter2.txt", "--output", s / "storm.exe", "--hypertext",
                    s / "lighthouse.HYP"});
  ASSERT_EQ(run.code, 0) << run.err;
  index = book::LoadBookIndex(s / "storm.exe", kReader.size());
  ASSERT_TRUE(index.ok()) << index.error;
  EXPECT_NE(index.index.hypertext_offset, 0u);
  run = s.Tomewise({"build-chapter", s / "gone.txt", "--output", s / "gone"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, s / "gone.txt" + ": " +
                         book::MessageWithName("The file ", s / "gone.txt", " was not found.") +
                         "\n");
  EXPECT_FALSE(platform::FileExists(s / "gone.EXE"));
  s.Write("long.txt", Lines(4, "fine") + std::string(90, 'x') + "\r\n");
  run = s.Tomewise({"build-chapter", s / "long.txt", "--output", s / "long"});
  EXPECT_EQ(run.code, 1);
  // Only the file and line are compared here; the wording of this refusal is checked with the list
  // builds.
  EXPECT_EQ(run.err.substr(0, (s / "long.txt:5: ").size()), s / "long.txt:5: ");
}

// The notes on a book's sources follow its messages once the book is written; with --strict
// they fail the build and no book is written.
TEST(CommandLineBuild, NotesOnTheSourcesFollowTheBookOrWithStrictStopIt) {
  EXPECT_TRUE(ParseCommandLine({"build", "a", "--strict"}).strict);
  EXPECT_TRUE(ParseCommandLine({"build-chapter", "a", "--output", "b", "--strict"}).strict);
  EXPECT_EQ(ParseCommandLine({"hypertext", "a", "--strict"}).error,
            "hypertext: unknown option --strict");

  Samples s;
  // Each line carries one oddity: a reference to a word that is no entry in the sample hypertext,
  // and a bold mark that is never closed.
  s.Write("odd.txt", "A |nowhere| to be found\r\nA `bold word with no end\r\n");
  // The expected text is made from what CheckSources itself returns, so the test pins where and
  // when the notes are told, not how they are worded. The count is asserted so that an empty list
  // cannot pass.
  const std::vector<SourceNote> notes = CheckSources({s / "odd.txt"}, s / "lighthouse.HYP");
  ASSERT_EQ(notes.size(), 2u);
  std::string told;
  for (const SourceNote& note : notes) told += NoteLine(note) + "\n";

  RunResult run = s.Tomewise(
      {"build-chapter", s / "odd.txt", "--output", s / "odd", "--hypertext", s / "lighthouse.HYP"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, told);
  EXPECT_TRUE(platform::FileExists(s / "odd.EXE"));

  // The same sources go to a different output name. The book from the run before still exists, so
  // its name could not show whether --strict held one back.
  run = s.Tomewise({"build-chapter", s / "odd.txt", "--output", s / "strict", "--hypertext",
                    s / "lighthouse.HYP", "--strict"});
  EXPECT_EQ(run.code, 1);
  // The notes are told first, exactly as without --strict, and then comes the line that counts
  // them and says why there is no book.
  EXPECT_EQ(run.err, told + "2 notes on the sources (--strict): no book was written.\n");
  EXPECT_FALSE(platform::FileExists(s / "strict.EXE"));

  // The sample book has no note: strict or not, it is built and nothing is said.
  run = s.Tomewise({"build", s / "lighthouse.EBL", "--strict"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// The runs build on one another: each compiles to the same help.HYP, and the colours already in
// that file matter to the next run.
TEST(CommandLineHypertext, CompilesASourceKeepingItsColours) {
  Samples s;
  const std::string source = s.Write(
      "help.HYS", " before the first word\r\nlamp\r\n A light.\r\n\r\nfog\r\n Thick.\r\n\r\n");
  const std::string compiled = s / "help.HYP";
  // Loads the compiled file anew on each call, so it reports what the latest run wrote. It uses
  // EXPECT because ASSERT returns without a value and would not compile in a lambda that returns a
  // pair.
  auto colours = [&] {
    hypertext::IndexResult loaded = hypertext::LoadHypertextIndex(compiled);
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    return std::pair<int, int>(loaded.index.header.text_fg, loaded.index.header.text_bg);
  };
  RunResult run = s.Tomewise({"hypertext", source});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // No compiled file existed before this run and none were asked for, so these are the default
  // colours: foreground 0, background 3.
  EXPECT_EQ(colours(), (std::pair<int, int>(0, 3)));
  run = s.Tomewise({"hypertext", source, "--colours", "15,4"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(colours(), (std::pair<int, int>(15, 4)));
  // Compiled again without colours, the file keeps the ones it has.
  run = s.Tomewise({"hypertext", source});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(colours(), (std::pair<int, int>(15, 4)));

  // Kept to show that a refusal leaves the earlier result byte for byte as it was, and not just
  // that a file is still there.
  const std::string before = ReadAll(compiled);
  // The long line is the fifth: the word, its text, an empty line and the second word come before
  // it.
  s.Write("help.HYS", "lamp\r\n A light.\r\n\r\nfog\r\n " + std::string(71, 'x') + "\r\n");
  run = s.Tomewise({"hypertext", source});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, source + ":5: Line is more that 70 characters.\n");
  EXPECT_EQ(ReadAll(compiled), before) << "a refused source left the compiled file changed";

  s.Write("help.HYS", " no word at all\r\n");
  run = s.Tomewise({"hypertext", source});
  EXPECT_EQ(run.code, 1);
  // The fault belongs to the file as a whole, so there is no line number. The name appears twice,
  // once as the prefix and once in the sentence.
  EXPECT_EQ(run.err, source + ": " + source + " holds no hypertext entry.\n");
}

// Sets every byte after each ShortString's text in a list settings file to 0xAA: bytes that are
// not read, as a DOS copy of the kit may have left them.
std::string WithDirtyPadding(std::string ebm) {
  // Each pair is the start and the full size of one string field: a length byte and room for 70
  // characters. The fields are not all adjacent: the sixth ends at byte 426 and the seventh starts
  // at 451, and the bytes between are left alone.
  const std::pair<size_t, size_t> strings[] = {{0, 71},         {71, 71},       {142, 71},
                                               {213, 71},       {284, 71},      {355, 71},
                                               {213 + 238, 71}, {213 + 309, 71}};
  for (auto [at, size] : strings) {
    // The fill starts behind the text and stops at the end of the field. For a string of 5
    // characters at 71, the text is bytes 72 to 76 and bytes 77 to 141 are overwritten. The cast
    // keeps a length byte above 127 from turning negative.
    for (size_t i = at + 1 + static_cast<uint8_t>(ebm[at]); i < at + size; ++i) ebm[i] = '\xAA';
  }
  return ebm;
}

// What a compile makes depends on its sources' bytes alone: not on the directory it runs in,
// the path of the sources, the umask, the files' times, nor on padding bytes the settings file
// holds but nothing reads.
TEST(ReproducibleBooks, SameSourcesGiveTheSameBytesAnywhere) {
  const std::string hys = ReadAll(std::string(TW_SOURCE_DIR) + "/docs/samples/lighthouse.HYS");
  // The font is made up: 99 bytes, then a pattern of 4096, then 4096 more to fill the size. The i
  // / 256 term shifts each block of 256 by one, so that no two neighbouring blocks are equal and a
  // misplaced block would show.
  std::string font(99, 'H');
  for (int i = 0; i < 4096; ++i) font.push_back(static_cast<char>(i * 7 + i / 256));
  font.resize(8291, 'T');  // the size of a font file

  // The order matters. The hypertext is compiled first because the books that follow include it.
  // It is compiled over the sample's own lighthouse.HYP, whose colours it therefore keeps.
  auto build = [&](const Samples& s) {
    s.Write("lighthouse.HYS", hys);
    RunResult run = s.Tomewise({"hypertext", s / "lighthouse.HYS"});
    EXPECT_EQ(run.code, 0) << run.err;
    s.Write("font.com", font);
    run = s.Tomewise({"build", s / "lighthouse.EBL"});
    EXPECT_EQ(run.code, 0) << run.err;
    run = s.Tomewise(
        {"build", s / "lighthouse.EBL", "--font", s / "font", "--output", s / "withfont"});
    EXPECT_EQ(run.code, 0) << run.err;
    run = s.Tomewise({"build-chapter", s / "chapter3.txt", "--output", s / "one", "--hypertext",
                      s / "lighthouse.HYP"});
    EXPECT_EQ(run.code, 0) << run.err;
    return std::vector<std::string>{s.Read("lighthouse.HYP"), s.Read("LIGHTHOUSE.EXE"),
                                    s.Read("withfont.EXE"), s.Read("one.EXE")};
  };

  Samples first;
  const std::vector<std::string> made = build(first);
  // Asserted together with the non-empty check below, so that two failed builds cannot pass as
  // equal.
  ASSERT_EQ(made.size(), 4u);
  for (const std::string& bytes : made) ASSERT_FALSE(bytes.empty());
  // The hypertext compiled from its source is the sample's compiled file, and the book the one
  // the writer's digests pin.
  EXPECT_EQ(made[0], ReadAll(std::string(TW_SOURCE_DIR) + "/examples/lighthouse.HYP"));
  // The reader's bytes are cut off before hashing, so the digest covers just what the writer adds
  // behind them.
  EXPECT_EQ(testing::Sha256Hex(std::string_view(made[1]).substr(kReader.size())),
            "e1c87d335baf478e19e293eca25f8d67574a05bb77f9927539a627bf6bd906d2");

  // Elsewhere, deeper, with another umask, old file times and dirty padding in the settings.
  Samples second("a/much/longer/path/to/the/sources");
  // This has to come before the file times are set, as writing the file would give it a new time.
  second.Write("lighthouse.EBM", WithDirtyPadding(second.Read("lighthouse.EBM")));
  // Shows that the padding really was changed. If the two files were equal, the comparison of the
  // books would say nothing about unread bytes.
  ASSERT_NE(second.Read("lighthouse.EBM"), first.Read("lighthouse.EBM"));
  for (const char* name : {"chapter1.txt", "chapter2.txt", "chapter3.txt", "chapter4.txt",
                           "lighthouse.EBL", "lighthouse.EBM"}) {
    const timespec old[2] = {{631152000, 0}, {631152000, 0}};  // 1990
    // The two entries of old are the access time and the modification time, both set to the same
    // moment.
    ASSERT_EQ(::utimensat(AT_FDCWD, (second / name).c_str(), old, 0), 0);
  }
  // The umask belongs to the whole process, so it is put back after the build. The lambda uses
  // EXPECT throughout, so a failing build still returns and the old value is restored.
  const mode_t umask_before = ::umask(077);
  const std::vector<std::string> again = build(second);
  ::umask(umask_before);
  ASSERT_EQ(again.size(), made.size());
  const char* what[] = {"the compiled hypertext", "the list's book", "the book with a font",
                        "the one-chapter book"};
  for (size_t i = 0; i < made.size(); ++i) {
    // The comparison is wrapped in EXPECT_TRUE so that a failure names the file that differs and
    // does not print two whole books.
    EXPECT_TRUE(again[i] == made[i]) << what[i] << " differs";
  }
}

// An unchanged book is verified first. Then each row alters either the book or a source, and the
// answer must name the part that differs.
TEST(CommandLineVerify, SaysWhetherABookWasMadeFromItsSources) {
  Samples s;
  ASSERT_EQ(s.Tomewise({"build", s / "lighthouse.EBL"}).code, 0);
  const std::string book = s / "LIGHTHOUSE.EXE";
  const std::string list = s / "lighthouse.EBL";
  // The book's bytes as built: the source of each altered copy below, and what is put back after
  // each row.
  const std::string made = s.Read("LIGHTHOUSE.EXE");
  // Gives the position of the hypertext in the file, which one of the rows needs to damage that
  // part and no other.
  const book::BookIndex index = book::LoadBookIndex(book, kReader.size()).index;
  ASSERT_NE(index.hypertext_offset, 0u);

  RunResult run = s.Tomewise({"verify", book, list});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, book + " was made from " + list + ".\n");
  EXPECT_EQ(run.err, "");
  // Verify compiles the list to have something to compare with, so this checks that the result did
  // not replace the book.
  EXPECT_EQ(s.Read("LIGHTHOUSE.EXE"), made) << "verify wrote the book";

  struct Case {
    const char* name;
    std::function<void()> change;
    // The start of what must follow "it differs in"; more text may come after it.
    std::string answer;
  } cases[] = {
      {"a chapter source changed",
       [&] { s.Write("chapter2.txt", s.Read("chapter2.txt") + "One more line.\r\n"); },
       "chapter 2."},
      {"a byte of the book's reader changed",
       [&] {
         std::string bytes = made;
         // Byte 2 lies within the six bytes of the reader, so READER becomes REXDER and the book
         // behind it is untouched.
         bytes[2] = 'X';
         s.Write("LIGHTHOUSE.EXE", bytes);
       },
       "its reader."},
      {"the title changed in the settings",
       [&] {
         std::optional<ListSettings> settings = ReadListSettingsFile(s / "lighthouse.EBM");
         ASSERT_TRUE(settings.has_value());
         settings->settings.title_line1 += "!";
         WriteListSettingsFile(s / "lighthouse.EBM", *settings);
       },
       "its settings."},
      {"a book cut short", [&] { s.Write("LIGHTHOUSE.EXE", made.substr(0, made.size() - 1)); },
       "its self-check trailer (byte " + std::to_string(made.size() - 1) + ")."},
      {"another hypertext file appended",
       [&] {
         std::string bytes = made;
         // Just past the hypertext's header, inside its content, so the file still has a sound
         // header and differs in one byte. Flipping a bit with XOR changes the byte whatever its
         // value was.
         const size_t at = index.hypertext_offset + hypertext::kHeaderSize + 1;
         bytes[at] = static_cast<char>(bytes[at] ^ 1);
         s.Write("LIGHTHOUSE.EXE", bytes);
       },
       "its hypertext."},
  };
  // Read before the first row runs, since the rows overwrite these files.
  const std::string ebm = s.Read("lighthouse.EBM"), chapter2 = s.Read("chapter2.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    run = s.Tomewise({"verify", book, list});
    EXPECT_EQ(run.code, 1);
    // Searching backwards from position 0 can match at the very start alone, so this tests that
    // the output begins with the expected text.
    EXPECT_EQ(run.out.rfind(book + " was not made from " + list + ": it differs in " + c.answer, 0),
              0u)
        << run.out;
    // The first line break must be the last character, which also proves that there is one.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line";
    s.Write("LIGHTHOUSE.EXE", made);
    s.Write("lighthouse.EBM", ebm);
    s.Write("chapter2.txt", chapter2);
    // All three files that a row may touch are back, whichever it changed. The book must verify
    // again, so that a difference in the next row is that row's own.
    ASSERT_EQ(s.Tomewise({"verify", book, list}).code, 0);
  }

  // Sources that do not compile cannot vouch for a book.
  s.Write("chapter4.txt", Lines(791, "x"));
  // The book is still the good one. Its answer on standard output says that no judgement is
  // possible, while the reason, the 791st line, goes to standard error.
  run = s.Tomewise({"verify", book, list});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, book + " cannot be checked: " + list + " does not compile.\n");
  EXPECT_NE(run.err.find(":791: "), std::string::npos) << run.err;
}

// The last argument of each run makes standard error count as a terminal. The other tests leave it
// false and, by comparing standard error exactly, show that no progress appears there.
TEST(CommandLineBuild, ProgressOnlyOnATerminalAndCleared) {
  Samples s;
  RunResult run = s.Tomewise({"build", s / "lighthouse.EBL"}, true);
  ASSERT_EQ(run.code, 0) << run.err;
  // Each progress text starts with a carriage return, so that on a terminal it overwrites the one
  // before it. Here, in the collected output, they all stay visible one after another.
  EXPECT_NE(run.err.find("\rChapter 1 of 4"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\rWriting chapter 4 of 4"), std::string::npos) << run.err;
  // The line is cleared at the end, so the shell's prompt starts on a clean line.
  EXPECT_EQ(run.err.substr(run.err.size() - 4), "\r\x1b[K");
  // A message comes on a line of its own, the progress cleared before it.
  s.Write("chapter4.txt", Lines(791, "x"));
  run = s.Tomewise({"build", s / "lighthouse.EBL"}, true);
  EXPECT_EQ(run.code, 1);
  const std::string message = s / "chapter4.txt" + ":791: ";
  const size_t at = run.err.find(message);
  ASSERT_NE(at, std::string::npos) << run.err;
  // The four characters before the message are the carriage return and the escape sequence that
  // clears to the end of the line. Without them the message would run into leftover progress text.
  EXPECT_EQ(run.err.substr(at - 4, 4), "\r\x1b[K");
}

TEST(CommandLineBuild, ABreakEndsItWithNoBookLeft) {
  Samples s;
  // Taken after the samples are in place, so the list holds the sources and the reader, and the
  // later comparison shows just what the build added.
  const std::vector<std::string> before = s.Names();
  // The flag is raised before the build starts, not during it, so the outcome does not depend on
  // timing.
  platform::RaiseBreakFlag();
  RunResult run = s.Tomewise({"build", s / "lighthouse.EBL"});
  // The flag is shared by the whole process. Left standing, it would interrupt the builds of tests
  // that run after this one.
  platform::ClearSignalFlags();
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, "tomewise: interrupted; no book was written\n");
  EXPECT_EQ(s.Names(), before) << "a book or a temporary file was left";
}

TEST(CommandLine, HelpAndVersion) {
  Samples s;
  RunResult run = s.Tomewise({"--help"});
  EXPECT_EQ(run.code, 0);
  // Pieces of the help and not its full text, so its wording may change as long as every command
  // is shown with its operands.
  for (const char* word : {"build LIST.EBL", "build-chapter TEXT --output BOOK",
                           "hypertext SOURCE.HYS", "verify BOOK.EXE LIST.EBL", "--version"}) {
    EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(run.err, "");
  run = s.Tomewise({"--version"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "tomewise 2.3\n");
  run = s.Tomewise({"bogus"});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, "");
  // A command line that cannot be parsed has no file or line to point at, so the program's name
  // stands in front of the message.
  EXPECT_EQ(run.err, "tomewise: unknown command bogus (tomewise --help lists them)\n");
}

}  // namespace
}  // namespace tw::compiler
