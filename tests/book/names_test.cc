#include "book/names.h"

#include <gtest/gtest.h>

#include <string>

namespace tw::book {
namespace {

TEST(Names, ExtensionsAndBaseNames) {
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

TEST(Names, WithExtensionReplacesAnyAndCutsToTheCapacity) {
  EXPECT_EQ(WithExtension("BOOK.TXT", ".EXE", 60), "BOOK.EXE");
  EXPECT_EQ(WithExtension("BOOK", ".EXE", 60), "BOOK.EXE");
  EXPECT_EQ(WithExtension("C:\\MY.DIR\\BOOK", ".EBL", 60), "C:\\MY.DIR\\BOOK.EBL");
  EXPECT_EQ(WithExtension(std::string(60, 'b'), ".EXE", 60), std::string(60, 'b'));
  EXPECT_EQ(WithExtension(std::string(58, 'b') + ".TXT", ".EXE", 60), std::string(58, 'b') + ".E");
}

}  // namespace
}  // namespace tw::book
