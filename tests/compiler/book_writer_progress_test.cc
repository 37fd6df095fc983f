/*
 * Compiles a three-chapter book with a progress hook and checks the order of its calls: the
 * packing of the last chapter is reported before the writing of the first. A second compile
 * without the hook must give the same bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/book_writer.h"
#include "support/temp_dir.h"

namespace tw::compiler {
namespace {

TEST(BookWriterProgress, EveryChapterIsReportedInBothSteps) {
  testing::TempDir dir;
  BookRequest request;
  request.output_name = dir / "book.exe";
  for (int k = 1; k <= 3; ++k) {
    request.chapter_files.push_back(dir.Write("ch" + std::to_string(k) + ".txt", "text\r\n"));
    request.chapter_entries.emplace_back();
  }
  ReaderSource reader{dir.Write("reader", "RRRR"), 0, 4};
  std::vector<std::string> seen;
  CompileBook(request, reader, [&](const ChapterProgress& p) {
    // Step, chapter number (from 1) and count go into one string, so a single comparison checks
    // the calls' order as well.
    seen.push_back((p.step == ChapterProgress::Step::kPacking ? "pack " : "write ") +
                   std::to_string(p.chapter) + "/" + std::to_string(p.count));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"pack 1/3", "pack 2/3", "pack 3/3", "write 1/3",
                                            "write 2/3", "write 3/3"}));
  // Without a hook the writer runs as before.
  request.output_name = dir / "again.exe";
  CompileBook(request, reader);
  EXPECT_EQ(testing::ReadAll(dir / "again.exe"), testing::ReadAll(dir / "book.exe"));
}

}  // namespace
}  // namespace tw::compiler
