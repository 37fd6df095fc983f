// Prints what a compiled hypertext file holds, for tests that read one back:
//   hypertext_entries FILE.HYP
// First "entries N colours FG on BG", then each entry as its source shows it: the button
// word, its text lines up to the last one (each with its leading space), an empty line. The
// bytes are printed as stored (CP437).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "hypertext/hypertext_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hypertext_entries FILE.HYP\n");
    return 2;
  }
  try {
    namespace ht = tw::hypertext;
    ht::IndexResult loaded = ht::LoadHypertextIndex(argv[1]);
    if (!loaded.ok()) {
      std::fprintf(stderr, "hypertext_entries: %s\n", loaded.error.c_str());
      return 1;
    }
    const ht::HypertextIndex& index = loaded.index;
    std::printf("entries %d colours %d on %d\n", index.header.count, index.header.text_fg,
                index.header.text_bg);
    for (int k = 1; k <= static_cast<int>(index.records.size()); ++k) {
      const ht::HypertextRecord& record = index.records[static_cast<size_t>(k - 1)];
      std::vector<std::string> lines = ht::LoadHypertextEntry(argv[1], index, k);
      std::printf("%s\n", record.word.c_str());
      for (int i = 0; i < record.lines && i < static_cast<int>(lines.size()); ++i)
        std::printf("%s\n", lines[static_cast<size_t>(i)].c_str());
      std::printf("\n");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hypertext_entries: %s\n", e.what());
    return 1;
  }
  return 0;
}
