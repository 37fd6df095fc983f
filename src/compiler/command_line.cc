#include "compiler/command_line.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "book/book_format.h"
#include "book/names.h"
#include "book/self_check_trailer.h"
#include "book/text_file.h"
#include "compiler/chapter_values.h"
#include "compiler/compile_progress.h"
#include "compiler/compile_report.h"
#include "compiler/file_list.h"
#include "compiler/html_export.h"
#include "compiler/list_settings.h"
#include "compiler/source_checks.h"
#include "hypertext/hypertext_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/signals.h"

namespace tw::compiler {

namespace {

constexpr char kVersion[] = "tomewise 2.3";

struct CommandWord {
  const char* word;
  Command command;
  size_t operands;  // how many file names it takes
};
constexpr CommandWord kCommands[] = {
    {"build", Command::kBuild, 1},         {"build-chapter", Command::kBuildChapter, 1},
    {"hypertext", Command::kHypertext, 1}, {"verify", Command::kVerify, 2},
    {"export", Command::kExport, 1},
};

// The options each command takes.
bool Takes(Command command, std::string_view option) {
  auto any = [&](std::initializer_list<std::string_view> options) {
    return std::find(options.begin(), options.end(), option) != options.end();
  };
  switch (command) {
    case Command::kBuild: return any({"--output", "--hypertext", "--font", "--strict"});
    case Command::kBuildChapter:
      return any(
          {"--output", "--hypertext", "--font", "--print", "--bookmark", "--colours", "--strict"});
    case Command::kHypertext: return any({"--colours"});
    case Command::kVerify: return any({"--hypertext", "--font"});
    case Command::kExport: return any({"--html"});
    default: return false;
  }
}

// "14,1,15" or "14 1 15": numbers, each within 0 to limit[i].
std::optional<std::vector<int>> ParseColours(std::string_view text, std::span<const int> limits) {
  std::vector<int> colours;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of(", ", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view number = text.substr(at, end - at);
    at = end + 1;
    if (number.empty()) continue;
    if (number.size() > 3 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    colours.push_back(std::stoi(std::string(number)));
  }
  if (colours.size() != limits.size()) return std::nullopt;
  for (size_t i = 0; i < colours.size(); ++i) {
    if (colours[i] > limits[i]) return std::nullopt;
  }
  return colours;
}

constexpr int kChapterColourLimits[] = {15, 7, 15, 15, 7, 15, 7};
constexpr int kBoxColourLimits[] = {15, 7};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return platform::Cp437ToLower(static_cast<unsigned char>(x)) ==
                  platform::Cp437ToLower(static_cast<unsigned char>(y));
         });
}

// A name given the extension of its kind, as the screens give it; a name that has it already,
// in any case, is kept as it is. The command line's names are not cut to a capacity: a path of
// any length names its file.
std::string WithKindExtension(const std::string& name, std::string_view extension) {
  if (name.empty()) return name;
  std::string base = book::StripExtension(name);
  if (SameIgnoringCase(std::string_view(name).substr(base.size()), extension)) return name;
  return base + std::string(extension);
}

std::string Shown(std::string_view text);

// Writes messages to standard error, in UTF-8, and the progress line when it is a terminal.
class Reporter {
 public:
  explicit Reporter(const CommandIo& io) : io_(io) {}

  void Report(const std::string& file, size_t line, const std::string& text) {
    ClearProgress();
    io_.err(Shown(FormatCompileMessage({file, line, text})) + "\n");
  }
  // Reports a refusal: the command then fails.
  int Refuse(const std::string& file, size_t line, const std::string& text) {
    Report(file, line, text);
    return 1;
  }
  ReportSink Sink() {
    return [this](const std::string& file, size_t line, const std::string& text) {
      Report(file, line, text);
    };
  }
  // Draws progress on a terminal; and at every chapter ends the compile when a break or a
  // hang-up has come, so the writer removes its temporary book before the program ends.
  ProgressHook Progress() {
    return [this](const ChapterProgress& p) {
      platform::CheckSignals();
      if (!io_.err_is_terminal) return;
      auto now = std::chrono::steady_clock::now().time_since_epoch();
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
      if (!pacer_.ShouldDraw(p, static_cast<uint64_t>(ms))) return;
      std::string text =
          p.step == ChapterProgress::Step::kPacking ? "Chapter " : "Writing chapter ";
      text += std::to_string(p.chapter) + " of " + std::to_string(p.count);
      io_.err("\r" + text + "\x1b[K");
      progress_shown_ = true;
    };
  }
  void ClearProgress() {
    if (progress_shown_) io_.err("\r\x1b[K");
    progress_shown_ = false;
  }

