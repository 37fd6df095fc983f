/*
 * Pins the stored bytes of chapter entries and book settings. Known values are serialised,
 * compared with bytes written out by hand, and parsed back; the literal bytes catch a wrong offset
 * or byte order that a round trip alone would miss if both directions shared it.
 */
#include "book/book_format.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sample_records.h"
#include "support/temp_dir.h"

namespace tw::book {
namespace {

using testing::Hex;

ChapterEntry SampleEntry() {
  ChapterEntry e = testing::SampleChapterEntry("Chapter One", 1, 0, {15, 1, 14, 11, 4, 0, 7});
  e.frequency_table = {0x41, 0x42, 0xEA, 0x43};
  // Four different bytes, so that any mix-up in their order shows.
  e.data_offset = 0x01020304;
  e.packed_length = 0xBEEF;
  return e;
}

TEST(ChapterEntry, SerialisesToItsEightyOneBytes) {
  // The length byte is a literal of its own because a hex escape would otherwise take in the C of
  // Chapter as a further digit.
  std::string expected =
      "\x0B"
      "Chapter One" +
      std::string(39, '\0') +                                // MenuPick, 51 bytes
      Hex("41 42 EA 43 00 00 00 00 00 00 00 00 00 00 00") +  // table
      Hex("04 03 02 01") + Hex("EF BE") +                    // offset, length
      Hex("01 00 0F 01 0E 0B 04 00 07");                     // switches, colours
  ASSERT_EQ(expected.size(), kChapterEntrySize);
  EXPECT_EQ(SerialiseChapterEntry(SampleEntry()), expected);
  EXPECT_EQ(ParseChapterEntry(expected), SampleEntry());
}

TEST(ChapterEntry, MenuPickKeepsFiftyCharacters) {
  ChapterEntry e;
  e.menu_pick = std::string(60, 'm');
  std::string bytes = SerialiseChapterEntry(e);
  EXPECT_EQ(bytes.size(), kChapterEntrySize);
  EXPECT_EQ(bytes[0], 50);
  EXPECT_EQ(ParseChapterEntry(bytes).menu_pick, std::string(50, 'm'));
  // A damaged length byte reads no further than the field.
  bytes[0] = static_cast<char>(200);
  EXPECT_EQ(ParseChapterEntry(bytes).menu_pick, std::string(50, 'm'));
}

TEST(BookSettings, FieldsSitAtTheirOffsets) {
  BookSettings s;
  s.title_line1 = "One";
  s.title_line2 = "Two";
  // Longer than its field, so the stored length byte must be 46h, which is 70.
  s.title_line3 = std::string(80, 't');  // cut to 70
  s.title_justify = 1;
  s.title_background = 2;
  s.screen_fill_char = 0xB0;
  s.menu_column = 30;
  s.menu_row = 8;
  s.menu_hot_key_color = 14;
  s.opening_command = "#Zmedley.exe intro.pcx";
  s.closing_command = "bye";
  std::string bytes = SerialiseBookSettings(s);
  ASSERT_EQ(bytes.size(), kBookSettingsSize);
  struct At {
    size_t offset;
    std::string bytes;
  };
  // Each row checks only the bytes it lists. The opening command takes 1 + 22 bytes from 238, so
  // the 48 zeros at 261 prove the padding up to the next field at 309.
  const At expected[] = {
      {0, "\x03One"},
      {71, "\x03Two"},
      {142, "\x46tttt"},
      {213, "\x01"},
      {220, "\x02"},
      {223, "\xB0"},
      {228, "\x1E\x08"},
      {237, "\x0E"},
      {238, "\x16#Zmedley.exe intro.pcx"},
      {261, std::string(48, '\0')},
      {309,
       "\x03"
       "bye"},
  };
  for (const At& at : expected)
    EXPECT_EQ(bytes.substr(at.offset, at.bytes.size()), at.bytes) << at.offset;
  BookSettings back = ParseBookSettings(bytes);
  // Parsing can return only the 70 characters stored, so the original is cut before comparing.
  s.title_line3.resize(70);
  EXPECT_EQ(back, s);
}

}  // namespace
}  // namespace tw::book
