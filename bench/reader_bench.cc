// A book of 250 full chapters (790 lines of 80 characters each, a real book's size) opened to
// its drawn chapter menu, and a 790-line chapter opened to its first drawn page.
//
// What it measures: the reader's own work on a headless console (the self-check, the index,
// decoding and drawing into the PC's screen), not a start as a user sees it: the program's
// launch, the terminal set-up and the bytes the terminal is sent are left out. For those,
// bench/book_start_vs_less.py starts a book in tmux beside less.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/book_writer.h"
#include "platform/clock.h"
#include "platform/headless_console.h"
#include "platform/pc.h"
#include "reader/reader.h"
#include "shell/exit_handler.h"
#include "shell/program_host.h"

namespace {

constexpr size_t kReaderSize = 160000;
const std::string kDir = "/tmp/tw-reader-bench";

std::string MakeBook(const std::string& name, int chapters, int lines) {
  std::filesystem::create_directories(kDir);
  std::string reader_path = kDir + "/reader.bin";
  std::ofstream(reader_path, std::ios::binary) << std::string(kReaderSize, 'R');
  tw::compiler::BookRequest req;
  req.output_name = kDir + "/" + name;
  std::string text;
  for (int i = 0; i < lines; ++i) {
    std::string line =
        "Line " + std::to_string(i) + " of a chapter, with `bold` words and a |button| in it.";
    line.resize(80, '.');
    text += line + "\r\n";
  }
  for (int c = 0; c < chapters; ++c) {
    std::string file = kDir + "/ch" + std::to_string(c) + ".txt";
    std::ofstream(file, std::ios::binary) << text;
    req.chapter_files.push_back(file);
    tw::book::ChapterEntry e;
    e.menu_pick = "Chapter " + std::to_string(c + 1) + " of the long book";
    e.text_foreground = 14;
    e.text_background = 1;
    req.chapter_entries.push_back(e);
  }
  req.settings.title_line1 = "Benchmark Book";
  req.settings.title_box_type = 7;
  req.settings.menu_box_type = 2;
  req.settings.screen_fill_char = 176;
  tw::compiler::CompileBook(req, tw::compiler::ReaderSource{reader_path, 0, kReaderSize});
  return req.output_name;
}

void Run(benchmark::State& state, const std::string& book, const std::string& keys) {
  for (auto _ : state) {
    tw::platform::VirtualClock clock;
    tw::platform::HeadlessConsole console(clock);
    tw::shell::ProgramHost host(console, clock);
    console.Type(keys);
    int code = host.Run([&] { return tw::reader::RunReader({book, kReaderSize, std::nullopt}); });
    benchmark::DoNotOptimize(code);
  }
}

void BM_OpenBookOf250ChaptersToItsMenu(benchmark::State& state) {
  static const std::string book = MakeBook("menu.exe", 250, 790);
  Run(state, book, "<Esc>");
}
BENCHMARK(BM_OpenBookOf250ChaptersToItsMenu)->Unit(benchmark::kMillisecond);

void BM_Open790LineChapter(benchmark::State& state) {
  static const std::string book = MakeBook("long.exe", 1, 790);
  Run(state, book, "q");
}
BENCHMARK(BM_Open790LineChapter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