 private:
  const CommandIo& io_;
  ProgressPacer pacer_;
  bool progress_shown_ = false;
};

// A text for the terminal: the kit's names are CP437 and the paths found on disk UTF-8, and a
// message may hold both; each "/"-separated part is turned into UTF-8 unless it is already.
std::string Shown(std::string_view text) { return platform::Cp437NameToUtf8(text); }

bool IsReadableFile(const std::string& name) {
  std::string path = platform::ResolveName(name);
  return platform::FileExists(path) && !platform::IsDirectory(path);
}

std::string NotFound(const std::string& name) {
  return book::MessageWithName("The file ", name, " was not found.");
}

// Checks the book's hypertext and font files as the compile screens do; their names get their
// extensions. Returns false after reporting a refused file.
bool CheckSideFiles(std::string& hypertext, std::string& font, Reporter& report) {
  if (!hypertext.empty()) {
    hypertext = WithKindExtension(hypertext, ".hyp");
    if (std::string refused = CheckHypertextFile(hypertext); !refused.empty()) {
      report.Refuse(hypertext, 0, refused);
      return false;
    }
    hypertext = platform::ResolveName(hypertext);
  }
  if (!font.empty()) {
    font = WithKindExtension(font, ".com");
    if (std::string refused = CheckFontFile(font); !refused.empty()) {
      report.Refuse(font, 0, refused);
      return false;
    }
    font = platform::ResolveName(font);
  }
  return true;
}

// A name from a list's settings file placed beside the list: a relative name in the list's
// directory, a name with a DOS drive or root (a list made on another machine) by its last part
// there; a Linux path stays as it is.
std::string PlacedBesideList(const std::string& name, const std::string& list_path) {
  if (name.empty() || name[0] == '/') return name;
  const bool dos_rooted = name[0] == '\\' || (name.size() >= 2 && name[1] == ':');
  const std::string part = dos_rooted ? name.substr(name.find_last_of("\\/:") + 1) : name;
  return platform::DirectoryPrefix(list_path) + part;
}

// A file a list's settings file names, found as the list's chapters are: as written when that
// exists, else beside the list.
std::string FoundBesideList(const std::string& name, const std::string& list_path) {
  if (name.empty() || platform::FileExists(platform::ResolveName(name))) return name;
  return PlacedBesideList(name, list_path);
}

// What build and verify compile: the list's chapters with the book's names and settings.
struct ListBook {
  std::string list_name;  // as the messages name it
  BookRequest request;
};

// Reads a list and its settings and checks everything the list compile checks, in its order.
// Nothing when it refuses (after reporting why).
std::optional<ListBook> PrepareListBook(const std::string& given_list, const ParsedCommand& parsed,
                                        bool need_output, Reporter& report) {
  ListBook book;
  std::string& list_name = book.list_name;
  list_name = WithKindExtension(given_list, ".EBL");
  if (std::string legal = CheckLegalFileName(list_name); !legal.empty()) {
    report.Refuse(list_name, 0, legal);
    return std::nullopt;
  }
  if (!IsReadableFile(list_name)) {
    report.Refuse(list_name, 0, NotFound(list_name));
    return std::nullopt;
  }
  const std::string list_path = platform::ResolveName(list_name);

  BookNames names;
  book::BookSettings settings = DefaultBookSettings();
  const std::string settings_name = ListSettingsFileFor(list_name);
  if (IsReadableFile(settings_name)) {
    if (std::optional<ListSettings> loaded = ReadListSettingsFile(settings_name)) {
      // The book is made beside its list, wherever the command runs.
      names.output_name = PlacedBesideList(loaded->names.output_name, list_path);
      names.hypertext_name = FoundBesideList(loaded->names.hypertext_name, list_path);
      names.font_name = FoundBesideList(loaded->names.font_name, list_path);
      settings = loaded->settings;
    } else {
      // As on the book screen: a damaged file is told about and its settings are not used.
      report.Report(settings_name, 0,
                    book::MessageWithName("", settings_name, " is not a list settings file."));
    }
  }
  if (!parsed.output.empty()) names.output_name = parsed.output;
  if (!parsed.hypertext.empty()) names.hypertext_name = parsed.hypertext;
  if (!parsed.font.empty()) names.font_name = parsed.font;

  if (need_output && names.output_name.empty()) {
    report.Refuse("", 0, "No Executable file named.");
    return std::nullopt;
  }
  if (!CheckSideFiles(names.hypertext_name, names.font_name, report)) return std::nullopt;

  FileList list = ReadFileListFile(list_name);
  if (!list.ok()) {
    report.Refuse(list_name, list.error_line, list.error);
    return std::nullopt;
  }
  BookRequest& request = book.request;
  if (need_output) {
    request.output_name = platform::ResolveName(WithKindExtension(names.output_name, ".EXE"));
  }
  request.chapter_files = std::move(list.chapter_files);
  request.chapter_entries = std::move(list.chapter_entries);
  request.settings = settings;
  request.hypertext_name = names.hypertext_name;
  request.font_name = names.font_name;
  // Each chapter is checked as it is read for packing, as the list compile does.
  request.check_chapters = true;
  return book;
}

