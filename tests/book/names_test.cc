/*
 * Checks the functions that take file names apart, swap their extensions and shorten them inside
 * messages. Slashes, backslashes and a drive's colon end the directory part alike. The two
 * functions with a length limit give up different ends: a name with a new extension is cut at its
 * end, while a name in a message loses its start.
 */
#include "book/names.h"

#include <gtest/gtest.h>

#include <string>

namespace tw::book {
namespace {

TEST(Names, ExtensionsAndBaseNames) {
  // Both functions look for the last dot behind the last separator. The .profile case shows that
  // the base name is not simply what StripExtension leaves: there the dot opens the name, so
  // BaseName keeps it.
  struct Case {
    const char* in;
    const char* strip;
    const char* base;
  } cases[] = {
      {"BOOK.TXT", "BOOK", "BOOK"},
      {"C:\\BOOKS\\CH1.TXT", "C:\\BOOKS\\CH1", "CH1"},
      {"\\CH1.TXT", "\\CH1", "CH1"},
      {"C:MAIN.EXE", "C:MAIN", "MAIN"},
      {"/books/ch1.txt", "/books/ch1", "ch1"},
      {"/kit/tomewise", "/kit/tomewise", "tomewise"},
      {"/my.dir/readme", "/my.dir/readme", "readme"},
      {"archive.tar.gz", "archive.tar", "archive.tar"},
      {"/books/.profile", "/books/", ".profile"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(StripExtension(c.in), c.strip);
    EXPECT_EQ(BaseName(c.in), c.base);
  }
}

// The old extension goes before the capacity applies: 58 letters and .TXT shrink to 58, .EXE makes
// 62, and the cut to 60 leaves .E.
TEST(Names, WithExtensionReplacesAnyAndCutsToTheCapacity) {
  EXPECT_EQ(WithExtension("BOOK.TXT", ".EXE", 60), "BOOK.EXE");
  EXPECT_EQ(WithExtension("BOOK", ".EXE", 60), "BOOK.EXE");
  EXPECT_EQ(WithExtension("C:\\MY.DIR\\BOOK", ".EBL", 60), "C:\\MY.DIR\\BOOK.EBL");
  EXPECT_EQ(WithExtension(std::string(60, 'b'), ".EXE", 60), std::string(60, 'b'));
  EXPECT_EQ(WithExtension(std::string(58, 'b') + ".TXT", ".EXE", 60), std::string(58, 'b') + ".E");
}

TEST(Names, AMessageWithANameFitsTheMessageBoxKeepingTheNamesEnd) {
  const std::string kTooLarge = " is too large to be appended.";  // 29 characters
  struct Case {
    const char* what;
    std::string before, name, after, message;
  };
  // 70 characters, the longest hypertext name a book screen holds.
  const std::string path70 =
      "/home/author/books/the-lighthouse-keepers-almanac/hypertext/help12.hyp";
  // A message has room for 78 characters. With 29 taken, 49 remain, so a 50-letter name becomes
  // three dots and its last 46 letters. With 76 taken, the 2 left cannot even hold the dots.
  const Case kCases[] = {
      {"a short name stays whole", "", "help.hyp", kTooLarge, "help.hyp" + kTooLarge},
      {"a name that just fits stays whole", "", std::string(49, 'n'), kTooLarge,
       std::string(49, 'n') + kTooLarge},
      {"one more loses its start behind the dots", "", "x" + std::string(49, 'n'), kTooLarge,
       "..." + std::string(46, 'n') + kTooLarge},
      {"a long path keeps the file's own name", "", path70, kTooLarge,
       "..." + path70.substr(70 - 46) + kTooLarge},
      {"text before the name counts too", "The file ", path70, " was not found.",
       "The file ..." + path70.substr(70 - 51) + " was not found."},
      {"words that leave no room for the name leave it whole", std::string(76, 'w'), "name", "",
       std::string(76, 'w') + "name"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MessageWithName(c.before, c.name, c.after), c.message);
  }
}

}  // namespace
}  // namespace tw::book
