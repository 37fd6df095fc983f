// A book as a web page: its chapters' marks drawn as the reader draws them (bold, buttons,
// tilde lines), CP437 as Unicode, text escaped for HTML, buttons linked to the entry the reader
// would open, command chapters named with their command, and books that are not sound refused.
#include "compiler/html_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_format.h"
#include "book/little_endian.h"
#include "book/self_check_trailer.h"
#include "compiler/book_writer.h"
#include "compiler/command_line.h"
#include "compiler/list_settings.h"
#include "hypertext/hypertext_file.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace tw::compiler {
namespace {

using testing::ReadAll;
using testing::TempDir;

// A stand-in for the reader at the head of a book: its length slot (marker and four bytes)
// holds its own length, as the assembling step leaves the real one.
std::string FakeReader() {
  // The text before the slot is 12 characters and the marker 8 + 6 = 14, so the slot is at offset
  // 26.
  std::string reader = "fake reader ";
  reader += std::string("TWRDRLEN") + "#slot#";
  const size_t slot = reader.size();
  reader += std::string(4, '\0');
  reader += std::string(600, 'r');
  // Stored last, when the length is final and no further append can move the buffer: 12 + 14 + 4 +
  // 600 = 630 goes into the slot as the bytes 76 02 00 00 in hex, low byte first.
  book::StoreU32(reinterpret_cast<uint8_t*>(reader.data() + slot),
                 static_cast<uint32_t>(reader.size()));
  return reader;
}

// The colours are chosen to be told apart in the page's style sheet: 14 becomes #ffff55, 1
// #0000aa, 15 #ffffff, 0 #000000 and 3 #00aaaa. Changing one here means changing the expected
// styles too.
book::ChapterEntry Entry(const std::string& menu_pick) {
  book::ChapterEntry entry;
  entry.menu_pick = menu_pick;
  entry.allow_print = 1;
  entry.text_foreground = 14;
  entry.text_background = 1;
  entry.text_bold_color = 15;
  entry.hyper_text_foreground = 0;
  entry.hyper_text_background = 3;
  entry.info_bar_foreground = 0;
  entry.info_bar_background = 7;
  return entry;
}

// A book of the given chapters (texts, CR LF line ends) with a hypertext file made from the
// source, when one is given.
class Book {
 public:
  // Does the whole compile, so a constructed Book is ready to export. The menu names run Chapter
  // A, Chapter B and so on, which holds for up to 26 chapters.
  Book(const std::vector<std::string>& chapters, const std::string& hypertext_source = "") {
    const std::string reader_bytes = FakeReader();
    const std::string reader = dir_.Write("reader", reader_bytes);
    BookRequest request;
    request.output_name = dir_ / "BOOK.EXE";
    for (size_t k = 0; k < chapters.size(); ++k) {
      const std::string name = "ch" + std::to_string(k + 1) + ".txt";
      request.chapter_files.push_back(dir_.Write(name, chapters[k]));
      request.chapter_entries.push_back(Entry("Chapter " + std::string(1, 'A' + k)));
    }
    request.settings = DefaultBookSettings();
    request.settings.title_line1 = "A <Test> & Book";
    if (!hypertext_source.empty()) {
      const std::string source = dir_.Write("book.HYS", hypertext_source);
      // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
      // used in a constructor. The compile writes book.HYP beside the source, and the request
      // names that file.
      EXPECT_TRUE(hypertext::CompileHypertext(source, 0, 3).ok());
      request.hypertext_name = dir_ / "book.HYP";
    }
    // Whatever the compiler reports becomes a test failure, so the chapters given to Book must
    // compile without a message.
    CompileAndReport(
        request, ReaderSource{reader, 0, reader_bytes.size()},
        [](const std::string&, size_t, const std::string& text) { ADD_FAILURE() << text; });
  }
  std::string path() const { return dir_ / "BOOK.EXE"; }
  const TempDir& dir() const { return dir_; }

