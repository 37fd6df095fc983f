// Compiling a full book from a file list: 250 chapters of 790 lines of 80 characters (about
// 16 MB of text), as "compile a File List" does it once the screens are done: read and check
// the list, check every chapter's text, then run the writer's steps. The throughput counts
// the chapter text bytes. The CPU time is the whole process's (the writer reads the chapters
// on threads of its own), not only the main thread's. bench/file_list_vs_cat.sh compares the
// times with cat copying the same files into a file, with and without a sync.
//
// TW_BENCH_DIR names a directory to write the chapters and the list into and keep there;
// without it they go to a temporary directory that is removed afterwards.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "book/codec.h"
#include "book/text_file.h"
#include "compiler/book_writer.h"
#include "compiler/file_list.h"
#include "compiler/list_settings.h"
#include "compiler/source_checks.h"

namespace {

using namespace tw::book;
using namespace tw::compiler;
namespace fs = std::filesystem;

constexpr int kChapters = 250;

// Prose-like lines: common English words, capitals after full stops, some punctuation, each
// line filled to exactly 80 characters.
std::string ChapterText(std::mt19937& random) {
  static const std::vector<std::string> kWords = {
      "the",   "lamp",    "keeper", "and",   "of",      "a",       "to",      "in",
      "was",   "she",     "light",  "sea",   "that",    "with",    "her",     "night",
      "storm", "on",      "boat",   "for",   "it",      "as",      "had",     "at",
      "by",    "from",    "rocks",  "tower", "window",  "harbour", "morning", "wind",
      "were",  "they",    "one",    "would", "there",   "their",   "into",    "when",
      "waves", "almanac", "steps",  "glass", "village", "old"};
  std::string text;
  bool capital = true;
  for (int line = 0; line < kMaxChapterLines; ++line) {
    std::string s;
    while (s.size() < static_cast<size_t>(kMaxLineText)) {
      std::string word = kWords[random() % kWords.size()];
      if (capital) word[0] = static_cast<char>(word[0] - 'a' + 'A');
      capital = false;
      int mark = static_cast<int>(random() % 12);
      if (mark == 0) {
        word += '.';
        capital = true;
      } else if (mark == 1) {
        word += ',';
      }
      if (!s.empty()) s += ' ';
      s += word;
    }
    s.resize(kMaxLineText, ' ');
    text += s + "\r\n";
  }
  return text;
}

struct BookSources {
  fs::path dir;
  bool keep = false;
  std::string list;
  std::string reader;
  std::vector<std::string> chapters;
  size_t text_bytes = 0;

  BookSources() {
    if (const char* named = std::getenv("TW_BENCH_DIR")) {
      dir = named;
      keep = true;
      fs::create_directories(dir);
    } else {
      std::string tmpl = (fs::temp_directory_path() / "tw-file-list-bench-XXXXXX").string();
      if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
      dir = tmpl;
    }
    std::mt19937 random(7);
    std::vector<ChapterEntry> entries;
    for (int k = 1; k <= kChapters; ++k) {
      std::string name = (dir / ("chapter" + std::to_string(k) + ".txt")).string();
      std::string text = ChapterText(random);
      text_bytes += text.size();
      std::ofstream(name, std::ios::binary) << text;
      chapters.push_back(name);
      ChapterEntry entry;
      entry.menu_pick = "Chapter " + std::to_string(k);
      entry.allow_print = 1;
      SetDefaultChapterColors(entry);
      entries.push_back(entry);
    }
    list = (dir / "book.EBL").string();
    WriteFileListFile(list, chapters, entries);
    // Its settings beside it, so the kit can compile the list too (bench/kit_vs_writer.sh).
    ListSettings settings;
    settings.names.output_name = "BOOK.EXE";
    settings.settings.title_line1 = "A Bench Book";
    WriteListSettingsFile(ListSettingsFileFor(list), settings);
    // A reader stand-in of the real reader's order of size.
    reader = (dir / "reader.bin").string();
    std::ofstream(reader, std::ios::binary) << std::string(200000, 'R');
  }
  ~BookSources() {
    if (!keep) fs::remove_all(dir);
  }
};

void BM_CompileFileListOf250Chapters(benchmark::State& state) {
  static BookSources sources;
  const std::string output = (sources.dir / "BOOK.EXE").string();
  for (auto _ : state) {
    FileList list = ReadFileListFile(sources.list);
    if (!list.ok()) state.SkipWithError(list.error.c_str());
    // As the screen does it: the writer checks each chapter as it reads it for packing.
    BookRequest request;
    request.check_chapters = true;
    request.output_name = output;
    request.chapter_files = std::move(list.chapter_files);
    request.chapter_entries = std::move(list.chapter_entries);
    CompileBook(std::move(request), ReaderSource{sources.reader, 0, 200000});
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sources.text_bytes));
  state.counters["text_MB"] = static_cast<double>(sources.text_bytes) / 1e6;
}
BENCHMARK(BM_CompileFileListOf250Chapters)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
