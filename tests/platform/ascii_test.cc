#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tw::platform {
namespace {

// The ASCII forms change a-z and A-Z only: CP437 letters (é 0x82, É 0x90), UTF-8 bytes and the
// signs beside the letters ('@' before A, '[' after Z, '`' before a, '{' after z) stay.
TEST(Ascii, CaseAndDigitsOfAsciiOnly) {
  struct Case {
    std::string text;
    std::string upper;
    std::string lower;
  } cases[] = {
      {"t120sno4c", "T120SNO4C", "t120sno4c"},
      {"AzaZ", "AZAZ", "azaz"},
      {"@[`{", "@[`{", "@[`{"},
      {"caf\x82 \x90t\x82", "CAF\x82 \x90T\x82", "caf\x82 \x90t\x82"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9T\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UpperAscii(c.text), c.upper);
    EXPECT_EQ(LowerInLocale(c.upper), c.lower) << "the C locale lowers ASCII only";
  }
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(IsDigit(c), b >= '0' && b <= '9') << b;
    EXPECT_EQ(UpperAscii(c), b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c) << b;
  }
}

// The locale's lowering is the C library's: in the C.UTF-8 locale the terminal console falls
// back to, still ASCII only, and the byte values beyond ASCII stay.
TEST(Ascii, LowerInLocaleFollowsTheCharacterTypeLocale) {
  const std::string was = std::setlocale(LC_CTYPE, nullptr);
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(LowerInLocale(c), b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : c) << b;
  }
  std::setlocale(LC_CTYPE, was.c_str());
}

}  // namespace
}  // namespace tw::platform