 private:
  // Owns the book and the files it was made from, so path() is of use only while the Book lives.
  TempDir dir_;
};

// A failed export is recorded but does not stop the caller, which then searches the html it was
// given.
std::string Exported(const Book& book) {
  HtmlExport page = ExportBookHtml(book.path(), "BOOK.EXE");
  EXPECT_EQ(page.error, "");
  return page.html;
}

// Two entries for lamp (the later one is the reader's), one for box.
constexpr char kHypertext[] =
    "LAMP\r\n first lamp\r\n\r\n"
    "box\r\n a \xC9\xCD\xBB box & <more>\r\n\r\n"
    "Lamp\r\n the lamp that is shown\r\n second line\r\n\r\n"
    "show\r\n #Zviewsnap,title.snp\r\n\r\n";

// Entries are numbered in source order: LAMP 1, box 2, Lamp 3, show 4. LAMP and Lamp are the same
// word once case is folded, so |lamp| links to entry 3. The second chapter starts with #Z and is
// therefore a command, and the text after its first line is left out of the page. Expected pieces
// that begin or end with a newline also pin where the line starts or ends.
TEST(HtmlExport, ChapterLinesAsTheReaderDrawsThem) {
  const Book book({"a <b> & \"q\"\r\n"
                   "one `two` three\r\n"
                   "See |lamp| now\r\n"
                   "\xC9\xCD\xBB \xB0\x01\r\n"
                   "an |undefined| word\r\n"
                   "open `bold to the end\r\n"
                   "x`y`z |box|\r\n"
                   "tilde~ ends `here`\r\n"
                   "|far apart                         | bars\r\n"
                   "the |show|\r\n",
                   "#Zviewsnap title.snp\r\nnot shown\r\n"},
                  kHypertext);
  const std::string html = Exported(book);
  struct Case {
    const char* what;
    const char* html;
  } cases[] = {
      {"escaped text", "<pre class=\"c1\">a &lt;b&gt; &amp; &quot;q&quot;\n"},
      {"bold", "\none <b>two</b> three\n"},
      {"a button opens the last entry of its word, a-z folded",
       "\nSee <a class=\"bt\" href=\"#entry-3\"> lamp </a> now\n"},
      {"CP437 box, shade and glyph characters", "\n\u2554\u2550\u2557 \u2591\u263A\n"},
      {"an undefined button is no link", "\nan <span class=\"bt\"> undefined </span> word\n"},
      {"bold without its partner to the line's end", "\nopen <b>bold to the end</b>\n"},
      {"backquotes before a button move it left",
       "\nx<b>y</b>z <a class=\"bt\" href=\"#entry-2\"> box </a>\n"},
      {"a tilde line has no marks", "\ntilde ends  `here`\n"},
      {"bars too far apart are no button", "\n far apart                         | bars\n"},
      {"a command entry's button", "\nthe <a class=\"bt\" href=\"#entry-4\"> show </a></pre>"},
      {"the chapter's colours",
       ".c1{color:#ffff55;background:#0000aa}\n.c1 b{color:#ffffff}\n"
       ".c1 .bt{color:#000000;background:#00aaaa}\n"},
      {"the entries' colours", ".pop .box{color:#000000;background:#00aaaa}"},
      {"the text entry shown by the reader",
       "<div class=\"pop\" id=\"entry-3\"><div class=\"box\" role=\"dialog\" aria-label=\"Lamp\">"
       "<pre> the lamp that is shown\n second line</pre>"},
      {"the entry's characters", "<pre> a \u2554\u2550\u2557 box &amp; &lt;more&gt;</pre>"},
      {"the command entry's command", "This entry runs:</p><pre>viewsnap title.snp</pre>"},
      {"the command chapter",
       "<h2>Chapter B</h2>\n<p class=\"command\">This chapter runs the command "
       "<code>viewsnap title.snp</code>.</p>"},
      {"the menu's links", "<li><a href=\"#chapter-2\"><span class=\"hot\">C</span>hapter B</a>"},
      {"the title screen's text", "<pre> A &lt;Test&gt; &amp; Book </pre>"},
      {"the page's title", "<title>A &lt;Test&gt; &amp; Book</title>"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(html.find(c.html), std::string::npos) << c.what << ": " << c.html << "\n" << html;
  }
  // The closing quote in the pattern ends the number, so this finds entry-1 as an id or a link
  // target but would not match an entry-10.
  EXPECT_EQ(html.find("entry-1\""), std::string::npos) << "the lamp the reader does not show";
  EXPECT_EQ(html.find("not shown"), std::string::npos);
  // Self-contained: nothing fetched, nothing run.
  for (const char* external : {"src=", "<link", "<script", "url(", "http", "@import"})
    EXPECT_EQ(html.find(external), std::string::npos) << external;
}

TEST(HtmlExport, BookOfOneChapterWithoutHypertext) {
  const Book book({"only |word| here\r\n"});
  const std::string html = Exported(book);
  // Without hypertext no word has an entry, so the button keeps its look but is a span and not a
  // link.
  EXPECT_NE(html.find("only <span class=\"bt\"> word </span> here"), std::string::npos) << html;
  EXPECT_EQ(html.find("class=\"menu\""), std::string::npos) << "a book of one chapter has no menu";
  // The settings do carry a title line, yet a book of one chapter is titled with the name passed
  // to ExportBookHtml.
  EXPECT_NE(html.find("<title>BOOK.EXE</title>"), std::string::npos);
}

TEST(HtmlExport, RefusesWhatTheReaderRefuses) {
  const Book book({"one\r\n", "two\r\n"});
  const std::string bytes = ReadAll(book.path());
  const uint64_t reader_length = BookReaderLength(bytes);
  EXPECT_EQ(reader_length, FakeReader().size());
  // Bytes without a length slot give 0, which stands for no reader found.
  EXPECT_EQ(BookReaderLength(std::string(2000, 'x')), 0u);

  // Appends a trailer computed over the altered body, so the file passes the self-check and is
  // refused for what it contains.
  auto sealed = [](std::string body) {
    return body + book::SelfCheckTrailer(book::SelfCheckSum(body));
  };
  // The old trailer is cut off first, because sealed adds its own.
  std::string body = bytes.substr(0, bytes.size() - book::kSelfCheckTrailerSize);
  std::string changed = bytes;
  // Byte 10 lies in the reader's text and the old trailer is kept, so this also shows that the sum
  // covers the reader and not just the chapters.
  changed[10] ^= 1;
  std::string no_chapters = body;
  // The book's index begins right after the reader; zeroing its first byte leaves a book without
  // chapters.
  no_chapters[reader_length] = 0;
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"DAMAGED.EXE", changed, "DAMAGED.EXE has failed the self-verification test."},
      {"OTHER.EXE", sealed(std::string(2000, 'x')), "OTHER.EXE is not a book."},
      {"EMPTY.EXE", sealed(no_chapters), nullptr},
  };
  for (const Case& c : cases) {
    const std::string path = book.dir().Write(c.name, c.bytes);
    HtmlExport page = ExportBookHtml(path, c.name);
    EXPECT_FALSE(page.ok()) << c.name;
    EXPECT_EQ(page.html, "") << c.name;
    // A null error means that the book must be refused but the wording is left open.
    if (c.error) {
      EXPECT_EQ(page.error, c.error);
    }
  }
}