// Runs the writer; false after reporting a refusal.
bool Compile(BookRequest request, const CommandIo& io, Reporter& report, std::string* bytes) {
  try {
    std::string made =
        CompileAndReport(std::move(request), io.reader(), report.Sink(), report.Progress());
    report.ClearProgress();
    if (bytes) *bytes = std::move(made);
    return true;
  } catch (const BookRefused& refused) {
    report.Refuse(refused.file, refused.line, refused.what());
    return false;
  }
}

// The notes on a book's sources (source_checks.h); none where a source cannot be read, which
// the compile itself then refuses with its own message.
std::vector<SourceNote> NotesOn(const BookRequest& request) {
  try {
    return CheckSources(request.chapter_files, request.hypertext_name);
  } catch (const platform::RunError&) {
    return {};
  }
}

// Compiles a book with the notes on its sources told on standard error: after the book is
// written; or, with --strict, instead of writing it when there is any.
int CompileWithNotes(BookRequest request, const ParsedCommand& parsed, const CommandIo& io,
                     Reporter& report) {
  const std::vector<SourceNote> notes = NotesOn(request);
  auto tell = [&] {
    for (const SourceNote& note : notes)
      report.Report(note.file, static_cast<size_t>(note.line), note.text);
  };
  if (parsed.strict && !notes.empty()) {
    tell();
    return report.Refuse("", 0,
                         std::to_string(notes.size()) + (notes.size() == 1 ? " note" : " notes") +
                             " on the sources (--strict): no book was written.");
  }
  if (!Compile(std::move(request), io, report, nullptr)) return 1;
  tell();
  return 0;
}

int Build(const ParsedCommand& parsed, const CommandIo& io, Reporter& report) {
  if (std::string refused = CheckMemory(LargestFreeBlock()); !refused.empty())
    return report.Refuse("", 0, refused);
  std::optional<ListBook> book = PrepareListBook(parsed.operands[0], parsed, true, report);
  if (!book) return 1;
  return CompileWithNotes(std::move(book->request), parsed, io, report);
}

