/*
 * Feeds keystrokes to a line editor and checks the text, the position, the length and the result
 * each key returns. The editor runs in two styles: a prompt is edited in place, while a field
 * takes its first typed character as a new value. Key scripts are turned into key codes and passed
 * on one at a time, so a result can depend on the keys before it. The last test draws an editor
 * through a view on a headless screen and reads back the characters, colours and cursor.
 */
#include "toolkit/line_editor.h"

#include <gtest/gtest.h>

#include "platform/headless_console.h"
#include "platform/keys.h"
#include "support/headless_pc.h"
#include "toolkit/screen.h"

namespace tw::toolkit {
namespace {
namespace keys = platform::keys;
constexpr LineStyle kPrompt = LineStyle::kPrompt;
constexpr LineStyle kField = LineStyle::kField;

// A line started as a prompt starts or as a form field is entered, then the keys: the text, the
// column the next character goes to, how far the line reaches and what the last key did.
struct LineCase {
  const char* what;
  LineStyle style;
  // Sets the width as well as what each column accepts: "***" makes a field of three columns.
  const char* picture;
  // May be shorter than the picture, leaving blanks after it, or longer, in which case the excess
  // is cut off.
  const char* initial;
  // Names in angle brackets are single keys; the rest is typed as it stands, with characters
  // outside ASCII written in UTF-8.
  const char* keys;
  const char* text;  // the whole field
  // Counted from 0, so "column 1" in a case name is 0 here. On a full prompt it can equal the
  // width, one past the last column.
  size_t pos;
  // Leaves out the blanks that pad the text: "ab" in five columns has length 2.
  size_t length;
  LineEdit last;
};

// The styles differ most at the ends of the line. With three columns and the keys "abcd", a prompt
// moves to position 3 after "c" and drops "d", while a field stays at position 2 and types "d"
// over "c", giving "abd". At the start, a field's first character replaces "hello", but a Right
// before it keeps the value, so X lands in the second column as "hXllo".
TEST(LineEditor, KeysEditTheLineInEitherStyle) {
  const LineCase cases[] = {
      // The first character typed.
      {"prompt: overwrites column 1", kPrompt, "*****", "hello", "ab", "abllo", 2, 5,
       LineEdit::kChanged},
      {"field: replaces the value", kField, "*****", "hello", "ab", "ab   ", 2, 2,
       LineEdit::kChanged},
      {"field: an editing key first keeps it", kField, "*****", "hello", "<Right>X", "hXllo", 2, 5,
       LineEdit::kChanged},
      {"field: Ins first keeps the first key's rule", kField, "*****", "hello", "<Ins>X", "X    ",
       1, 1, LineEdit::kChanged},
      // The last column.
      {"prompt: past the last column", kPrompt, "***", "", "abc", "abc", 3, 3, LineEdit::kChanged},
      {"prompt: a character there is dropped", kPrompt, "***", "", "abcd", "abc", 3, 3,
       LineEdit::kDropped},
      {"field: the last column is typed over", kField, "***", "", "abcd", "abd", 2, 3,
       LineEdit::kChanged},
      {"prompt: End on a full line goes past it", kPrompt, "***", "abc", "<End>", "abc", 3, 3,
       LineEdit::kMoved},
      {"field: End on a full line stays on it", kField, "***", "abc", "<End>", "abc", 2, 3,
       LineEdit::kMoved},
      {"End goes after the last character", kPrompt, "*****", "ab", "<End>", "ab   ", 2, 2,
       LineEdit::kMoved},
      {"End on an empty line is column 1", kField, "*****", "", "<Right><End>", "     ", 0, 0,
       LineEdit::kMoved},
      {"prompt: Backspace on a full line", kPrompt, "***", "", "abc<BS>", "ab ", 2, 2,
       LineEdit::kChanged},
      {"prompt: Del on a full line", kPrompt, "***", "", "abc<Del>", "ab ", 2, 2,
       LineEdit::kChanged},
      {"prompt: Left on a full line", kPrompt, "***", "", "abc<Left>", "abc", 1, 3,
       LineEdit::kMoved},
      // Backspace and Del.
      {"Backspace deletes on the left", kField, "*****", "hello", "<End><BS>", "helo ", 3, 4,
       LineEdit::kChanged},
      {"prompt: Backspace at column 1 deletes", kPrompt, "*****", "hello", "<BS>", "ello ", 0, 4,
       LineEdit::kChanged},
      {"field: Backspace at column 1 does nothing", kField, "*****", "hello", "<BS>", "hello", 0, 5,
       LineEdit::kMoved},
      {"field: and the next key edits", kField, "*****", "hello", "<BS>X", "Xello", 1, 5,
       LineEdit::kChanged},
      {"Del shifts the rest left", kPrompt, "*****", "hello", "<Right><Del>", "hllo ", 1, 4,
       LineEdit::kChanged},
      {"prompt: Del on a blank leaves it", kPrompt, "*****", "a b", "<Right><Del>", "a b  ", 1, 3,
       LineEdit::kChanged},
      {"field: Del on a blank shifts", kField, "*****", "a b", "<Right><Del>", "ab   ", 1, 2,
       LineEdit::kChanged},
      {"prompt: Del on the line's last blank shortens it", kPrompt, "*****", "", "ab <Left><Del>",
       "ab   ", 2, 2, LineEdit::kChanged},
      // Moving.
      {"prompt: Left at column 1 stays", kPrompt, "*****", "ab", "<Left>", "ab   ", 0, 2,
       LineEdit::kMoved},
      {"field: Left at column 1 is past the start", kField, "*****", "ab", "<Left>", "ab   ", 0, 2,
       LineEdit::kPastStart},
      {"prompt: Right at the last column stays", kPrompt, "**", "", "<Right><Right>", "  ", 1, 0,
       LineEdit::kMoved},
      {"field: Right at the last column is past the end", kField, "**", "", "<Right><Right>", "  ",
       1, 0, LineEdit::kPastEnd},
      {"Home", kPrompt, "*****", "hello", "<End><Home>J", "Jello", 1, 5, LineEdit::kChanged},
      // Insert mode.
      {"insert cuts the line back to its width", kPrompt, "*****", "hello", "<Ins>XY", "XYhel", 2,
       5, LineEdit::kChanged},
      {"insert after the line lengthens it", kField, "*****", "ab", "<End><Ins>c", "abc  ", 3, 3,
       LineEdit::kChanged},
      {"Ins twice overwrites again", kPrompt, "*****", "hello", "<Ins><Ins>X", "Xello", 1, 5,
       LineEdit::kChanged},
      // Pictures.
      {"upper-case picture", kField, "!!!**", "", "abcde", "ABCde", 4, 5, LineEdit::kChanged},
      {"numeric picture refuses a letter", kField, "###", "", "1a2", "12 ", 2, 2,
       LineEdit::kChanged},
      {"a refused first key keeps the value", kField, "###", "42", "x", "42 ", 0, 2,
       LineEdit::kDropped},
      {"and the next key still replaces it", kField, "###", "42", "x7", "7  ", 1, 1,
       LineEdit::kChanged},
      // Keys that type nothing.
      {"control codes", kPrompt, "*****", "ab", "<Ctrl-a><Tab>", "ab   ", 0, 2, LineEdit::kIgnored},
      {"extended keys", kField, "*****", "ab", "<F1><Alt-P><PgDn>", "ab   ", 0, 2,
       LineEdit::kIgnored},
      {"mouse movement", kField, "*****", "ab", "<MouseLeft>", "ab   ", 0, 2, LineEdit::kIgnored},
      // Characters outside ASCII: their CP437 byte, whatever key shares its code.
      {"e acute and a umlaut", kPrompt, "*****", "", "\xC3\xA9\xC3\xA4", "\x82\x84   ", 2, 2,
       LineEdit::kChanged},
      {"e acute to upper case", kField, "!!", "", "\xC3\xA9\xC3\xA0", "\x90\x85", 1, 2,
       LineEdit::kChanged},
      {"a character CP437 lacks", kField, "*****", "", "\xE2\x98\x83\xE2\x80\x9C", "?\"   ", 2, 2,
       LineEdit::kChanged},
      {"a glyph of a control byte types nothing", kField, "*****", "ab", "\xE2\x98\xBA", "ab   ", 0,
       2, LineEdit::kIgnored},
      // A value longer than the field.
      {"a long value is cut to the width", kPrompt, "***", "abcdef", "<End>", "abc", 3, 3,
       LineEdit::kMoved},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    LineEditor line(c.style, c.picture);
    line.SetText(c.initial);
    LineEdit last = LineEdit::kIgnored;
    // Only the last key's result survives the loop. The script "1a2" on a numeric picture
    // therefore expects kChanged from the "2", although the "a" was refused.
    for (int key : platform::ParseKeyScript(c.keys)) last = line.Key(key);
    // Compares the full width, so the expected text must spell out its trailing blanks.
    EXPECT_EQ(line.text(), c.text);
    EXPECT_EQ(line.pos(), c.pos);
    // The cursor is the position held to the last column: position 3 in a width of 3 shows at 2.
    // The subtraction is unsigned and needs a width of at least 1, which holds because no case has
    // an empty picture.
    EXPECT_EQ(line.cursor(), std::min(c.pos, line.width() - 1));
    EXPECT_EQ(line.length(), c.length);
    EXPECT_EQ(last, c.last);
  }
}

TEST(LineEditor, KeysThatTheEditorLeavesToItsCaller) {
  for (LineStyle style : {kPrompt, kField}) {
    LineEditor line(style, 5);
    line.SetText("ab");
    // One editor receives the whole list in turn, so a key that altered the text would still show
    // in the check after the loop.
    for (int key :
         {keys::kEnter, keys::kEscape, keys::kF10, keys::kUp, keys::kDown, keys::kPgUp, keys::kPgDn,
          keys::kMouseLeftButton, keys::kMouseRightButton, keys::kAltD, keys::kAltE}) {
      SCOPED_TRACE(key);
      EXPECT_EQ(line.Key(key), LineEdit::kIgnored);
    }
    EXPECT_EQ(line.text(), "ab   ");
  }
}

TEST(LineEditor, RestartAndClear) {
  LineEditor field(kField, "*****");
  field.SetText("hello");
  field.Key(keys::kEnd);
  // End is an editing key and would make the field keep its value, so the "x" below replaces
  // "hello" only because the restart brings back the first-key rule along with position 0.
  field.Restart();
  EXPECT_EQ(field.pos(), 0u);
  field.Key('x');
  EXPECT_EQ(field.text(), "x    ") << "the first key after a restart replaces the value";
  field.Clear();
  EXPECT_EQ(field.text(), "     ");
  EXPECT_EQ(field.length(), 0u);
  EXPECT_EQ(field.pos(), 1u) << "clearing leaves the cursor";

  LineEditor prompt(kPrompt, 5);
  prompt.SetText("hello");
  prompt.Restart();
  prompt.Key('x');
  EXPECT_EQ(prompt.text(), "xello") << "a prompt never replaces its value";
}

TEST(LineEditor, AFieldWithoutColumnsTakesNothing) {
  for (LineStyle style : {kPrompt, kField}) {
    LineEditor line(style, 0);
    // The cast gives the braced list a single element type; a plain char beside the int key codes
    // would not compile.
    for (int key : {int{'a'}, keys::kBackspace, keys::kDel, keys::kEnd, keys::kRight}) {
      EXPECT_EQ(line.Key(key), LineEdit::kIgnored);
    }
    EXPECT_EQ(line.text(), "");
    // With no columns there is no last one to hold the cursor to, so it stays at 0.
    EXPECT_EQ(line.cursor(), 0u);
  }
}

TEST(LineView, DrawsTheTextAndPutsTheCursorInTheModesShape) {
  testing::HeadlessPc pc;
  // The dots show how far the drawing reaches: six columns from column 5 cover 5 to 10, blanks
  // included, and column 11 must keep its dot and its colour 7.
  WriteAt(1, 3, 7, 0, std::string(20, '.'));
  LineEditor line(kPrompt, 6);
  line.SetText("abc");
  const LineView view{5, 3};
  view.Draw(line, MakeAttr(14, 1));
  view.PlaceCursor(line);
  EXPECT_EQ(pc.Row(3, 1, 12), "....abc   ..");
  EXPECT_EQ(pc.Fg(5, 3), 14);
  EXPECT_EQ(pc.Bg(10, 3), 1);
  EXPECT_EQ(pc.Fg(11, 3), 7);
  // Setting the text leaves the position at 0, which the view maps to its own first column.
  EXPECT_EQ(pc.pc().Cursor().col, 5);
  EXPECT_EQ(pc.pc().Cursor().row, 3);
  EXPECT_TRUE(pc.pc().Cursor().visible);
  EXPECT_EQ(pc.pc().Cursor().start_line, 6);

  // The six letters type over "abc" and bring the position to 6. Column 5 + 6 would be 11, outside
  // the field, so the cursor is expected at 10.
  for (int key : platform::ParseKeyScript("abcdef<Ins>")) line.Key(key);
  view.PlaceCursor(line);
  EXPECT_EQ(pc.pc().Cursor().col, 10) << "past the last column the cursor is shown on it";
  EXPECT_EQ(pc.pc().Cursor().start_line, 0);
  EXPECT_EQ(pc.pc().Cursor().end_line, 7);
}

}  // namespace
}  // namespace tw::toolkit
