// The writer's exact output for the sample book, pinned by digests of everything after the
// reader (header, settings, packed chapters, chapter table, hypertext, font, trailer): a change
// to how the writer lays out or packs a book that alters a single byte fails here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/book_writer.h"
#include "compiler/file_list.h"
#include "compiler/list_settings.h"
#include "platform/files.h"
#include "support/sha256.h"
#include "support/temp_dir.h"

namespace tw::compiler {
namespace {

using testing::TempDir;

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(testing::Sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(testing::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits in the message's block.
  EXPECT_EQ(testing::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(SampleBookBytes, MatchTheirDigests) {
  const std::string examples = std::string(TW_SOURCE_DIR) + "/examples/";
  FileList list = ReadFileListFile(examples + "lighthouse.EBL");
  ASSERT_EQ(list.error, "");
  std::optional<ListSettings> settings =
      ReadListSettingsFile(ListSettingsFileFor(examples + "lighthouse.EBL"));
  ASSERT_TRUE(settings.has_value());
  const std::string hypertext = platform::ResolveName(examples + settings->names.hypertext_name);

  TempDir dir;
  const std::string reader_bytes = "READER";
  const ReaderSource reader{dir.Write("reader", reader_bytes), 0, reader_bytes.size()};
  // A font file: 99 bytes of header, then 256 patterns of 16 bytes, each byte different.
  std::string font(99, 'H');
  for (int i = 0; i < 4096; ++i) font.push_back(static_cast<char>(i * 7 + i / 256));
  const std::string font_name = dir.Write("font.com", font);

  struct Case {
    const char* name;
    size_t chapters;  // the first chapters of the sample list
    bool with_hypertext, with_font;
    const char* digest;
  } cases[] = {
      {"the sample list's book", 4, true, false,
       "e1c87d335baf478e19e293eca25f8d67574a05bb77f9927539a627bf6bd906d2"},
      {"with a font as well", 4, true, true,
       "43ddacffc041589815f20bcf465bbfaaf73a6bee2dc026d7069d2b1f05794e3a"},
      {"its first chapter alone", 1, false, false,
       "0ffdf535cfdf6ebefc94accd6f06020946827722744672f77ab4e186c2d2e3f2"},
      // Sixty full chapters of 790 lines, well over a megabyte of packed text.
      {"a book of sixty long chapters", 60, false, true,
       "7294ba90b9c17191dcc5a57410b629ef18b8ac5fac5b7c3931dfe71926c8ba42"},
  };
  // The long chapters: lines of 1 to 80 characters, mostly letters and spaces with some of
  // every other byte value but the line ends and the end-of-file mark, from a fixed generator.
  // The tabs among them are read as blanks to the next multiple of 8 columns.
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
  while (list.chapter_files.size() < 60) {
    std::string text;
    for (int line = 0; line < 790; ++line) {
      for (uint32_t n = 1 + next() % 80; n > 0; --n) {
        uint32_t r = next() % 100;
        char c = r < 15   ? ' '
                 : r < 95 ? static_cast<char>('a' + next() % 26)
                          : static_cast<char>(next() % 256);
        text.push_back(c == '\r' || c == '\n' || c == 26 ? '.' : c);
      }
      text += "\r\n";
    }
    const size_t k = list.chapter_files.size();
    list.chapter_files.push_back(dir.Write("long" + std::to_string(k) + ".txt", text));
    book::ChapterEntry entry = list.chapter_entries[k % 4];
    entry.menu_pick = "Long chapter " + std::to_string(k);
    list.chapter_entries.push_back(entry);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BookRequest request;
    request.output_name = dir / "BOOK.EXE";
    request.chapter_files.assign(list.chapter_files.begin(),
                                 list.chapter_files.begin() + c.chapters);
    request.chapter_entries.assign(list.chapter_entries.begin(),
                                   list.chapter_entries.begin() + c.chapters);
    request.settings = settings->settings;
    if (c.with_hypertext) request.hypertext_name = hypertext;
    if (c.with_font) request.font_name = font_name;
    CompileBook(request, reader);
    const std::string book = testing::ReadAll(dir / "BOOK.EXE");
    ASSERT_EQ(book.substr(0, reader_bytes.size()), reader_bytes);
    EXPECT_EQ(testing::Sha256Hex(std::string_view(book).substr(reader_bytes.size())), c.digest)
        << book.size() << " bytes";
  }
}

}  // namespace
}  // namespace tw::compiler