int BuildChapter(const ParsedCommand& parsed, const CommandIo& io, Reporter& report) {
  if (std::string refused = CheckMemory(LargestFreeBlock()); !refused.empty())
    return report.Refuse("", 0, refused);
  const std::string& text_name = parsed.operands[0];
  if (parsed.output.empty()) return report.Refuse("", 0, "No Executable file named.");
  const std::string output = WithKindExtension(parsed.output, ".EXE");
  for (const std::string* name : {&output, &text_name}) {
    if (std::string legal = CheckLegalFileName(*name); !legal.empty())
      return report.Refuse(*name, 0, legal);
  }
  if (!platform::FileExists(platform::ResolveName(text_name)))
    return report.Refuse(text_name, 0, NotFound(text_name));
  if (std::string refused = CheckNotDirectory(text_name); !refused.empty())
    return report.Refuse(text_name, 0, refused);
  const std::string output_path = platform::PathOfName(output);
  if (std::string refused = CheckOutputName(output_path); !refused.empty())
    return report.Refuse(output, 0, refused);

  const std::string text_path = platform::ResolveName(text_name);
  if (std::string refused = CheckChapterText(text_path); !refused.empty()) {
    book::TextLines read;
    book::ReadTextLinesInto(text_path, read, book::kPackedTextReserved);
    return report.Refuse(text_path, FirstFaultyChapterLine(read.lines), refused);
  }
  std::string hypertext = parsed.hypertext, font = parsed.font;
  if (!CheckSideFiles(hypertext, font, report)) return 1;

  ChapterValues values;
  values.print = parsed.print;
  values.bookmark = parsed.bookmark;
  if (!parsed.colours.empty()) {
    uint8_t* colours[] = {&values.text_fg,  &values.text_bg, &values.bold,   &values.hyper_fg,
                          &values.hyper_bg, &values.info_fg, &values.info_bg};
    for (size_t i = 0; i < 7; ++i) *colours[i] = static_cast<uint8_t>(parsed.colours[i]);
  }
  BookRequest request;
  request.output_name = output_path;
  request.chapter_files = {text_path};
  // A book of one chapter has no menu, so the entry's menu line stays empty.
  request.chapter_entries = {values.Entry()};
  request.hypertext_name = hypertext;
  request.font_name = font;
  return CompileWithNotes(std::move(request), parsed, io, report);
}

int Hypertext(const ParsedCommand& parsed, Reporter& report) {
  const std::string& source = parsed.operands[0];
  if (std::string legal = CheckLegalFileName(source); !legal.empty())
    return report.Refuse(source, 0, legal);
  if (!IsReadableFile(source)) return report.Refuse(source, 0, NotFound(source));
  const std::string source_path = platform::ResolveName(source);
  const std::string compiled = hypertext::CompiledNameOf(source_path);
  // The text boxes keep the colours of the compiled file made before, unless new ones are
  // given; a first compile takes the colours form's defaults.
  uint8_t text_fg = 0, text_bg = 3;
  if (!parsed.colours.empty()) {
    text_fg = static_cast<uint8_t>(parsed.colours[0]);
    text_bg = static_cast<uint8_t>(parsed.colours[1]);
  } else if (IsReadableFile(compiled)) {
    if (hypertext::IndexResult old = hypertext::LoadHypertextIndex(compiled); old.ok()) {
      text_fg = old.index.header.text_fg;
      text_bg = old.index.header.text_bg;
    }
  }
  hypertext::Result made = hypertext::CompileHypertext(source_path, text_fg, text_bg);
  if (!made.ok()) return report.Refuse(source_path, made.line, made.error);
  if (!made.note.empty()) report.Report(source_path, made.line, made.note);
  if (!platform::FileExists(platform::ResolveName(compiled))) {
    return report.Refuse(source_path, 0,
                         book::MessageWithName("", source, " holds no hypertext entry."));
  }
  return 0;
}

// The part of a book that holds byte at, by the layout of the book the sources make.
std::string PartAt(std::string_view made, uint64_t reader_length, uint64_t at) {
  if (at < reader_length) return "its reader";
  if (at >= made.size()) return "its length";
  if (at >= made.size() - book::kSelfCheckTrailerSize) return "its self-check trailer";
  const uint64_t data = at - reader_length;
  if (data < book::kChapterTableOffsetAt) return "its header";
  book::BookIndexResult index = book::ParseBookIndex(made, reader_length);
  if (!index.ok()) return "its data";
  const book::BookIndex& layout = index.index;
  if (data < book::kChapterDataAt)
    return layout.chapter_count < 2 ? "its chapter entry" : "its settings";
  for (size_t k = 0; k < layout.entries.size(); ++k) {
    const book::ChapterEntry& entry = layout.entries[k];
    if (at >= entry.data_offset && at < entry.data_offset + uint64_t{entry.packed_length})
      return "chapter " + std::to_string(k + 1);
  }
  if (layout.font_offset != 0 && at >= layout.font_offset) return "its font";
  if (layout.hypertext_offset != 0 && at >= layout.hypertext_offset) return "its hypertext";
  if (layout.chapter_table_offset != 0 && at >= layout.chapter_table_offset)
    return "its chapter table";
  return "its data";
}

