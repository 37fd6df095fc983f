/*
 * Runs forms on a headless machine, from scripted keys to the variables behind the fields. A test
 * makes the machine, creates and links the fields, binds them to local variables and queues keys
 * with Type; Run then reads those keys until one finishes or abandons the form. Variables, screen
 * rows, colours and beeps are compared afterwards. Where a script stops earlier, Run throws
 * ScriptExhausted and leaves the screen as it stood, which is how messages and questions are
 * caught, while key hooks look at the screen in the middle of a run.
 */
#include "toolkit/forms.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "support/headless_pc.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::toolkit {
namespace {
namespace keys = platform::keys;
using testing::HeadlessPc;

constexpr char kInvalid[] = "Invalid number - press any key ... and make correction!";
constexpr char kErase[] = "Erase all entries!  Are you sure? (Y/N)";

// Editing one string field at (10,5): what the variable holds after the keys.
struct EditCase {
  const char* what;
  // One character for each column, so its length is also the field's width. As the cases show, "*"
  // keeps what is typed, "!" turns it to upper case and "#" refuses letters such as "a" but takes
  // digits, "-" and "E".
  const char* picture;
  const char* initial;
  const char* keys;
  const char* expected;
};

TEST(FormEditing, StringFieldKeys) {
  // A field starts with its value due to be replaced: a character typed first wipes it, an editing
  // key first keeps it. Typing overwrites, and in the last column the cursor stays put, so
  // "abcdef" in three columns leaves "abf". End on a full field stands on the last character, so
  // Backspace there takes the one before it and "hello" becomes "helo". Inserting pushes text off
  // the end: "hello" becomes "Xhell", then "XYhel".
  const EditCase cases[] = {
      {"first key replaces the value", "*****", "hello", "ab<F10>", "ab"},
      {"an editing key first keeps the value", "*****", "hello", "<Right>X<F10>", "hXllo"},
      {"End then typing appends", "*****", "hel", "<End>ab<F10>", "helab"},
      {"any-character picture keeps case", "*****", "", "aBc<F10>", "aBc"},
      {"upper-case picture", "!!!!!", "", "abc<F10>", "ABC"},
      {"mixed picture works column by column", "!!!**", "", "abcde<F10>", "ABCde"},
      {"numeric picture refuses letters", "#####", "", "1a-2E<F10>", "1-2E"},
      {"typing stops at the last column", "***", "", "abcdef<F10>", "abf"},
      {"Del removes under the cursor", "*****", "hello", "<Del><F10>", "ello"},
      {"Backspace removes to the left", "*****", "hello", "<End><BS><F10>", "helo"},
      {"Backspace at column 1 does nothing", "*****", "hello", "<Home><BS><F10>", "hello"},
      {"Home moves to the start", "*****", "hel", "<End><Home>J<F10>", "Jel"},
      {"Ins inserts", "*****", "hello", "<Home><Ins>XY<F10>", "XYhel"},
      {"Alt-D empties the field", "*****", "hello", "<Alt-D><F10>", ""},
      {"Alt-D then typing", "*****", "hello", "<Alt-D>ab<F10>", "ab"},
      {"mouse movement is ignored", "*****", "hello", "<MouseLeft><MouseUp>z<F10>", "z"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    std::string value = c.initial;
    Form form;
    form.CreateFields(1);
    // After the id come the fields above and below, the two beside it, then column and row. A lone
    // field links to itself.
    form.AddField(1, 1, 1, 1, 1, 10, 5);
    form.StringField(1, value, c.picture);
    pc.Type(c.keys);
    EXPECT_EQ(form.Run(), FormEnd::kFinished);
    EXPECT_EQ(value, c.expected);
    // The field shows the value padded to its width, in the inactive colours once finished.
    size_t width = std::strlen(c.picture);
    // Both columns are inclusive: a five-character picture at column 10 ends at 9 + 5 = 14.
    EXPECT_EQ(pc.Row(5, 10, 9 + static_cast<int>(width)), PadRight(c.expected, width));
    EXPECT_EQ(pc.Fg(10, 5), form.colors.field_fg);
    EXPECT_EQ(pc.Bg(10, 5), form.colors.field_bg);
  }
}

// Characters typed outside ASCII, whose CP437 bytes are also the codes of keys a form acts
// on (or of mouse movement, which it ignores).
struct TypedCase {
  const char* utf8;
  char cp437;
  // CP437 has capitals for e acute and a umlaut but none for a grave and a acute, which stay as
  // they are; the other two are capitals already.
  char upper;  // through the "!" picture: the capital where CP437 has one
  const char* shared_with;
};

// The same number can arrive as a typed character or as a key, and the form has to tell them
// apart. Each character goes through three pictures; were it taken for its key, the run would be
// abandoned, the field emptied or a question opened.
TEST(FormEditing, CharactersTypedOutsideAsciiGoInAsTheirCp437Byte) {
  const TypedCase cases[] = {
      {"\xC3\xA9", '\x82', '\x90', "e acute: mouse movement left"},
      {"\xC3\xA4", '\x84', '\x8E', "a umlaut: right button, abandons"},
      {"\xC3\xA0", '\x85', '\x85', "a grave: left button"},
      {"\xC3\x86", '\x92', '\x92', "AE: Alt-E, the erase question"},
      {"\xC3\xA1", '\xA0', '\xA0', "a acute: Alt-D, empties the field"},
      {"\xC3\x96", '\x99', '\x99', "O umlaut: Alt-P"},
  };
  struct Picture {
    const char* picture;
    bool upper, numeric;
  } pictures[] = {{"*****", false, false}, {"!!!!!", true, false}, {"#####", false, true}};
  for (const TypedCase& c : cases) {
    for (const Picture& p : pictures) {
      SCOPED_TRACE(std::string(c.shared_with) + ", picture " + p.picture);
      HeadlessPc pc;
      // The second field shows damage outside the one being typed in, as an erase of all entries
      // would do.
      std::string value = "hello", other = "other";
      Form form;
      form.CreateFields(2);
      form.AddField(1, 2, 2, 0, 0, 10, 5);
      form.AddField(2, 1, 1, 0, 0, 10, 6);
      form.StringField(1, value, p.picture);
      form.StringField(2, other, "*****");
      // Typed after two characters, then once more after a third.
      pc.Type(std::string("12") + c.utf8 + "3" + c.utf8 + "<F10>");
      EXPECT_EQ(form.Run(), FormEnd::kFinished);
      EXPECT_EQ(form.last_key(), keys::kF10);
      EXPECT_EQ(form.current_field(), 1);
      EXPECT_EQ(pc.console().Pending(), 0u);
      EXPECT_EQ(WindowCount(), 0) << "no question was asked";
      char ch = p.upper ? c.upper : c.cp437;
      // With "*" the script gives "12", the character, "3" and the character again: exactly five
      // columns, so nothing is overwritten at the end. The numeric picture refuses the character
      // both times and leaves "123".
      std::string expected = p.numeric ? "123" : std::string("12") + ch + "3" + ch;
      EXPECT_EQ(value, expected);
      EXPECT_EQ(other, "other");
      EXPECT_EQ(pc.Row(5, 10, 14), PadRight(expected, 5));
    }
  }
}

TEST(FormEditing, CharactersCp437LacksTypeAQuestionMark) {
  HeadlessPc pc;
  std::string value;
  Form form;
  form.CreateFields(1);
  form.AddField(1, 1, 1, 1, 1, 10, 5);
  // Eight columns for the seven characters typed, so the two that go missing were refused and not
  // lost for want of room.
  form.StringField(1, value, std::string(8, '*'));
  // A snowman has no CP437 form. The smiley and the left arrow are CP437 glyphs of the
  // control bytes 1 and 27 (Escape), which a field refuses.
  pc.Type(
      "a"
      "\xE2\x98\x83"
      "b"
      "\xE2\x98\xBA"
      "c"
      "\xE2\x86\x90"
      "d<F10>");
  EXPECT_EQ(form.Run(), FormEnd::kFinished);
  EXPECT_EQ(value, "a?bcd");
}

TEST(FormEditing, TypographicCharactersTypeTheirLookAlikes) {
  // Curly quotes and dashes have no CP437 form; a field holds CP437, so they go in as the
  // plain characters a compiled chapter shows for them. An upper-case field takes them too.
  for (const char* picture : {"**********", "!!!!!!!!!!"}) {
    SCOPED_TRACE(picture);
    HeadlessPc pc;
    std::string value = "old";
    Form form;
    form.CreateFields(1);
    form.AddField(1, 1, 1, 1, 1, 10, 5);
    form.StringField(1, value, picture);
    pc.Type(
        "\xE2\x80\x9C"
        "a"
        "\xE2\x80\x9D\xE2\x80\x98\xE2\x80\x99\xE2\x80\x93\xE2\x80\x94\xE2\x80\xA6<F10>");
    EXPECT_EQ(form.Run(), FormEnd::kFinished);
    // Eight characters go in and eight come out, one for one: two double quotes around the letter,
    // two single quotes, two dashes and the ellipsis as "?". The picture changes nothing but the
    // letter's case.
    const std::string want =
        picture[0] == '!' ? "\"A\"''--?" : "\"a\"''--?";  // the ellipsis has none
    EXPECT_EQ(value, want) << "the first key replaced the value";
    EXPECT_EQ(pc.Row(5, 10, 17), want);
  }
}

TEST(FormEditing, LengthPrefixedStringField) {
  HeadlessPc pc;
  // The first byte holds the length and the five after it the text, with no terminating zero. A
  // sixth character would be written past the array.
  std::array<uint8_t, 6> record{3, 'a', 'b', 'c', 0, 0};  // capacity 5
  Form form;
  form.CreateFields(1);
  form.AddField(1, 1, 1, 1, 1, 1, 1);
  form.StringField(1, record.data(), 5, "!!!!!!!!");  // wider than the capacity
  // End goes behind "abc", so "d" and "e" fill the record. The three after them are dropped at the
  // capacity; if each had overwritten the fifth character instead, the record would end in "DH".
  pc.Type("<End>defgh<F10>");
  EXPECT_EQ(form.Run(), FormEnd::kFinished);
  EXPECT_EQ(record[0], 5);
  // Typed characters are turned to upper case; what the field held stays as it was.
  EXPECT_EQ(std::string(record.begin() + 1, record.end()), "abcDE");
}

// A byte field that ends well: the value the variable ends with.
struct ByteCase {
  const char* what;
  const char* picture;
  int min, max;
  // May lie outside min and max, to show that a value is checked once it has been edited and not
  // before.
  uint8_t initial;
  const char* keys;
  uint8_t expected;
  // One beep for each value refused.
  int beeps;
};

TEST(FormByteField, AcceptedValues) {
  // In the correcting cases the key after the refused value dismisses the message and is not
  // typed: in "16<F10>x7<F10>" the "x" is used up, "7" replaces the 16 and the second F10
  // finishes. An emptied field is read as 0, which is stored for 0 to 15; for 40 to 240 it is out
  // of range, and the variable quietly keeps its 120 without a beep.
  const ByteCase cases[] = {
      {"in range", "##", 0, 15, 7, "12<F10>", 12, 0},
      {"leading zeros", "###", 0, 255, 7, "007<F10>", 7, 0},
      {"an untouched field keeps even a wrong value", "##", 0, 15, 99, "<F10>", 99, 0},
      {"empty counts as 0", "##", 0, 15, 7, "<Alt-D><F10>", 0, 0},
      {"empty keeps the value when 0 is out of range", "###", 40, 240, 120, "<Alt-D><F10>", 120, 0},
      {"the range's ends", "###", 40, 240, 120, "240<F10>", 240, 0},
      {"corrected after a range error", "##", 0, 15, 7, "16<F10>x7<F10>", 7, 1},
      {"corrected after an invalid number", "##", 0, 15, 7, "1-<Enter> 9<F10>", 9, 1},
      {"two errors, two beeps", "##", 0, 15, 7, "16<F10>x-<F10>x3<F10>", 3, 2},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    uint8_t value = c.initial;
    Form form;
    form.CreateFields(1);
    form.AddField(1, 1, 1, 1, 1, 20, 6);
    form.ByteField(1, value, c.picture, c.min, c.max);
    pc.Type(c.keys);
    EXPECT_EQ(form.Run(), FormEnd::kFinished);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(pc.console().beeps(), c.beeps);
  }
}

// A wrong value stops the form on its error line, waiting for a key: the script runs out
// there, so the screen is the one the user sees.
struct ErrorCase {
  const char* what;
  int min, max;
  // Ends with a key that finishes or leaves the field. F10, Enter, Tab, Up and Down are mixed here
  // because each of them has to bring on the check.
  const char* keys;
  std::string message;
};

TEST(FormByteField, ErrorMessages) {
  // "-3" is a whole number and fails on the range, while "1-", "-" and "1.5" are no whole numbers
  // at all and get the other message. The picture lets these characters through, so it is the
  // check on leaving that stops them.
  const ErrorCase cases[] = {
      {"above the range", 0, 15, "16<F10>",
       "Error value must be in the range 0 to 15 - press any key & correct"},
      {"below the range", 1, 255, "0<Enter>",
       "Error value must be in the range 1 to 255 - press any key & correct"},
      {"negative", 0, 7, "-3<Down>",
       "Error value must be in the range 0 to 7 - press any key & correct"},
      {"not a number", 0, 15, "1-<F10>", kInvalid},
      {"a lone minus", 0, 15, "-<Up>", kInvalid},
      {"a decimal point", 0, 255, "1.5<Tab>", kInvalid},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    WriteAt(1, 25, 0, 7, "footer");
    uint8_t value = 5;
    Form form;
    form.CreateFields(2);
    form.AddField(1, 2, 2, 0, 0, 20, 6);
    form.AddField(2, 1, 1, 0, 0, 20, 8);
    form.ByteField(1, value, "###", c.min, c.max);
    form.ByteField(2, value, "###", 0, 255);
    pc.Type(c.keys);
    EXPECT_THROW(form.Run(), platform::ScriptExhausted);
    std::string row = pc.Row(25);
    size_t at = row.find(c.message);
    ASSERT_NE(at, std::string::npos) << pc.Dump();
    // find counts from 0 and screen columns from 1, hence the + 1.
    EXPECT_EQ(pc.Fg(static_cast<int>(at) + 1, 25), form.colors.error_fg);
    EXPECT_EQ(pc.Bg(static_cast<int>(at) + 1, 25), form.colors.error_bg);
    EXPECT_EQ(pc.console().beeps(), 1);
    // The refused value never reached the variable, and the form did not move to field 2.
    EXPECT_EQ(value, 5);
    EXPECT_EQ(form.current_field(), 1);
  }
}

TEST(FormByteField, ErrorLineIsPutBackAndTheUserStaysInTheField) {
  HeadlessPc pc;
  // WriteAt takes column, row, foreground and background. The footer is black on light grey, and
  // both text and colours must be back once the message has gone.
  WriteAt(1, 25, 0, 7, "footer");
  uint8_t first = 5, second = 6;
  Form form;
  form.CreateFields(2);
  form.AddField(1, 2, 2, 0, 0, 20, 6);
  form.AddField(2, 1, 1, 0, 0, 20, 8);
  form.ByteField(1, first, "##", 0, 15);
  form.ByteField(2, second, "##", 0, 15);
  // The wrong value keeps the user in field 1; the key after the message replaces it.
  pc.Type("99<Enter><Space>4<Enter>8<F10>");
  EXPECT_EQ(form.Run(), FormEnd::kFinished);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(second, 8);
  EXPECT_EQ(pc.Row(25, 1, 6), "footer");
  EXPECT_EQ(pc.Fg(1, 25), 0);
  EXPECT_EQ(pc.Bg(1, 25), 7);
  // The blank after the 4 shows that both digits of the refused 99 were cleared, not just the
  // first.
  EXPECT_EQ(pc.Row(6, 20, 21), "4 ");
}

// Four fields, each one character wide so every typed key lands in one of them:
//
//   1 2        below: 1->2->3->4->1 (above the reverse)
//   3 4        left/right: 1<->2, 3<->4
struct NavCase {
  const char* what;
  // The field Run starts in; an id the form does not have, such as 9 among four fields, falls back
  // to field 1.
  int start;
  const char* keys;
  std::array<const char*, 4> expected;
  int last_field;
};

TEST(FormNavigation, FollowsTheLinks) {
  // In a one-column field the cursor is in the first and the last column at once, so Left and
  // Right leave it straight away. Typing does not move on by itself: "a" stays in field 1 until
  // Enter. In "<Up>d<Up>c" the first Up wraps from 1 to 4 and the second goes on to 3, so "d" and
  // "c" land in fields 4 and 3.
  const NavCase cases[] = {
      {"Enter, Tab and Down go below", 1, "a<Enter>b<Tab>c<Down>d<F10>", {"a", "b", "c", "d"}, 4},
      {"below wraps from the last field",
       1,
       "<Down><Down><Down><Down>x<F10>",
       {"x", "", "", ""},
       1},
      {"Up goes above, wrapping", 1, "<Up>d<Up>c<F10>", {"", "", "c", "d"}, 3},
      {"Shift-Tab goes above", 2, "<ShiftTab>a<F10>", {"a", "", "", ""}, 1},
      {"Right at the last column goes right", 3, "c<Right>d<F10>", {"", "", "c", "d"}, 4},
      {"Left at the first column goes left", 2, "<Left>a<F10>", {"a", "", "", ""}, 1},
      {"starts at the given field", 3, "z<F10>", {"", "", "z", ""}, 3},
      {"an unknown start is the first field", 9, "z<F10>", {"z", "", "", ""}, 1},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    std::array<std::string, 4> v;
    Form form;
    form.CreateFields(4);
    form.AddField(1, 4, 2, 2, 2, 10, 5);
    form.AddField(2, 1, 3, 1, 1, 20, 5);
    form.AddField(3, 2, 4, 4, 4, 10, 7);
    form.AddField(4, 3, 1, 3, 3, 20, 7);
    for (int i = 0; i < 4; ++i) form.StringField(i + 1, v[i], "*");
    pc.Type(c.keys);
    EXPECT_EQ(form.Run(c.start), FormEnd::kFinished);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.expected[i]) << "field " << i + 1;
    EXPECT_EQ(form.current_field(), c.last_field);
    EXPECT_EQ(form.last_key(), keys::kF10);
  }
}

// A ring of three five-column fields; a form may have Left and Right change field from any
// column, as Up and Down do.
TEST(FormNavigation, ArrowsThatChangeFieldFromAnyColumn) {
  struct Case {
    const char* what;
    // When false, Left and Right move the cursor inside the text: after "ab", Left steps back onto
    // the "b" and "x" overwrites it, giving "ax". When true the same keys leave "ab" alone and put
    // "x" in field 1.
    bool arrows_change_field;
    const char* keys;  // from field 2
    std::array<const char*, 3> expected;
    int last_field;
  } cases[] = {
      {"Left goes to the field before", true, "ab<Left>x<F10>", {"x", "ab", ""}, 1},
      {"Right goes to the field after", true, "ab<Right>x<F10>", {"", "ab", "x"}, 3},
      {"Left from the first column too", true, "<Left>x<F10>", {"x", "", ""}, 1},
      {"round the ring", true, "<Right><Right><Right>z<F10>", {"", "z", ""}, 2},
      {"Left from the first field is the last", true, "<Left><Left>y<F10>", {"", "", "y"}, 3},
      {"Home and End still move inside", true, "abc<Home>X<End>d<F10>", {"", "Xbcd", ""}, 2},
      {"Backspace still deletes", true, "abc<BS>d<F10>", {"", "abd", ""}, 2},
      {"otherwise Left moves inside", false, "ab<Left>x<F10>", {"", "ax", ""}, 2},
      {"otherwise Right moves inside", false, "ab<Left><Left><Right>x<F10>", {"", "ax", ""}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPc pc;
    std::array<std::string, 3> v;
    Form form;
    form.arrows_change_field = c.arrows_change_field;
    form.CreateFields(3);
    for (int id = 1; id <= 3; ++id) {
      // The ring takes the field's id and the number of fields in place of links: 3 leads on to 1
      // and 1 back to 3. The fields stand in column 10 on rows 5 to 7.
      form.AddRingField(id, 3, 10, 4 + id);
      form.StringField(id, v[static_cast<size_t>(id - 1)], "*****");
    }
    pc.Type(c.keys);
    // Starting in the middle field gives Left and Right different neighbours, so mixing them up
    // would show.
    EXPECT_EQ(form.Run(2), FormEnd::kFinished);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(v[i], c.expected[i]) << "field " << i + 1;
    EXPECT_EQ(form.current_field(), c.last_field);
    EXPECT_EQ(pc.console().Pending(), 0u);
  }
}

struct EndCase {
  const char* keys;
  FormEnd end;
  // The right mouse button is reported as 27, the code of Escape, so a caller has one value to
  // test for.
  int last_key;
  const char* text;
};

// Abandoning does not undo typing: after "ab" and Escape the variable holds "ab", no longer "old".
// A caller that wants the old values back on Escape has to keep its own copy.
TEST(FormEnding, FinishAndAbandon) {
  const EndCase cases[] = {
      {"ab<F10>", FormEnd::kFinished, keys::kF10, "ab"},
      {"ab<Esc>", FormEnd::kAbandoned, 27, "ab"},
      {"<Esc>", FormEnd::kAbandoned, 27, "old"},
      {"<RightButton>", FormEnd::kAbandoned, 27, "old"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc pc;
    std::string text = "old";
    uint8_t number = 3;
    Form form;
    form.CreateFields(2);
    form.AddField(1, 2, 2, 0, 0, 5, 5);
    form.AddField(2, 1, 1, 0, 0, 5, 6);
    form.StringField(1, text, "*****");
    form.ByteField(2, number, "##", 0, 15);
    pc.Type(c.keys);
    EXPECT_EQ(form.Run(), c.end);
    EXPECT_EQ(form.last_key(), c.last_key);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(pc.console().Pending(), 0u);
  }
}

TEST(FormEnding, EscapeKeepsValidNumbersAndDropsWrongOnes) {
  HeadlessPc pc;
  uint8_t good = 1, bad = 2;
  Form form;
  form.CreateFields(2);
  form.AddField(1, 2, 2, 0, 0, 5, 5);
  form.AddField(2, 1, 1, 0, 0, 5, 6);
  form.ByteField(1, good, "##", 0, 15);
  form.ByteField(2, bad, "##", 0, 15);
  // The 9 is stored when Enter leaves its field. The 77 is out of range when Escape comes, and is
  // dropped without a message or a beep, so a wrong number cannot hold the user in the form.
  pc.Type("9<Enter>77<Esc>");
  EXPECT_EQ(form.Run(), FormEnd::kAbandoned);
  EXPECT_EQ(good, 9);
  EXPECT_EQ(bad, 2);
  EXPECT_EQ(pc.console().beeps(), 0);
}

struct EraseCase {
  const char* answer;
  bool erased;
};

TEST(FormErase, AltEAsksAndErasesOnYes) {
  // Either case of Y erases. Enter counts as no, so a hasty key press loses nothing.
  const EraseCase cases[] = {
      {"Y", true}, {"y", true}, {"N", false}, {"n", false}, {"<Enter>", false}};
  for (const EraseCase& c : cases) {
    SCOPED_TRACE(c.answer);
    HeadlessPc pc;
    std::string a = "alpha", b = "beta";
    uint8_t n = 12, m = 100;
    Form form;
    form.CreateFields(4);
    form.AddField(1, 4, 2, 0, 0, 5, 5);
    form.AddField(2, 1, 3, 0, 0, 5, 6);
    form.AddField(3, 2, 4, 0, 0, 5, 7);
    form.AddField(4, 3, 1, 0, 0, 5, 8);
    form.StringField(1, a, "*****");
    form.StringField(2, b, "*****");
    form.ByteField(3, n, "##", 0, 15);
    form.ByteField(4, m, "###", 40, 240);  // 0 is out of range: an empty field keeps 100
    pc.Type(std::string("<Alt-E>") + c.answer + "<F10>");
    EXPECT_EQ(form.Run(), FormEnd::kFinished);
    EXPECT_EQ(a, c.erased ? "" : "alpha");
    EXPECT_EQ(b, c.erased ? "" : "beta");
    // Erasing empties the field, and an empty number is stored as 0 where the range allows it, as
    // 0 to 15 does here.
    EXPECT_EQ(n, c.erased ? 0 : 12);
    EXPECT_EQ(m, 100);
    // Row 6 belongs to field 2, which is not the current one: the erase has to redraw the other
    // fields as well.
    EXPECT_EQ(pc.Row(6, 5, 9), c.erased ? "     " : "beta ");
    EXPECT_EQ(WindowCount(), 0);
  }
}

TEST(FormErase, QuestionText) {
  HeadlessPc pc;
  std::string a = "alpha";
  Form form;
  form.CreateFields(1);
  form.AddField(1, 1, 1, 0, 0, 5, 5);
  form.StringField(1, a, "*****");
  pc.Type("<Alt-E>");
  EXPECT_THROW(form.Run(), platform::ScriptExhausted);
  std::string row = pc.Row(12);
  size_t at = row.find(kErase);
  ASSERT_NE(at, std::string::npos) << pc.Dump();
  EXPECT_EQ(pc.Fg(static_cast<int>(at) + 1, 12), form.colors.error_fg);
  EXPECT_EQ(pc.Bg(static_cast<int>(at) + 1, 12), form.colors.error_bg);
  // The script ran out inside the question, so its window is still open; an answered question
  // closes it.
  EXPECT_EQ(WindowCount(), 1);
}

// The key hook sees every key first, with the current field.
TEST(FormKeyHook, SeesKeysAndFields) {
  HeadlessPc pc;
  std::string a, b;
  std::vector<std::pair<int, int>> seen;
  Form form;
  form.CreateFields(2);
  form.AddField(1, 2, 2, 0, 0, 5, 5);
  form.AddField(2, 1, 1, 0, 0, 5, 6);
  form.StringField(1, a, "***");
  form.StringField(2, b, "***");
  // Key and field are passed by reference, so a hook can change them; this one just records what
  // it is given.
  form.SetKeyHook([&](int& key, int& field, Refresh&) { seen.emplace_back(key, field); });
  pc.Type("<F1>x<Enter><F1><F10>");
  form.Run();
  // Enter is seen with field 1, since the move to field 2 comes after the hook has run. F1 reaches
  // the hook in both fields and leaves no text behind.
  const std::vector<std::pair<int, int>> expected = {
      {keys::kF1, 1}, {'x', 1}, {keys::kEnter, 1}, {keys::kF1, 2}, {keys::kF10, 2}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(a, "x");
}

TEST(FormKeyHook, SwallowsKeysAndMovesFields) {
  HeadlessPc pc;
  std::array<std::string, 3> v;
  Form form;
  form.CreateFields(3);
  for (int i = 1; i <= 3; ++i) {
    // Links the fields into a ring by hand: above field 1 is 3, and below field 3 is 1.
    form.AddField(i, i == 1 ? 3 : i - 1, i == 3 ? 1 : i + 1, 0, 0, 5, 4 + i);
    form.StringField(i, v[i - 1], "***");
  }
  // A key set to 0 is not handled any further, and a changed field becomes the current one. From
  // "aqb" the "q" vanishes and field 1 holds "ab"; F3 then jumps past field 2, so "c" lands in
  // field 3.
  form.SetKeyHook([&](int& key, int& field, Refresh&) {
    if (key == 'q') key = 0;  // taken by the hook, as help keys are
    if (key == keys::kF3) {
      field = 3;
      key = 0;
    }
  });
  pc.Type("aqb<F3>c<F10>");
  form.Run();
  EXPECT_EQ(v[0], "ab");
  EXPECT_EQ(v[1], "");
  EXPECT_EQ(v[2], "c");
}

struct RefreshCase {
  Refresh refresh;
  const char* field2_shows;
};

TEST(FormKeyHook, RefreshShowsChangedVariables) {
  const RefreshCase cases[] = {
      {Refresh::kNone, "old  "},
      {Refresh::kField, "old  "},  // only the current field (1) is shown again
      {Refresh::kAll, "NEW  "},
  };
  for (const RefreshCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.refresh));
    HeadlessPc pc;
    std::string a = "one", b = "old";
    Form form;
    form.CreateFields(2);
    form.AddField(1, 2, 2, 0, 0, 5, 5);
    form.AddField(2, 1, 1, 0, 0, 5, 6);
    form.StringField(1, a, "*****");
    form.StringField(2, b, "*****");
    // Changes both variables behind the form's back. What the screen then shows depends on the
    // refresh value alone, since the form does not watch its variables.
    form.SetKeyHook([&](int& key, int&, Refresh& refresh) {
      if (key != keys::kF2) return;
      a = "uno";
      b = "NEW";
      refresh = c.refresh;
      key = 0;
    });
    pc.Type("<F2><F10>");
    form.Run();
    // Without a refresh the screen goes on showing "one" although the variable already holds
    // "uno".
    EXPECT_EQ(pc.Row(5, 5, 9), c.refresh == Refresh::kNone ? "one  " : "uno  ");
    EXPECT_EQ(pc.Row(6, 5, 9), c.field2_shows);
    EXPECT_EQ(b, "NEW");  // a field not typed in never writes over its variable
  }
}

TEST(FormKeyHook, RefreshedFieldIsReplacedByTheNextKey) {
  HeadlessPc pc;
  uint8_t n = 3;
  Form form;
  form.CreateFields(1);
  form.AddField(1, 1, 1, 0, 0, 5, 5);
  form.ByteField(1, n, "###", 0, 255);
  form.SetKeyHook([&](int& key, int&, Refresh& refresh) {
    if (key == '+') {
      // Counts from the variable, which the typed "1" has not reached yet: 3, 4, 5. The refresh
      // drops that "1" from the field, or F10 would store it over the 5.
      ++n;
      refresh = Refresh::kField;
      key = 0;
    }
  });
  // "1" is typed, then the hook counts the variable up from 3 twice: the field shows 5.
  pc.Type("1++<F10>");
  form.Run();
  EXPECT_EQ(n, 5);
  EXPECT_EQ(pc.Row(5, 5, 7), "5  ");
  // After a refresh the next digit replaces the shown value.
  pc.Type("+7<F10>");
  // A form can be run again with its fields as they are. The hook makes n 6 and shows it, and the
  // 7 replaces that, where appending would have given 67.
  form.Run();
  EXPECT_EQ(n, 7);
  EXPECT_EQ(pc.Row(5, 5, 7), "7  ");
}

// What the screen shows while a field is active, caught by the hook at F2.
TEST(FormScreen, ActiveColoursAndMessages) {
  HeadlessPc pc;
  WriteAt(1, 25, 7, 0, "footer line");
  std::string a = "ab", b = "cd";
  std::vector<std::string> row25;
  std::vector<std::pair<int, int>> colours1, colours2;
  Form form;
  // The active, inactive and message colours all differ, so a field drawn with the wrong pair
  // cannot pass.
  form.colors.active_fg = 14;
  form.colors.active_bg = 2;
  form.colors.field_fg = 1;
  form.colors.field_bg = 3;
  form.colors.message_fg = 15;
  form.colors.message_bg = 4;
  form.CreateFields(2);
  form.AddField(1, 2, 2, 0, 0, 5, 5);
  form.AddField(2, 1, 1, 0, 0, 5, 6);
  // Belongs to field 1 and stands at column 1 of row 25, over the footer, for as long as that
  // field is current.
  form.AddMessage(1, 1, 25, " F1-Help ");
  form.StringField(1, a, "***");
  form.StringField(2, b, "***");
  form.SetKeyHook([&](int& key, int&, Refresh&) {
    if (key != keys::kF2) return;
    row25.push_back(pc.Row(25, 1, 11));
    colours1.emplace_back(pc.Fg(5, 5), pc.Bg(5, 5));
    colours2.emplace_back(pc.Fg(5, 6), pc.Bg(5, 6));
  });
  pc.Type("<F2><Enter><F2><F10>");
  form.Run();
  ASSERT_EQ(row25.size(), 2u);
  // The message is nine characters wide and covers "footer li", so "ne" still shows in columns 10
  // and 11.
  EXPECT_EQ(row25[0], " F1-Help ne");
  EXPECT_EQ(row25[1], "footer line");
  EXPECT_EQ(colours1[0], std::make_pair(14, 2));
  EXPECT_EQ(colours2[0], std::make_pair(1, 3));
  EXPECT_EQ(colours1[1], std::make_pair(1, 3));
  EXPECT_EQ(colours2[1], std::make_pair(14, 2));
  // The footer gets its colours back along with its text: light grey, not the message's bright
  // white.
  EXPECT_EQ(pc.Fg(2, 25), 7);
}

TEST(FormScreen, CursorFollowsTheEditAndIsPutBack) {
  HeadlessPc pc;
  std::string a;
  std::vector<std::pair<int, int>> at;
  Form form;
  form.CreateFields(1);
  form.AddField(1, 1, 1, 0, 0, 30, 9);
  form.StringField(1, a, "*****");
  form.SetKeyHook([&](int& key, int&, Refresh&) {
    if (key == keys::kF2) at.emplace_back(pc.pc().Cursor().col, pc.pc().Cursor().row);
  });
  // Hidden before the run, so that the last check can tell a cursor put back from one merely left
  // on.
  HideCursor();
  pc.Type("<F2>ab<F2><F10>");
  form.Run();
  // The field starts at column 30, and two typed characters carry the cursor to 30 + 2 = 32.
  const std::vector<std::pair<int, int>> expected = {{30, 9}, {32, 9}};
  EXPECT_EQ(at, expected);
  EXPECT_FALSE(pc.pc().Cursor().visible);
}

TEST(FormInstances, EachFormKeepsItsOwnFields) {
  HeadlessPc pc;
  std::string first, second;
  Form one, two;
  one.CreateFields(1);
  one.AddField(1, 1, 1, 0, 0, 5, 5);
  one.StringField(1, first, "***");
  two.CreateFields(1);
  two.AddField(1, 1, 1, 0, 0, 5, 6);
  two.StringField(1, second, "!!!");
  // The form built last runs first, and each must write to its own variable: "AB" through the
  // upper-case picture of one, "cd" through the plain picture of the other. Escape ends the run
  // but keeps the text.
  pc.Type("ab<Esc>");
  EXPECT_EQ(two.Run(), FormEnd::kAbandoned);
  pc.Type("cd<F10>");
  EXPECT_EQ(one.Run(), FormEnd::kFinished);
  EXPECT_EQ(first, "cd");
  EXPECT_EQ(second, "AB");
  EXPECT_EQ(one.last_key(), keys::kF10);
  EXPECT_EQ(one.current_field(), 1);
  // Takes the fields away but leaves the variables, so "cd" must still be there after the next
  // run.
  one.Dispose();
  pc.Type("zz");  // a form without fields returns at once and reads nothing
  EXPECT_EQ(one.Run(), FormEnd::kFinished);
  EXPECT_EQ(first, "cd");
  EXPECT_EQ(pc.console().Pending(), 2u);
  // Without this the console's destructor would fail the test over the two keys left unread.
  pc.console().ExpectUnreadKeys("zz");
}

}  // namespace
}  // namespace tw::toolkit
