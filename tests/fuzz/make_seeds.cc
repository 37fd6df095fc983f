// Writes the seed files of the fuzz targets that take a compiled book: the sample book compiled
// with a 16-byte stand-in for the reader (its chapters, file list settings and hypertext file),
// alone and behind a few keys for the reader, and the packed chapters alone for the decoder.
// Run from the repository's top: build-fuzz/fuzz-seeds/make_seeds (built by `make fuzz-seeds`).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "book/book_format.h"
#include "book/self_check_trailer.h"
#include "compiler/book_writer.h"
#include "compiler/file_list.h"
#include "compiler/list_settings.h"
#include "platform/files.h"

namespace fs = std::filesystem;
using namespace tw;

namespace {
void Write(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
}  // namespace

int main() {
  const fs::path corpus = "tests/fuzz/corpus";
  const fs::path work = fs::temp_directory_path() / "tw-fuzz-seeds";
  fs::remove_all(work);
  fs::create_directories(work);
  Write(work / "reader.bin", std::string(16, 'R'));

  compiler::FileList list = compiler::ReadFileListFile("examples/lighthouse.EBL");
  if (!list.ok()) {
    std::cerr << list.error << "\n";
    return 1;
  }
  auto settings = compiler::ReadListSettingsFile("examples/lighthouse.EBM");
  struct Book {
    const char* name;
    size_t chapters;
    bool hypertext;
  } books[] = {{"lighthouse", list.chapter_files.size(), true}, {"one_chapter", 1, false}};
  for (const Book& b : books) {
    compiler::BookRequest request;
    request.output_name = (work / (std::string(b.name) + ".exe")).string();
    request.chapter_files.assign(list.chapter_files.begin(),
                                 list.chapter_files.begin() + static_cast<long>(b.chapters));
    request.chapter_entries.assign(list.chapter_entries.begin(),
                                   list.chapter_entries.begin() + static_cast<long>(b.chapters));
    if (settings) request.settings = settings->settings;
    if (b.hypertext) request.hypertext_name = "examples/lighthouse.HYP";
    compiler::CompileBook(request, compiler::ReaderSource{(work / "reader.bin").string(), 0, 16});
    const std::string image = platform::ReadWholeFile(request.output_name);
    Write(corpus / "book_index" / b.name, image);
    // The reader's input: key bytes first, then the book without its trailer (the target seals
    // it again).
    const std::string body = image.substr(0, image.size() - book::kSelfCheckTrailerSize);
    Write(corpus / "reader_keys" / b.name, std::string(1, '\0') + body);
    const std::string keys =
        "\x08\x01\x01\x09\x0a\x09\x09";  // Enter, Down, Down, Esc, F1, Esc, Esc
    Write(corpus / "reader_keys" / (std::string(b.name) + "_keys"),
          std::string(1, static_cast<char>(keys.size())) + keys + body);

    book::BookIndexResult index = book::ParseBookIndex(image, 16);
    for (size_t k = 0; k < index.index.entries.size(); ++k) {
      const book::ChapterEntry& e = index.index.entries[k];
      std::string seed(reinterpret_cast<const char*>(e.frequency_table.data()),
                       e.frequency_table.size());
      seed += image.substr(e.data_offset, e.packed_length);
      Write(corpus / "codec_decode" / (std::string(b.name) + "_" + std::to_string(k + 1)), seed);
    }
  }
  fs::remove_all(work);
  return 0;
}