// The first part of a book whose content differs from the book its sources make, part by part
// in the book's order (so a longer chapter is named, not the offsets it moves); "" when the
// book cannot be taken apart as a book of the same reader.
std::string FirstDifferingPart(std::string_view made, std::string_view given,
                               uint64_t reader_length) {
  if (given.size() < reader_length ||
      made.substr(0, reader_length) != given.substr(0, reader_length))
    return "its reader";
  const book::BookIndexResult a = book::ParseBookIndex(made, reader_length);
  const book::BookIndexResult b = book::ParseBookIndex(given, reader_length);
  if (!a.ok() || !b.ok()) return "";
  if (a.index.chapter_count != b.index.chapter_count) return "its chapter count";
  if (a.index.chapter_count >= 2 && !(a.index.settings == b.index.settings)) return "its settings";
  for (size_t k = 0; k < a.index.entries.size(); ++k) {
    const book::ChapterEntry& x = a.index.entries[k];
    const book::ChapterEntry& y = b.index.entries[k];
    book::ChapterEntry x_placed = x;
    x_placed.data_offset = y.data_offset;
    if (!(x_placed == y) ||
        made.substr(x.data_offset, x.packed_length) != given.substr(y.data_offset, y.packed_length))
      return "chapter " + std::to_string(k + 1);
  }
  // A block runs to the next one, or to the trailer.
  auto block = [](std::string_view book, uint32_t at, uint32_t next) {
    if (at == 0) return std::string_view();
    const size_t end = next > at ? next : book.size() - book::kSelfCheckTrailerSize;
    return book.substr(at, end - at);
  };
  // The given book's blocks are taken as long as the made one's: what follows them, a trailer
  // moved or bytes added, is found byte by byte.
  const std::string_view hypertext = block(made, a.index.hypertext_offset, a.index.font_offset);
  if ((a.index.hypertext_offset == 0) != (b.index.hypertext_offset == 0) ||
      hypertext != given.substr(b.index.hypertext_offset, hypertext.size()))
    return "its hypertext";
  const std::string_view font = block(made, a.index.font_offset, 0);
  if ((a.index.font_offset == 0) != (b.index.font_offset == 0) ||
      font != given.substr(b.index.font_offset, font.size()))
    return "its font";
  return "";
}

int Verify(const ParsedCommand& parsed, const CommandIo& io, Reporter& report) {
  const std::string& book_name = parsed.operands[0];
  const std::string answer_head = Shown(book_name);
  if (!IsReadableFile(book_name)) {
    report.Refuse(book_name, 0, NotFound(book_name));
    io.out(answer_head + " cannot be checked: it was not found.\n");
    return 1;
  }
  const std::string book_bytes = platform::ReadWholeFile(platform::ResolveName(book_name));

  std::optional<ListBook> sources = PrepareListBook(parsed.operands[1], parsed, false, report);
  std::string made;
  if (sources) sources->request.in_memory = true;
  const std::string list_shown = Shown(sources ? sources->list_name : parsed.operands[1]);
  if (!sources || !Compile(std::move(sources->request), io, report, &made)) {
    io.out(answer_head + " cannot be checked: " + list_shown + " does not compile.\n");
    return 1;
  }
  if (made == book_bytes) {
    io.out(answer_head + " was made from " + list_shown + ".\n");
    return 0;
  }
  const uint64_t at = static_cast<uint64_t>(
      std::mismatch(made.begin(), made.end(), book_bytes.begin(), book_bytes.end()).first -
      made.begin());
  const uint64_t reader_length = io.reader().length;
  std::string part = FirstDifferingPart(made, book_bytes, reader_length);
  if (part.empty()) part = PartAt(made, reader_length, at) + " (byte " + std::to_string(at) + ")";
  io.out(answer_head + " was not made from " + list_shown + ": it differs in " + part + ".\n");
  return 1;
}