TEST(HtmlExport, CommandLine) {
  const Book book({"one\r\n", "two\r\n"});
  struct Run {
    int code;
    std::string out, err;
  };
  // Runs one command in this process and gathers what it prints. The output may come in pieces,
  // hence the appending, and the callbacks refer to the local run, which outlives io.
  auto tomewise = [](const std::vector<std::string>& args) {
    Run run;
    CommandIo io;
    io.out = [&run](std::string_view text) { run.out += text; };
    io.err = [&run](std::string_view text) { run.err += text; };
    run.code = RunCommandLine(args, io);
    return run;
  };
  const std::string page = book.dir() / "out.html";
  Run made = tomewise({"export", book.path(), "--html", page});
  EXPECT_EQ(made.code, 0) << made.err;
  EXPECT_EQ(made.err + made.out, "");
  EXPECT_EQ(ReadAll(page), ExportBookHtml(book.path(), book.path()).html);

  // Read before the run, so the comparison afterwards proves that the refused command left the
  // book untouched.
  const std::string book_bytes = ReadAll(book.path());
  Run over_book = tomewise({"export", book.path(), "--html", book.path()});
  EXPECT_EQ(over_book.code, 1);
  EXPECT_EQ(over_book.err, book.path() + ": The page would be written over the book.\n");
  EXPECT_EQ(ReadAll(book.path()), book_bytes);

  const std::string missing = book.dir() / "missing.EXE";
  Run refused = tomewise({"export", missing, "--html", page});
  EXPECT_EQ(refused.code, 1);
  // The path appears twice: once as the prefix the command puts before errors, once inside the
  // message itself.
  EXPECT_EQ(refused.err, missing + ": The file " + missing + " was not found.\n");

  EXPECT_EQ(ParseCommandLine({"export", "B.EXE"}).error, "export: --html names the page to write");
  // Here o.html is taken as the value of --html, so no argument is left to be the book.
  EXPECT_EQ(ParseCommandLine({"export", "--html", "o.html"}).error,
            "export takes a book (tomewise --help)");
  // The = form gives the same result as two separate arguments. B.EXE does not have to exist,
  // since parsing does not open it.
  ParsedCommand parsed = ParseCommandLine({"export", "B.EXE", "--html=o.html"});
  EXPECT_EQ(parsed.command, Command::kExport);
  EXPECT_EQ(parsed.html, "o.html");
  EXPECT_EQ(ParseCommandLine({"export", "B.EXE", "--output", "o"}).error,
            "export: unknown option --output");
}

}  // namespace
}  // namespace tw::compiler
