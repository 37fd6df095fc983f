// The whole-book search over a book of 250 full chapters (790 lines of some 79 characters, a
// real book's size, 16 MB of text): every chapter read from the book's file, unpacked and
// searched as the screen shows its lines. The text is the one bench/book_search_vs_less.py
// gives less (the same words, with bold marks and buttons in the book), so the figures can be
// set beside less's / on it.
//
// Cases: a phrase found on a few lines (the list of hits is short), a text found nowhere (what
// less's / costs at most: the whole file read), a common word (a list of some 300,000 hits),
// and the unpacking alone, which is most of the cost.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "book/book_format.h"
#include "compiler/book_writer.h"
#include "reader/book_search.h"

namespace {

constexpr size_t kReaderSize = 160000;
const std::string kDir = "/tmp/tw-search-bench";

// One line of words, some bold, now and then a button, cut to 79 characters.
std::string Line(std::mt19937& random) {
  static const char* kWords[] = {"the",  "quick",  "brown", "fox",     "jumps",
                                 "over", "a",      "lazy",  "dog",     "while",
                                 "the",  "reader", "turns", "another", "page"};
  std::string line;
  while (line.size() < 79) {
    std::string word = kWords[random() % 15];
    const unsigned kind = random() % 40;
    if (kind == 0) word = "`" + word + "`";
    if (kind == 1 && line.find('|') == std::string::npos) word = "|" + word + "|";
    line += word + " ";
  }
  line.resize(79);
  return line;
}

struct Book {
  std::string path;
  tw::book::BookIndex index;
};

const Book& TheBook() {
  static const Book book = [] {
    std::filesystem::create_directories(kDir);
    const std::string reader = kDir + "/reader.bin";
    std::ofstream(reader, std::ios::binary) << std::string(kReaderSize, 'R');
    std::mt19937 random(1);
    tw::compiler::BookRequest req;
    req.output_name = kDir + "/book.exe";
    for (int c = 0; c < 250; ++c) {
      std::string text = "Chapter " + std::to_string(c + 1) + " of the long book\r\n";
      for (int k = 1; k < 790; ++k) {
        // A phrase with a bold word in it on one line of chapters 50, 150 and 250.
        text += (k == 400 && c % 100 == 49 ? std::string("the brass `collar` had a bell")
                                           : Line(random)) +
                "\r\n";
      }
      const std::string file = kDir + "/ch" + std::to_string(c) + ".txt";
      std::ofstream(file, std::ios::binary) << text;
      req.chapter_files.push_back(file);
      tw::book::ChapterEntry e;
      e.menu_pick = "Chapter " + std::to_string(c + 1) + " of the long book";
      req.chapter_entries.push_back(e);
    }
    tw::compiler::CompileBook(req, tw::compiler::ReaderSource{reader, 0, kReaderSize});
    Book made{req.output_name, tw::book::LoadBookIndex(req.output_name, kReaderSize).index};
    for (int c = 0; c < 250; ++c)
      std::filesystem::remove(kDir + "/ch" + std::to_string(c) + ".txt");
    return made;
  }();
  return book;
}

void Search(benchmark::State& state, const char* text) {
  const Book& book = TheBook();
  size_t hits = 0;
  for (auto _ : state) {
    tw::reader::BookChapters chapters(book.path, book.index);
    hits = tw::reader::SearchBook(chapters, text).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_SearchBookForAPhraseOnThreeLines(benchmark::State& state) {
  Search(state, "brass collar had");
}
BENCHMARK(BM_SearchBookForAPhraseOnThreeLines)->Unit(benchmark::kMillisecond);

void BM_SearchBookForATextFoundNowhere(benchmark::State& state) { Search(state, "lantern"); }
BENCHMARK(BM_SearchBookForATextFoundNowhere)->Unit(benchmark::kMillisecond);

void BM_SearchBookForACommonWord(benchmark::State& state) { Search(state, "lazy"); }
BENCHMARK(BM_SearchBookForACommonWord)->Unit(benchmark::kMillisecond);

void BM_UnpackEveryChapter(benchmark::State& state) {
  const Book& book = TheBook();
  for (auto _ : state) {
    tw::reader::BookChapters chapters(book.path, book.index);
    int lines = 0;
    for (int n = 1; n <= chapters.count(); ++n) lines += chapters.Decode(n);
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(BM_UnpackEveryChapter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