// Writes the page of a book, replacing any file of that name only once it is complete.
int Export(const ParsedCommand& parsed, Reporter& report) {
  const std::string& book_name = parsed.operands[0];
  if (!IsReadableFile(book_name)) return report.Refuse(book_name, 0, NotFound(book_name));
  const std::string book_path = platform::ResolveName(book_name);
  const std::string page_path = platform::ResolveName(parsed.html);
  std::error_code same_error;
  if (std::filesystem::equivalent(book_path, page_path, same_error))
    return report.Refuse(parsed.html, 0, "The page would be written over the book.");
  HtmlExport page = ExportBookHtml(book_path, book_name);
  if (!page.ok()) return report.Refuse(book_name, 0, page.error);
  platform::ReplaceFile(page_path, page.html);
  return 0;
}

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommand parsed;
  if (args.empty()) {
    parsed.error = "no command given (tomewise --help lists them)";
    return parsed;
  }
  const std::string& first = args[0];
  if (first == "--help" || first == "-h") {
    parsed.command = Command::kHelp;
    return parsed;
  }
  if (first == "--version") {
    parsed.command = Command::kVersion;
    return parsed;
  }
  const CommandWord* word = nullptr;
  for (const CommandWord& w : kCommands) {
    if (first == w.word) word = &w;
  }
  if (word == nullptr) {
    parsed.error = "unknown command " + first + " (tomewise --help lists them)";
    return parsed;
  }
  parsed.command = word->command;
  bool options_end = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    if (options_end || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      parsed.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg == "--help") {
      parsed.command = Command::kHelp;
      return parsed;
    }
    if (arg == "--strict") {
      if (!Takes(parsed.command, arg)) {
        parsed.error = std::string(word->word) + ": unknown option " + arg;
        return parsed;
      }
      parsed.strict = true;
      continue;
    }
    std::string value;
    bool has_value = false;
    if (size_t eq = arg.find('='); eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      has_value = true;
    }
    if (!Takes(parsed.command, arg)) {
      parsed.error = std::string(word->word) + ": unknown option " + arg;
      return parsed;
    }
    if (!has_value) {
      if (i + 1 == args.size()) {
        parsed.error = std::string(word->word) + ": " + arg + " needs a value";
        return parsed;
      }
      value = args[++i];
    }
    if (arg == "--output") {
      parsed.output = value;
    } else if (arg == "--hypertext") {
      parsed.hypertext = value;
    } else if (arg == "--font") {
      parsed.font = value;
    } else if (arg == "--html") {
      parsed.html = value;
    } else if (arg == "--print" || arg == "--bookmark") {
      if (value != "Y" && value != "N" && value != "y" && value != "n") {
        parsed.error = std::string(word->word) + ": " + arg + " is Y or N, not " + value;
        return parsed;
      }
      (arg == "--print" ? parsed.print : parsed.bookmark) =
          value == "y" || value == "Y" ? "Y" : "N";
    } else if (arg == "--colours") {
      std::span<const int> limits = parsed.command == Command::kHypertext
                                        ? std::span<const int>(kBoxColourLimits)
                                        : std::span<const int>(kChapterColourLimits);
      std::optional<std::vector<int>> colours = ParseColours(value, limits);
      if (!colours) {
        parsed.error = std::string(word->word) + ": --colours takes " +
                       (limits.size() == 2
                            ? "two colours, TEXT,BACKGROUND (0-15, 0-7)"
                            : "seven colours, TEXT,BACKGROUND,BOLD,HYPERTEXT,HYPERTEXT-BACKGROUND,"
                              "BAR,BAR-BACKGROUND (0-15, 0-7, 0-15, 0-15, 0-7, 0-15, 0-7)");
        return parsed;
      }
      parsed.colours = std::move(*colours);
    }
  }
  if (parsed.operands.size() != word->operands) {
    static constexpr const char* kWhat[] = {"",
                                            "a file list",
                                            "a chapter text file",
                                            "a hypertext source",
                                            "a book and its file list",
                                            "a book"};
    const char* what = word->command == Command::kBuild          ? kWhat[1]
                       : word->command == Command::kBuildChapter ? kWhat[2]
                       : word->command == Command::kHypertext    ? kWhat[3]
                       : word->command == Command::kExport       ? kWhat[5]
                                                                 : kWhat[4];
    parsed.error = std::string(word->word) + " takes " + what + " (tomewise --help)";
    return parsed;
  }
  if (parsed.command == Command::kBuildChapter && parsed.output.empty()) {
    parsed.error = "build-chapter: --output names the book";
    return parsed;
  }
  if (parsed.command == Command::kExport && parsed.html.empty()) {
    parsed.error = "export: --html names the page to write";
    return parsed;
  }
  return parsed;
}

std::string CommandLineHelp() {
  return "Usage: tomewise                 the authoring kit's menus (on a terminal)\n"
         "       tomewise COMMAND ...     compile without the screens\n"
         "\n"
         "Commands:\n"
         "  build LIST.EBL [--output BOOK] [--hypertext FILE.HYP] [--font FILE.COM] [--strict]\n"
         "      Compiles a file list into a book. The list's settings file (LIST.EBM beside\n"
         "      it) gives the book's names, title, commands and colours; the options take\n"
         "      the place of its names. Its names are found as written, else beside the list.\n"
         "  build-chapter TEXT --output BOOK [--hypertext FILE.HYP] [--font FILE.COM]\n"
         "                [--print Y|N] [--bookmark Y|N] [--colours T,B,BOLD,HT,HB,IT,IB]\n"
         "                [--strict]\n"
         "      Compiles one chapter into a book (printing Y, bookmark N and the colours\n"
         "      14,1,15,0,7,0,7 unless given).\n"
         "  hypertext SOURCE.HYS [--colours TEXT,BACKGROUND]\n"
         "      Compiles a hypertext source into the compiled file beside it (SOURCE.HYP),\n"
         "      keeping the text box colours of the compiled file it replaces (0,3 at first).\n"
         "  verify BOOK.EXE LIST.EBL [--hypertext FILE.HYP] [--font FILE.COM]\n"
         "      Compiles the list in memory and says on standard output whether the book is\n"
         "      byte for byte what this kit makes of those sources.\n"
         "  export BOOK.EXE --html OUT.html\n"
         "      Writes the book as one web page that needs no other file: its title, its\n"
         "      chapter menu as links, each chapter in its colours, buttons opening their\n"
         "      hypertext entries. The book is self-checked and read as its reader reads it.\n"
         "\n"
         "Book names get .EXE, hypertext files .hyp and fonts .com unless they have them.\n"
         "Messages go to standard error as FILE:LINE: message; progress is shown only\n"
         "when standard error is a terminal. Exit code 0 when the book was written (or\n"
         "verified), 1 otherwise.\n"
         "\n"
         "After a build the notes on its sources follow the messages: buttons the hypertext\n"
         "file does not define, a backquote with no partner on its line, a button longer\n"
         "than the reader shows or a second one on a line, hypertext entries whose #P or #D\n"
         "lines the book runs as programs. With --strict any note fails the build and no\n"
         "book is written.\n"
         "\n"
         "  --help       this text\n"
         "  --version    the kit's version\n";
}

std::string CommandLineVersion() { return std::string(kVersion) + "\n"; }

int RunCommandLine(const std::vector<std::string>& args, const CommandIo& io) {
  // Names on the command line are the locale's (UTF-8); inside the kit they are CP437, as the
  // screens type them, and every name goes to the file system through the same conversion.
  std::vector<std::string> words;
  words.reserve(args.size());
  for (const std::string& arg : args) words.push_back(platform::Utf8NameToCp437(arg));
  ParsedCommand parsed = ParseCommandLine(words);
  if (!parsed.error.empty()) {
    io.err("tomewise: " + Shown(parsed.error) + "\n");
    return 1;
  }
  Reporter report(io);
  try {
    switch (parsed.command) {
      case Command::kHelp: io.out(CommandLineHelp()); return 0;
      case Command::kVersion: io.out(CommandLineVersion()); return 0;
      case Command::kBuild: return Build(parsed, io, report);
      case Command::kBuildChapter: return BuildChapter(parsed, io, report);
      case Command::kHypertext: return Hypertext(parsed, report);
      case Command::kVerify: return Verify(parsed, io, report);
      case Command::kExport: return Export(parsed, report);
      case Command::kNone: break;
    }
  } catch (const platform::BreakPressed&) {
    report.ClearProgress();
    io.err("tomewise: interrupted; no book was written\n");
    return 1;
  } catch (const platform::TerminalLost&) {
    return 1;
  } catch (const platform::RunError& e) {
    // A file that cannot be read or written: the system's own words, which name it.
    report.ClearProgress();
    io.err("tomewise: " + std::string(e.what()) + "\n");
    return 1;
  }
  return 1;
}

}  // namespace tw::compiler
