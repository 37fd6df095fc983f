/*
 * Drives EditText by key codes and compares what results with expected strings. SetMarked turns a
 * string such as "a{b|c}d" into text, cursor and block, the keys of a case go through Key, and
 * Marked writes the state back in the same notation. RunCases does this for single commands, while
 * RunUndoCases also undoes and redoes each case. ScriptHost stands in for the user wherever a
 * command asks a question. The later tests look at bytes instead: encodings, line ends, the size
 * limit, and loading and saving in a temporary directory.
 */
#include "editor/edit_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "editor/edit_file.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/keys.h"
#include "support/temp_dir.h"

namespace tw::editor {
namespace {

// Answers the model's questions from a script and keeps what it was told.
class ScriptHost : public EditorHost {
 public:
  bool AskLine(std::string_view prompt, std::string* answer) override {
    prompts.emplace_back(prompt);
    // On entry *answer holds the text the prompt offers for editing, so it has to be saved before
    // the scripted line overwrites it.
    offered.push_back(*answer);
    // An empty script means the question is abandoned: false is returned and *answer keeps what it
    // held. The "find abandoned" case relies on this by giving no lines at all.
    if (lines.empty()) return false;
    *answer = lines.front();
    lines.pop_front();
    return true;
  }
  int AskKey(std::string_view prompt) override {
    prompts.emplace_back(prompt);
    // 27 is Escape, so a replace that asks more questions than the script has keys is stopped and
    // cannot run on with made-up answers.
    if (keys.empty()) return 27;
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  void Notice(std::string_view text) override { notices.emplace_back(text); }
  // Joins the pieces into one string, so a test compares the whole output however many calls it
  // came in. Notices are kept apart instead, because tests count them.
  void Print(std::string_view text) override { printed += text; }

  std::deque<std::string> lines;
  std::deque<int> keys;
  std::vector<std::string> prompts, offered, notices;  // offered: the text each line held
  std::string printed;
};

// A text written with its cursor "|" and, where a block is shown, its ends "{" and "}".
void SetMarked(EditText& t, std::string_view marked, ScriptHost& host) {
  std::string text;
  size_t cursor = 0, begin = std::string::npos, end = std::string::npos;
  // Each mark is noted as the length of the text gathered so far, which is the offset of the next
  // real character. "x{a|b}cd" gives the text "xabcd" with begin 1, cursor 2 and end 3.
  for (char c : marked) {
    if (c == '|') {
      cursor = text.size();
    } else if (c == '{') {
      begin = text.size();
    } else if (c == '}') {
      end = text.size();
    } else {
      text.push_back(c);
    }
  }
  ASSERT_TRUE(t.SetFileBytes(text));
  // The block is marked the author's way, Ctrl-K B and Ctrl-K K.
  if (begin != std::string::npos) {
    t.SetCursor(begin);
    t.Key(11, host);
    t.Key('B', host);
    t.SetCursor(end);
    t.Key(11, host);
    t.Key('K', host);
  }
  // The cursor is placed last because marking the block moved it to both ends. A string without
  // "|" leaves it at 0.
  t.SetCursor(cursor);
}

// The inverse of SetMarked, reading only the public state of the text. Where marks share an offset
// they come out as "}", "{", "|", so expected strings must use that order: "ab{cd}|ef" and
// "{|ab}cd" can match, "ab{cd|}ef" cannot.
std::string Marked(const EditText& t) {
  std::string out;
  const std::string& s = t.text();
  // The loop goes one past the last character, since the cursor or a block end may stand behind
  // it, as in "abc|".
  for (size_t i = 0; i <= s.size(); ++i) {
    if (t.BlockShown() && i == t.block_end()) out += '}';
    if (t.BlockShown() && i == t.block_begin()) out += '{';
    if (i == t.cursor()) out += '|';
    if (i < s.size()) out += s[i];
  }
  return out;
}

// One row of a command table: the state before, the keys, and the state after. The last three
// fields have defaults, so a row that needs no answers and no window check ends after its fourth
// string.
struct CommandCase {
  const char* command;
  const char* before;
  const char* keys;  // a key script: "<Ctrl-K>b", "<Left>", plain text types itself
  const char* after;
  std::vector<std::string> answers = {};  // lines for the prompts
  std::vector<int> answer_keys = {};      // keys for one-key questions
  int top_line = -1;                      // the window's top line after, from 0; -1: not checked
};

int TopLine(const EditText& t) {
  return static_cast<int>(
      std::count(t.text().begin(), t.text().begin() + static_cast<long>(t.top()), '\n'));
}

// Gives each row its own text and host, so modes such as overwrite or indent, markers and the last
// search cannot leak from one row into the next.
void RunCases(const std::vector<CommandCase>& cases, int rows = 22) {
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + ": " + c.before + " + " + c.keys);
    EditText t(kBufferSize, rows, 80);
    ScriptHost host;
    SetMarked(t, c.before, host);
    // The answers are loaded after SetMarked has pressed its keys, so they are all there for the
    // command being tested.
    host.lines.assign(c.answers.begin(), c.answers.end());
    host.keys.assign(c.answer_keys.begin(), c.answer_keys.end());
    for (int key : platform::ParseKeyScript(c.keys)) {
      // Stops a row from holding a command that ends the editing, since each key must report that
      // editing goes on. Such a command has a test of its own further down.
      EXPECT_EQ(t.Key(key, host), EditText::Outcome::kContinue);
    }
    EXPECT_EQ(Marked(t), c.after);
    EXPECT_EQ(t.prefix(), 0) << "a two-key command was left unfinished";
    if (c.top_line >= 0) {
      EXPECT_EQ(TopLine(t), c.top_line);
    }
  }
}

// Jumps must follow changes to the text. A marker set at offset 2 of "abc" is found at 3 once an X
// is typed in front. After a line is deleted, the previous position lands where that line was. In
// the row with E2 96 88, an offset of 1 left as it was would point at the second byte of that
// three-byte character, so 0 is expected.
TEST(EditTextCommands, Movement) {
  RunCases({
      {"character left", "ab|c", "<Ctrl-S>", "a|bc"},
      {"character left", "ab|c", "<Left>", "a|bc"},
      {"character left over a line end", "ab\n|cd", "<Left>", "ab|\ncd"},
      {"character left at the start", "|ab", "<Left>", "|ab"},
      {"character right", "a|bc", "<Ctrl-D>", "ab|c"},
      {"character right", "a|bc", "<Right>", "ab|c"},
      {"character right over a line end", "ab|\ncd", "<Right>", "ab\n|cd"},
      {"word left", "one two |three", "<Ctrl-A>", "one |two three"},
      {"word left", "one two th|ree", "<CtrlLeft>", "one two |three"},
      {"word left to the previous line's end", "one\n|two", "<Ctrl-A>", "one|\ntwo"},
      {"word right", "o|ne two", "<Ctrl-F>", "one |two"},
      {"word right", "o|ne, two", "<CtrlRight><CtrlRight>", "one, |two"},
      {"word right stops at the line end", "one tw|o\nnext", "<Ctrl-F>", "one two|\nnext"},
      {"word right over the line end", "one two|\n  next", "<Ctrl-F>", "one two\n  |next"},
      {"line up", "abc\nd|ef", "<Ctrl-E>", "a|bc\ndef"},
      {"line up", "abc\nd|ef", "<Up>", "a|bc\ndef"},
      {"line up keeps the column past a short line", "abcdef\nab\nabc|def", "<Up><Up>",
       "abc|def\nab\nabcdef"},
      {"line up on the first line", "a|bc", "<Up>", "a|bc"},
      {"line down", "a|bc\ndef", "<Ctrl-X>", "abc\nd|ef"},
      {"line down to a short line", "abc|def\nab", "<Down>", "abcdef\nab|"},
      {"beginning of file", "ab\nc|d", "<Ctrl-Q>r", "|ab\ncd"},
      {"beginning of file", "ab\nc|d", "<CtrlPgUp>", "|ab\ncd"},
      {"end of file", "a|b\ncd", "<Ctrl-Q>c", "ab\ncd|"},
      {"end of file", "a|b\ncd", "<CtrlPgDn>", "ab\ncd|"},
      {"beginning of line", "ab\ncd|e", "<Ctrl-Q>s", "ab\n|cde"},
      {"beginning of line", "ab\ncd|e", "<Home>", "ab\n|cde"},
      {"end of line", "a|b\ncd", "<Ctrl-Q>d", "ab|\ncd"},
      {"end of line", "a|b\ncd", "<End>", "ab|\ncd"},
      {"previous position", "ab|c\ndef", "<Ctrl-Q>c<Ctrl-Q>p", "ab|c\ndef"},
      {"previous position twice comes back", "ab|c\ndef", "<Ctrl-Q>c<Ctrl-Q>p<Ctrl-Q>p",
       "abc\ndef|"},
      {"previous position after the line was deleted", "ab|c\ndef", "<Ctrl-Y><Ctrl-Q>p", "|def"},
      {"previous position never inside a character",
       "H|A\n\xE2\x96\x88"
       "a\n",
       "<Ctrl-Y><Ctrl-Q>p",
       "|\xE2\x96\x88"
       "a\n"},
      {"set and jump to marker 1", "a|bcdef", "<Ctrl-K>1<End><Ctrl-Q>1", "a|bcdef"},
      {"markers 0 to 3 are four", "|abcd", "<Ctrl-K>0<Right><Ctrl-K>3<Right><Ctrl-Q>0", "|abcd"},
      {"marker 3", "|abcd", "<Ctrl-K>0<Right><Ctrl-K>3<Right><Ctrl-Q>3", "a|bcd"},
      {"a marker stays on its text", "ab|c", "<Ctrl-K>0<Home>X<End><Ctrl-Q>0", "Xab|c"},
      {"an unset marker", "ab|c", "<Ctrl-Q>2", "ab|c"},
  });
}

TEST(EditTextCommands, WindowMovementOnAThreeRowWindow) {
  RunCases(
      {
          {"scroll down", "|1\n2\n3\n4\n5", "<Ctrl-Z>", "1\n|2\n3\n4\n5", {}, {}, 1},
          {"scroll down keeps a cursor that stays shown",
           "1\n|2\n3\n4\n5",
           "<Ctrl-Z>",
           "1\n|2\n3\n4\n5",
           {},
           {},
           1},
          {"scroll up", "|1\n2\n3\n4\n5", "<Ctrl-Q>c<Ctrl-W>", "1\n2\n3\n4|\n5", {}, {}, 1},
          {"scroll up at the top", "|1\n2\n3", "<Ctrl-W>", "|1\n2\n3", {}, {}, 0},
          {"page down", "|1\n2\n3\n4\n5\n6", "<Ctrl-C>", "1\n2\n|3\n4\n5\n6", {}, {}, 2},
          {"page down", "|1\n2\n3\n4\n5\n6", "<PgDn><PgDn>", "1\n2\n3\n4\n|5\n6", {}, {}, 4},
          {"page up", "1\n2\n3\n4\n5\n6|", "<Ctrl-R>", "1\n2\n3\n4|\n5\n6", {}, {}, 1},
          {"page up", "1\n2\n3\n4\n5\n6|", "<PgUp><PgUp>", "1\n2|\n3\n4\n5\n6", {}, {}, 0},
          {"top of screen", "1\n2\n3\n4\n5|", "<Ctrl-Q>e", "1\n2\n3|\n4\n5", {}, {}, 2},
          {"top of screen", "1\n2\n3\n4\n5|", "<CtrlHome>", "1\n2\n3|\n4\n5", {}, {}, 2},
          {"bottom of screen", "|1\n2\n3\n4\n5", "<Ctrl-Q>x", "1\n2\n|3\n4\n5", {}, {}, 0},
          {"bottom of screen", "|1\n2\n3\n4\n5", "<CtrlEnd>", "1\n2\n|3\n4\n5", {}, {}, 0},
          {"the window follows the cursor down",
           "|1\n2\n3\n4\n5",
           "<Down><Down><Down>",
           "1\n2\n3\n|4\n5",
           {},
           {},
           1},
      },
      3);
}

// Types 100 characters on one line, steps back twice, then jumps to the line's beginning and end,
// so the window has to scroll sideways in both directions. At 80 columns, showing column 100 needs
// a left edge of at least 21; at one column the left edge must equal the cursor's column.
TEST(EditTextCommands, TheWindowShowsTheCursorColumnAtAnyWidth) {
  ScriptHost host;
  for (int columns : {1, 2, 3, 4, 80}) {
    SCOPED_TRACE(columns);
    EditText t(kBufferSize, 22, columns);
    ASSERT_TRUE(t.SetFileBytes(""));
    std::string hidden;  // the first place the cursor was outside the window
    for (int key :
         platform::ParseKeyScript(std::string(100, 'x') + "<Ctrl-S><Ctrl-S><Ctrl-Q>s<Ctrl-Q>d")) {
      t.Key(key, host);
      // Checked after each key, prefix keys included, and only the first miss is kept, so a broken
      // width gives one message and not a hundred.
      if (hidden.empty() && (t.Column() < t.left() || t.Column() >= t.left() + t.columns())) {
        hidden =
            "column " + std::to_string(t.Column()) + ", window from " + std::to_string(t.left());
      }
    }
    EXPECT_EQ(hidden, "");
  }
}

// The rows fix where each edit stops. Deleting a word takes the blanks after it, but on blanks it
// takes just those, and at a line end just the line end. A tab at column 2 types six blanks to
// reach column 8. Overwrite mode inserts at a line end, so it never eats the line break. After
// Ctrl-P the next key is taken as a character, even Escape or one that is a command otherwise.
TEST(EditTextCommands, Editing) {
  RunCases({
      {"typing inserts", "a|c", "b", "ab|c"},
      {"new line", "ab|cd", "<Ctrl-M>", "ab\n|cd"},
      {"new line", "  ab|cd", "<Enter>", "  ab\n|cd"},
      {"new line in indent mode", "  ab|cd", "<Ctrl-Q>i<Enter>", "  ab\n  |cd"},
      {"indent mode off again", "  ab|cd", "<Ctrl-Q>i<Ctrl-Q>i<Enter>", "  ab\n|cd"},
      {"insert line", "ab|cd", "<Ctrl-N>", "ab|\ncd"},
      {"insert control character", "a|b", "<Ctrl-P><Ctrl-A>", "a\x01|b"},
      {"insert control character Escape", "a|b", "<Ctrl-P><Esc>", "a\x1b|b"},
      {"delete character", "a|bc", "<Ctrl-G>", "a|c"},
      {"delete character", "a|bc", "<Del>", "a|c"},
      {"delete character joins lines", "ab|\ncd", "<Del>", "ab|cd"},
      {"delete character at the end", "ab|", "<Del>", "ab|"},
      {"delete left", "ab|c", "<Ctrl-H>", "a|c"},
      {"delete left", "ab|c", "<BS>", "a|c"},
      {"delete left joins lines", "ab\n|cd", "<BS>", "ab|cd"},
      {"delete left at the start", "|ab", "<BS>", "|ab"},
      {"delete word", "one |two three", "<Ctrl-T>", "one |three"},
      {"delete word from its middle", "one t|wo three", "<Ctrl-T>", "one t|three"},
      {"delete word: blanks", "one|   two", "<Ctrl-T>", "one|two"},
      {"delete word at the line end joins", "one|\ntwo", "<Ctrl-T>", "one|two"},
      {"delete to end of line", "ab|cd\nef", "<Ctrl-Q>y", "ab|\nef"},
      {"delete line", "ab\nc|d\nef", "<Ctrl-Y>", "ab\n|ef"},
      {"delete the last line", "ab\nc|d", "<Ctrl-Y>", "ab\n|"},
      {"overwrite mode", "a|bc", "<Ctrl-V>X", "aX|c"},
      {"overwrite mode", "a|bc", "<Ins>XY", "aXY|"},
      {"overwrite mode at a line end inserts", "ab|\ncd", "<Ins>X", "abX|\ncd"},
      {"insert mode again", "a|bc", "<Ins><Ins>X", "aX|bc"},
      {"tab types blanks to the next stop", "ab|c", "<Tab>", "ab      |c"},
  });
}

// A find reads two lines, the text and the options; a replace reads three, with the replacement in
// between. Option letters work in either case. A forward find leaves the cursor behind the match,
// a backward one in front of it. Replacing "a" by "aa" in "aa" must give "aaaa": the search goes
// on behind the inserted text, or it would keep finding its own output. Find next repeats the last
// command, replacing included, without asking again.
TEST(EditTextCommands, FindAndReplace) {
  RunCases({
      {"find", "|the lamp and lamp", "<Ctrl-Q>f", "the lamp| and lamp", {"lamp", ""}},
      {"find next", "|the lamp and lamp", "<Ctrl-Q>f<Ctrl-Q>l", "the lamp and lamp|", {"lamp", ""}},
      {"find next with Ctrl-L",
       "|the lamp and lamp",
       "<Ctrl-Q>f<Ctrl-L>",
       "the lamp and lamp|",
       {"lamp", ""}},
      {"find from the cursor on",
       "the lamp |and lamp",
       "<Ctrl-Q>f",
       "the lamp and lamp|",
       {"lamp", ""}},
      {"find G: from the start",
       "the lamp |and lamp",
       "<Ctrl-Q>f",
       "the lamp| and lamp",
       {"lamp", "g"}},
      {"find B: backwards", "the lamp and lamp|", "<Ctrl-Q>f", "the lamp and |lamp", {"lamp", "B"}},
      {"find B next",
       "the lamp and lamp|",
       "<Ctrl-Q>f<Ctrl-Q>l",
       "the |lamp and lamp",
       {"lamp", "B"}},
      {"find is exact about case", "|Lamp lamp", "<Ctrl-Q>f", "Lamp lamp|", {"lamp", ""}},
      {"find U: case ignored", "|the LAMP", "<Ctrl-Q>f", "the LAMP|", {"lamp", "U"}},
      {"find W: whole words", "|lampshade lamp", "<Ctrl-Q>f", "lampshade lamp|", {"lamp", "W"}},
      {"find a count", "|a x a x a", "<Ctrl-Q>f", "a x a x| a", {"x", "2"}},
      {"find over a line end", "|ab\ncd", "<Ctrl-Q>f", "ab\nc|d", {"b\nc", ""}},
      {"find not found", "|abc", "<Ctrl-Q>f", "|abc", {"zz", ""}},
      {"find abandoned", "|abc", "<Ctrl-Q>f", "|abc", {}},
      {"replace GN: replace all",
       "a cat, a cat|, cat",
       "<Ctrl-Q>a",
       "a dog, a dog, dog|",
       {"cat", "dog", "GN"}},
      {"replace N: the next one",
       "|a cat, a cat",
       "<Ctrl-Q>a",
       "a dog|, a cat",
       {"cat", "dog", "n"}},
      {"replace asks: yes",
       "|a cat, a cat",
       "<Ctrl-Q>a",
       "a dog|, a cat",
       {"cat", "dog", ""},
       {'y'}},
      {"replace asks: no",
       "|a cat, a cat",
       "<Ctrl-Q>a",
       "a cat|, a cat",
       {"cat", "dog", ""},
       {'n'}},
      {"replace G asks each: no, yes",
       "|cat cat cat",
       "<Ctrl-Q>a",
       "cat dog cat|",
       {"cat", "dog", "g"},
       {'N', 'Y', 27}},
      {"replace G: A replaces the rest",
       "|cat cat cat",
       "<Ctrl-Q>a",
       "cat dog dog|",
       {"cat", "dog", "g"},
       {'n', 'a'}},
      {"replace with a longer text", "|aa", "<Ctrl-Q>a", "aaaa|", {"a", "aa", "GN"}},
      {"replace with nothing", "|a-b-c", "<Ctrl-Q>a", "ab|c", {"-", "", "gn"}},
      {"replace UW", "|Cat cats CAT", "<Ctrl-Q>a", "dog cats dog|", {"cat", "dog", "gnuw"}},
      {"replace B backwards", "cat cat|", "<Ctrl-Q>a", "cat |dog", {"cat", "dog", "bn"}},
      {"find next repeats the replace",
       "|cat cat",
       "<Ctrl-Q>a<Ctrl-Q>l",
       "dog dog|",
       {"cat", "dog", "n"}},
  });
}

// Checks the text already in each prompt when it opens. The options prompt is offered empty in
// every row, while the text prompts carry over the last find and the last replacement. A find and
// a replace share the same last find text.
TEST(EditTextCommands, TheSearchPromptsOfferTheLastTexts) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::string> answers;
    std::vector<std::string> offered;  // by each prompt, in order
  } cases[] = {
      {"nothing before the first search", "<Ctrl-Q>f", {"lamp", ""}, {"", ""}},
      {"find offers the last find",
       "<Ctrl-Q>f<Ctrl-Q>f",
       {"lamp", "", "door", ""},
       {"", "", "lamp", ""}},
      {"replace offers the last find, then the last replacement",
       "<Ctrl-Q>a<Ctrl-Q>a",
       {"lamp", "light", "n", "door", "gate", "n"},
       {"", "", "", "lamp", "light", ""}},
      {"a find after a replace offers its text",
       "<Ctrl-Q>a<Ctrl-Q>f",
       {"lamp", "light", "n", "x", ""},
       {"", "", "", "lamp", ""}},
      {"an abandoned question changes nothing",
       "<Ctrl-Q>f<Ctrl-Q>f<Ctrl-Q>f",
       {"lamp", "", "<abandon>"},
       {"", "", "lamp", "lamp"}},
      {"in a code page 437 text, as its characters",
       "<Ctrl-Q>f<Ctrl-Q>f",
       {"\x82", ""},
       {"", "", "\x82"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditText t;
    ScriptHost host;
    // The row's label chooses the text: a label with "437" in it gets a text holding the byte 82h,
    // which cannot stand alone in UTF-8. Changing that label changes what the row tests.
    const bool cp437 = std::string(c.what).find("437") != std::string::npos;
    ASSERT_TRUE(t.SetFileBytes(cp437 ? "the lamp \x82 door" : "the lamp door"));
    for (const std::string& a : c.answers) {
      // "<abandon>" is a note to the reader and is not queued, so the host simply runs out of
      // lines there. It can therefore stand only last. In its row the second find is abandoned,
      // and the third is still offered "lamp".
      if (a != "<abandon>") host.lines.push_back(a);
    }
    for (int key : platform::ParseKeyScript(c.keys)) t.Key(key, host);
    EXPECT_EQ(host.offered, c.offered);
  }
}

// After a copy or move the block lies around the new text and the cursor stands at its start.
// Moving "{ab}cd|ef" aims at offset 4, but taking out the two characters in front brings the
// target to 2, giving "cd{|ab}ef"; a target before the block needs no such shift. A hidden block
// keeps its ends, so it can be shown again, but copying ignores it.
TEST(EditTextCommands, Blocks) {
  RunCases({
      {"mark block", "ab|cdef", "<Ctrl-K>b<Right><Right><Ctrl-K>k", "ab{cd}|ef"},
      {"mark block, the keys in the other case", "ab|cdef",
       "<Ctrl-K>B<Right><Right><Ctrl-K><Ctrl-K>", "ab{cd}|ef"},
      {"an end before the beginning shows no block", "ab|cdef", "<Ctrl-K>b<Left><Ctrl-K>k",
       "a|bcdef"},
      {"copy block", "{ab}cd|", "<Ctrl-K>c", "abcd{|ab}"},
      {"copy block over lines", "{a\nb\n}|c", "<Ctrl-K>c", "a\nb\n{|a\nb\n}c"},
      {"copy without a block", "ab|c", "<Ctrl-K>c", "ab|c"},
      {"move block", "{ab}cd|ef", "<Ctrl-K>v", "cd{|ab}ef"},
      {"move block back", "ab|c{de}f", "<Ctrl-K>v", "ab{|de}cf"},
      {"move block into itself does nothing", "{a|bc}d", "<Ctrl-K>v", "{a|bc}d"},
      {"delete block", "x{ab}c|d", "<Ctrl-K>y", "xc|d"},
      {"delete block with the cursor inside", "x{a|b}cd", "<Ctrl-K>y", "x|cd"},
      {"hide block", "{ab}|c", "<Ctrl-K>h", "ab|c"},
      {"show it again", "{ab}|c", "<Ctrl-K>h<Ctrl-K>h", "{ab}|c"},
      {"a hidden block is not copied", "{ab}|c", "<Ctrl-K>h<Ctrl-K>c", "ab|c"},
      {"mark word", "one tw|o three", "<Ctrl-K>t", "one {tw|o} three"},
      {"mark word just after it", "one two| three", "<Ctrl-K>t", "one {two}| three"},
      {"top of block", "{ab}cd|", "<Ctrl-Q>b", "{|ab}cd"},
      {"bottom of block", "|x{ab}cd", "<Ctrl-Q>k", "x{ab}|cd"},
      {"the block stays on its text", "a{bc}d|", "<Home>XY", "XY|a{bc}d"},
  });
}

// ---- undo and redo ----

struct UndoCase {
  const char* command;
  const char* before;
  const char* keys;
  const char* after;
  size_t steps;  // how many undo steps the keys make
  std::vector<std::string> answers = {};
  std::vector<int> answer_keys = {};
};

// Each case's keys give the text after; undoing that many steps gives the text before exactly
// (cursor and block too), one more changes nothing, and redoing them gives the text after.
void RunUndoCases(const std::vector<UndoCase>& cases) {
  // A control key's code is its letter's code less that of "@", so Ctrl-U is 85 - 64 = 21 and
  // Ctrl-O is 79 - 64 = 15.
  const int kUndo = 'U' - '@', kRedo = 'O' - '@';
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + ": " + c.before + " + " + c.keys);
    EditText t;
    ScriptHost host;
    SetMarked(t, c.before, host);
    // Keys that change no text make no step: undo leaves what they did.
    const std::string before = c.steps == 0 ? c.after : Marked(t);
    host.lines.assign(c.answers.begin(), c.answers.end());
    host.keys.assign(c.answer_keys.begin(), c.answer_keys.end());
    for (int key : platform::ParseKeyScript(c.keys)) t.Key(key, host);
    EXPECT_EQ(Marked(t), c.after);
    EXPECT_EQ(t.undo_steps(), c.steps);
    for (size_t i = 0; i < c.steps; ++i) t.Key(kUndo, host);
    EXPECT_EQ(Marked(t), before) << "undone";
    t.Key(kUndo, host);
    EXPECT_EQ(Marked(t), before) << "nothing more to undo";
    // The one undo too many must not be counted either, so the redo steps equal exactly the steps
    // undone.
    EXPECT_EQ(t.redo_steps(), c.steps);
    for (size_t i = 0; i < c.steps; ++i) t.Key(kRedo, host);
    EXPECT_EQ(Marked(t), c.after) << "redone";
    t.Key(kRedo, host);
    EXPECT_EQ(Marked(t), c.after) << "nothing more to redo";
    // StoredSize has to agree with the bytes FileBytes really builds, here after a full round of
    // changes, undos and redos.
    EXPECT_EQ(t.FileBytes().size(), t.StoredSize());
  }
}

// The step count is the point of most rows. Typed characters run together until another key comes
// between them, so "ab<Enter>cd" makes three steps, while two deletes make two. A replace is one
// step however many matches it changes, even when some are refused or Escape ends it. Finds, moves
// and block marks make none.
TEST(EditTextUndo, EveryCommandIsUndoneAndRedone) {
  RunUndoCases({
      {"a run of typed characters is one step", "ab|c", "XYZ", "abXYZ|c", 1},
      {"a move ends the run", "|", "ab<Left>c", "ac|b", 2},
      {"a new line ends it", "|", "ab<Enter>cd", "ab\ncd|", 3},
      {"typing in overwrite mode", "ab|cd", "<Ins>xyz", "abxyz|", 1},
      {"a tab", "a|b", "<Tab>", "a       |b", 1},
      {"new line with indent", "  ab|cd", "<Ctrl-Q>i<Enter>", "  ab\n  |cd", 1},
      {"insert line", "ab|cd", "<Ctrl-N>", "ab|\ncd", 1},
      {"a control character", "a|b", "<Ctrl-P><Ctrl-A>", "a\x01|b", 1},
      {"delete character", "a|bc", "<Del><Ctrl-G>", "a|", 2},
      {"delete character left", "abc|", "<BS><BS>", "a|", 2},
      {"delete over a line end", "ab|\ncd", "<Del>", "ab|cd", 1},
      {"delete word", "one |two three", "<Ctrl-T>", "one |three", 1},
      {"delete to end of line", "ab|cd\nef", "<Ctrl-Q>y", "ab|\nef", 1},
      {"delete line", "ab\nc|d\nef", "<Ctrl-Y>", "ab\n|ef", 1},
      {"copy block", "{ab}cd|", "<Ctrl-K>c", "abcd{|ab}", 1},
      {"move block", "{ab}cd|ef", "<Ctrl-K>v", "cd{|ab}ef", 1},
      {"move block back", "ab|c{de}f", "<Ctrl-K>v", "ab{|de}cf", 1},
      {"delete block", "x{ab}c|d", "<Ctrl-K>y", "xc|d", 1},
      {"delete block, the cursor inside", "x{a|b}cd", "<Ctrl-K>y", "x|cd", 1},
      {"replace one", "|cat cat", "<Ctrl-Q>a", "dog| cat", 1, {"cat", "dog", "n"}},
      {"replace all is one step",
       "|cat cat cat",
       "<Ctrl-Q>a",
       "dog dog dog|",
       1,
       {"cat", "dog", "gn"}},
      {"replace asking, some refused",
       "|cat cat cat",
       "<Ctrl-Q>a",
       "dog cat dog|",
       1,
       {"cat", "dog", "g"},
       {'y', 'n', 'y'}},
      {"replace stopped with Escape",
       "|cat cat",
       "<Ctrl-Q>a",
       "dog cat|",
       1,
       {"cat", "dog", "g"},
       {'y', 27}},
      {"replace with nothing", "|a-b-c", "<Ctrl-Q>a", "ab|c", 1, {"-", "", "gn"}},
      {"find changes nothing", "|the lamp", "<Ctrl-Q>f", "the lamp|", 0, {"lamp", ""}},
      {"moves and marks change nothing", "ab|c", "<Left><Ctrl-K>b<Right><Ctrl-K>k", "a{b}|c", 0},
      {"typing before the block keeps it", "|a{bc}d", "XY", "XY|a{bc}d", 1},
      {"several commands, one step each", "{ab}|cd", "<Ctrl-K>c<Ctrl-K>yX<Ctrl-Y>", "|", 4},
      {"a character beyond ASCII", "a|b", "\u00e9\u2014", "a\u00e9\u2014|b", 1},
  });
}

TEST(EditTextUndo, ReadBlockIsUndoneWithItsBlock) {
  testing::TempDir dir;
  // The file has a CR LF and ends with 1Ah, the end-of-file mark. Neither the CR nor the mark
  // reaches the text, so "XY\nZ" is what gets read in.
  dir.Write("part.txt", "XY\r\nZ\x1A");
  // Reading a file marks what was read as the block. The second row begins with a block around
  // "a", which undo must bring back along with the text.
  RunUndoCases({{"read block", "a|b", "<Ctrl-K>r", "a{|XY\nZ}b", 1, {dir / "part.txt"}},
                {"read block over another block",
                 "{a}|b",
                 "<Ctrl-K>r",
                 "a{|XY\nZ}b",
                 1,
                 {dir / "part.txt"}}});
}

TEST(EditTextUndo, ANewChangeForgetsWhatWasUndone) {
  EditText t;
  ScriptHost host;
  SetMarked(t, "abc|", host);
  // X is undone and Y typed in its place, so Ctrl-O has nothing to bring back and the text stays
  // "abcY".
  for (int key : platform::ParseKeyScript("X<Ctrl-U>Y<Ctrl-O>")) t.Key(key, host);
  EXPECT_EQ(Marked(t), "abcY|");
  EXPECT_EQ(t.redo_steps(), 0u);
  // Typing just after an undo is a step of its own, not part of the run before it.
  SetMarked(t, "|", host);
  // The keys make a step for "ab" and one for the new line, which is undone. Then "cd" is typed
  // and undone. Had "cd" joined the earlier run, the last undo would have taken "ab" with it and
  // left the text empty.
  for (int key : platform::ParseKeyScript("ab<Enter><Ctrl-U>cd<Ctrl-U>")) t.Key(key, host);
  EXPECT_EQ(Marked(t), "ab|");
  // A new text has no history.
  ASSERT_TRUE(t.SetFileBytes("new"));
  t.Key('U' - '@', host);
  EXPECT_EQ(t.text(), "new");
  EXPECT_EQ(t.undo_steps(), 0u);
}

TEST(EditTextUndo, TheHistoryKeepsTheLatestStepsWithinItsBounds) {
  ScriptHost host;
  {
    // More steps than are kept: the oldest go.
    EditText t;
    ASSERT_TRUE(t.SetFileBytes(""));
    const size_t n = EditText::kHistorySteps + 5;
    // New lines are used because each is a step of its own; typed letters would merge into a
    // single one. The first five steps fall out of the history, so undoing everything leaves five
    // line ends, and the surplus undo and redo keys do nothing.
    for (size_t i = 0; i < n; ++i) t.Key('M' - '@', host);
    EXPECT_EQ(t.undo_steps(), EditText::kHistorySteps);
    for (size_t i = 0; i < n; ++i) t.Key('U' - '@', host);
    EXPECT_EQ(t.text(), std::string(5, '\n'));
    for (size_t i = 0; i < n; ++i) t.Key('O' - '@', host);
    EXPECT_EQ(t.text(), std::string(n, '\n'));
  }
  {
    // Large steps: about a megabyte of them is kept, and what is kept undoes exactly.
    testing::TempDir dir;
    const std::string big(30000, 'x');
    dir.Write("big.txt", big);
    EditText t;
    ASSERT_TRUE(t.SetFileBytes("ab"));
    std::vector<std::string> texts = {t.text()};
    // Each round reads 30000 bytes in and deletes them again, which makes two large steps while
    // the text itself stays small. Forty rounds make 80 steps with about 2.4 million bytes passing
    // through, so some must be dropped. A million bytes holds about 33 such steps, hence the lower
    // bound of 30.
    for (int i = 0; i < 40; ++i) {
      host.lines = {dir / "big.txt"};
      for (int key : platform::ParseKeyScript("<Ctrl-K>r<Ctrl-K>y")) t.Key(key, host);
      texts.push_back(t.text());
    }
    EXPECT_LT(t.undo_steps(), 80u);
    EXPECT_GE(t.undo_steps(), 30u);
    const size_t kept = t.undo_steps();
    for (size_t i = 0; i < kept; ++i) t.Key('U' - '@', host);
    // A round is a read and a delete, so undo arrives at "ab" only after an even number of steps;
    // after an odd number the big block would still be in the text. Keep this in mind when
    // changing the block size or the history's limit.
    EXPECT_EQ(t.text(), "ab");
  }
}

TEST(EditTextCommands, SaveAndExitAndFunctionKeysStayOutside) {
  EditText t;
  ScriptHost host;
  ASSERT_TRUE(t.SetFileBytes("abc"));
  EXPECT_EQ(t.Key(11, host), EditText::Outcome::kContinue);
  // While a second key is awaited, prefix() gives the letter "K" and not the key code 11. The
  // command itself is reported by the outcome of the second key, and the caller has to act on it.
  EXPECT_EQ(t.prefix(), 'K');
  EXPECT_EQ(t.Key('d', host), EditText::Outcome::kSaveAndExit);
  EXPECT_EQ(t.text(), "abc");
}

TEST(EditTextBlocks, ReadWriteAndPrint) {
  testing::TempDir dir;
  dir.Write("part.txt", "XY\r\nZ\x1A");
  {
    EditText t;
    ScriptHost host;
    SetMarked(t, "a|b", host);
    host.lines = {dir / "part.txt"};
    t.Key(11, host);
    t.Key('R', host);
    EXPECT_EQ(Marked(t), "a{|XY\nZ}b");
  }
  {
    EditText t;
    ScriptHost host;
    SetMarked(t, "x{one\ntwo}|", host);
    host.lines = {dir / "out.txt"};
    t.Key(11, host);
    t.Key('W', host);
    EXPECT_EQ(testing::ReadAll(dir / "out.txt"), "one\ntwo") << "with the line ends of the text";
    // An existing file is replaced only when the author says so.
    host.lines = {dir / "out.txt", dir / "out.txt"};
    host.keys = {'n', 'y'};
    SetMarked(t, "{new}|", host);
    t.Key(11, host);
    t.Key('W', host);
    EXPECT_EQ(testing::ReadAll(dir / "out.txt"), "one\ntwo");
    t.Key(11, host);
    t.Key('W', host);
    EXPECT_EQ(testing::ReadAll(dir / "out.txt"), "new");
    host.lines = {dir / "missing.txt"};
    t.Key(11, host);
    t.Key('R', host);
    // Exactly one notice shows that the writes before it, the refused one too, gave no message.
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_NE(host.notices[0].find("Unable to read"), std::string::npos);
    // A block written over a file keeps that file's permissions.
    ::chmod((dir / "out.txt").c_str(), 0600);
    host.lines = {dir / "out.txt"};
    host.keys = {'y'};
    t.Key(11, host);
    t.Key('W', host);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out.txt").c_str(), &st), 0);
    // The mask drops the file type that st_mode also carries and leaves the permission bits to
    // compare.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // A file larger than the buffer is not read in.
    dir.Write("huge.txt", std::string(kBufferSize + 600, 'h'));
    host.lines = {dir / "huge.txt"};
    t.Key(11, host);
    t.Key('R', host);
    EXPECT_EQ(host.notices.back(), "Text buffer full.");
    EXPECT_EQ(t.text(), "new");
  }
  {
    EditText t;
    ScriptHost host;
    SetMarked(t, "x{caf\xC3\xA9\nb}|", host);
    t.Key(11, host);
    t.Key('P', host);
    // The two bytes C3 A9 become the one byte 82h, and each line end becomes CR LF. The last line
    // gets one too, though the block ends right after "b".
    EXPECT_EQ(host.printed, "caf\x82\r\nb\r\n") << "printed in code page 437 with CR LF";
  }
}

TEST(EditTextCharacters, Utf8AndCodePage437Texts) {
  ScriptHost host;
  // A UTF-8 text takes a typed e acute (CP437 130) as UTF-8 and moves over it as one character.
  EditText u;
  SetMarked(u, "caf|", host);
  u.Key(platform::keys::TypedKey(130), host);
  // The text is now five bytes long, but the column is 4 because columns count characters. One
  // step left goes back over both bytes to offset 3, and one delete removes them together.
  EXPECT_EQ(u.text(), "caf\xC3\xA9");
  EXPECT_EQ(u.Column(), 4);
  u.Key(platform::keys::kLeft, host);
  EXPECT_EQ(u.cursor(), 3u);
  u.Key(platform::keys::kDel, host);
  EXPECT_EQ(u.text(), "caf");
  // A code page 437 text (not UTF-8) takes the byte itself.
  EditText c;
  // 82h by itself is not valid UTF-8, so this one byte makes the whole text code page 437. From
  // then on a character is one byte, and column 5 is also offset 5.
  ASSERT_TRUE(c.SetFileBytes("caf\x82"));
  EXPECT_FALSE(c.utf8());
  c.SetCursor(4);
  c.Key(platform::keys::TypedKey(0x8A), host);
  EXPECT_EQ(c.text(), "caf\x82\x8A");
  EXPECT_EQ(c.Column(), 5);
  EXPECT_EQ(c.FileBytes(), "caf\x82\x8A");
}

// The same nine keys are typed in front of the "x" in three files. Each key adds one column
// whatever its size in bytes, so the cursor ends at 9, or at 10 where a character already stood
// before the "x". In the CP437 file each of them must also end up as a single byte.
TEST(EditTextCharacters, TypedTypographyIsKeptInUtf8AndBecomesItsLookAlikeInCp437) {
  namespace keys = platform::keys;
  ScriptHost host;
  // Curly quotes, dashes and a character with no look-alike either (the euro sign), then an e
  // acute, which CP437 has.
  const int typed[] = {keys::UnicodeKey(0x201C), 'a',
                       keys::UnicodeKey(0x201D), keys::UnicodeKey(0x2018),
                       keys::UnicodeKey(0x2019), keys::UnicodeKey(0x2013),
                       keys::UnicodeKey(0x2014), keys::UnicodeKey(0x20AC),
                       keys::TypedKey(0x82)};
  struct Case {
    const char* file;
    const char* saved;
    int column;  // where the cursor ends: one column a character
  } cases[] = {
      // A UTF-8 text (plain ASCII is one) keeps them as typed, like such characters in the file.
      {"x\r\n",
       "\xE2\x80\x9C"
       "a"
       "\xE2\x80\x9D\xE2\x80\x98\xE2\x80\x99\xE2\x80\x93\xE2\x80\x94\xE2\x82\xAC\xC3\xA9x\r\n",
       9},
      {"\xE2\x80\x94x\r\n",
       "\xE2\x80\x94\xE2\x80\x9C"
       "a"
       "\xE2\x80\x9D\xE2\x80\x98\xE2\x80\x99\xE2\x80\x93\xE2\x80\x94\xE2\x82\xAC\xC3\xA9x\r\n",
       10},
      // A CP437 text takes their plain look-alikes, "?" for one without.
      {"\x82x\r\n", "\x82\"a\"''--?\x82x\r\n", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EditText t;
    ASSERT_TRUE(t.SetFileBytes(c.file));
    t.Key(keys::kEnd, host);
    t.Key(keys::kLeft, host);  // before the "x"
    for (int k : typed) t.Key(k, host);
    EXPECT_EQ(t.FileBytes(), c.saved);
    EXPECT_EQ(t.Column(), c.column);
    EXPECT_EQ(t.utf8(), std::string_view(c.file)[0] != '\x82') << "the text stays in its encoding";
  }
  // Overtyping replaces one character by one, whatever their sizes.
  EditText u;
  // The string is split before "b" because a hex escape takes in all hex digits that follow it,
  // and "b" is one. Other strings here are split for the same reason.
  SetMarked(u,
            "a|\xC3\xA9"
            "b",
            host);
  u.Key(keys::kIns, host);
  u.Key(keys::UnicodeKey(0x2014), host);
  // The two-byte e acute gives way to a three-byte dash and "b" is left alone; the next key then
  // replaces that one-byte "b" with three bytes.
  EXPECT_EQ(u.text(),
            "a\xE2\x80\x94"
            "b");
  u.Key(keys::UnicodeKey(0x2019), host);
  EXPECT_EQ(u.text(), "a\xE2\x80\x94\xE2\x80\x99");
  // Ctrl-P and a typed character types it too.
  u.Key(16, host);
  u.Key(keys::UnicodeKey(0x201C), host);
  EXPECT_EQ(u.text(), "a\xE2\x80\x94\xE2\x80\x99\xE2\x80\x9C");
}

// A UTF-8 file holding every code 00h-FFh as its character is saved back byte for byte, and
// the glyphs of the control codes and Omega typed into it are kept as characters.
TEST(EditTextCharacters, EveryCodeAndTypedGlyphsSurviveASaveAndReload) {
  namespace keys = platform::keys;
  testing::TempDir dir;
  std::string file;
  // Four lines of 64 codes cover 0 to 255. Comparing the saved bytes with the file then shows that
  // no code was lost or changed on the way in or out.
  for (int line = 0; line < 4; ++line) {
    std::string codes;
    for (int i = line * 64; i < line * 64 + 64; ++i) codes += static_cast<char>(i);
    platform::AppendUtf8Line(file, codes);
  }
  const std::string path = dir.Write("codes.txt", file);
  EditText t;
  ASSERT_EQ(LoadEditFile(path, t), kLoaded);
  EXPECT_TRUE(t.utf8());
  ASSERT_EQ(SaveEditFile(path, t), 0);
  EXPECT_EQ(testing::ReadAll(path), file);

  // Typed: a musical note, Omega, an arrow, an inverse circle, a circle, a smiling face.
  const int typed[] = {keys::TypedKey(0x0D), keys::TypedKey(0xEA), keys::TypedKey(0x1A),
                       keys::TypedKey(0x0A), keys::TypedKey(0x09), keys::TypedKey(0x01)};
  struct Case {
    const char* what;
    std::string file;
    std::string saved;
  } cases[] = {
      {"a UTF-8 text keeps them as characters", "x\r\n",
       "\xE2\x99\xAA\xCE\xA9\xE2\x86\x92\xE2\x97\x99\xE2\x97\x8B\xE2\x98\xBAx\r\n"},
      {"a CP437 text holds the codes that mean nothing in a text file", "\x82x\r\n",
       "\x82?\xEA???\x01x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string typed_path = dir.Write("typed.txt", c.file);
    EditText e;
    ASSERT_EQ(LoadEditFile(typed_path, e), kLoaded);
    ScriptHost host;
    e.Key(keys::kEnd, host);
    e.Key(keys::kLeft, host);  // before the "x"
    for (int k : typed) e.Key(k, host);
    ASSERT_EQ(SaveEditFile(typed_path, e), 0);
    EXPECT_EQ(testing::ReadAll(typed_path), c.saved);
    // Loading the saved file again proves that no typed character turned into a line end or an
    // end-of-file mark, which would cut or alter the text.
    EditText again;
    ASSERT_EQ(LoadEditFile(typed_path, again), kLoaded);
    EXPECT_EQ(again.FileBytes(), c.saved) << "reloaded as saved";
  }
  // Ctrl-P and Ctrl-M still puts a CR byte in, not a musical note.
  EditText u;
  ScriptHost host;
  SetMarked(u, "a|b", host);
  u.Key(16, host);
  u.Key(13, host);
  EXPECT_EQ(u.text(), "a\rb");
}

// A block read from a file in the other character set: tabs and line ends keep their meaning,
// a glyph whose code would take one becomes "?" in a CP437 text.
TEST(EditTextBlocks, ReadingABlockKeepsEveryCharacterTheTextCanHold) {
  testing::TempDir dir;
  // Here 01h and 82h are single bytes that become the characters E2 98 BA and C3 A9 in a UTF-8
  // text, while the tab stays a tab and the CR LF becomes a line end.
  dir.Write("cp437.txt", "\x01\x82\tx\r\ny");
  // The other way round, the musical note would need the code 0Dh, which is a CR, so it becomes
  // "?". The smiling face and the e acute fit as 01h and 82h.
  dir.Write("utf8.txt", "\xE2\x99\xAA\xE2\x98\xBA\xC3\xA9\ty\n");
  {
    EditText t;
    ScriptHost host;
    SetMarked(t, "|", host);
    host.lines = {dir / "cp437.txt"};
    t.Key(11, host);
    t.Key('R', host);
    EXPECT_EQ(t.text(), "\xE2\x98\xBA\xC3\xA9\tx\ny") << "into a UTF-8 text";
  }
  {
    EditText t;
    ASSERT_TRUE(t.SetFileBytes("\x82"));
    ScriptHost host;
    host.lines = {dir / "utf8.txt"};
    t.Key(11, host);
    t.Key('R', host);
    EXPECT_EQ(t.text(), "?\x01\x82\ty\n\x82") << "into a CP437 text";
  }
}

TEST(EditTextBuffer, LineEndsAndTheBufferLimit) {
  struct Case {
    const char* file;
    const char* text;
    const char* saved;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"},
      {"a\nb\n", "a\nb\n", "a\nb\n"},
      {"a", "a", "a"},
      {"a\rb", "a\rb", "a\rb"},
      // Mixed line ends: the CRs are characters, and every byte goes back as it was.
      {"a\nb\r\n", "a\nb\r\n", "a\nb\r\n"},
      {"a\r\nb\n\r\r\n", "a\r\nb\n\r\r\n", "a\r\nb\n\r\r\n"},
      {"\xEF\xBB\xBFz\r\n", "z\n", "\xEF\xBB\xBFz\r\n"},
  };
  // text() drops the CRs where the file's line ends are all CR LF, and FileBytes puts them back.
  // One line end without a CR is enough to keep them all as characters, as otherwise saving could
  // not tell which lines had one. A leading EF BB BF is left out of the text and also comes back
  // on saving.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EditText t;
    ASSERT_TRUE(t.SetFileBytes(c.file));
    EXPECT_EQ(t.text(), c.text);
    EXPECT_EQ(t.FileBytes(), c.saved);
    EXPECT_EQ(t.StoredSize(), std::string(c.saved).size());
  }
  // A new text takes CR LF; its size counts them, and what does not fit is refused.
  EditText t(6);
  ScriptHost host;
  ASSERT_TRUE(t.SetFileBytes(""));
  for (int key : platform::ParseKeyScript("ab<Enter>cdef")) t.Key(key, host);
  EXPECT_EQ(t.FileBytes(), "ab\r\ncd");
  EXPECT_EQ(host.notices, (std::vector<std::string>{"Text buffer full.", "Text buffer full."}));
  EXPECT_FALSE(t.SetFileBytes("1234567"));
  EXPECT_EQ(t.text(), "ab\ncd") << "a refused text leaves the one there";
  EXPECT_TRUE(t.SetFileBytes("123456"));
}

// A CR typed with Ctrl-P before a line end, and a file's own line ends, come back from a save
// and a reload as they were; a second save writes the same bytes, and a new line end takes the
// file's kind.
TEST(EditTextBuffer, TypedCrAndTheFilesLineEndsSurviveASaveAndReload) {
  struct Case {
    const char* what;
    std::string file;
    // This is an offset in text(), not in the file. In the CR LF row, 3 is the end of "one" in
    // "one\ntwo\n"; in the mixed row, 8 counts the CR, because it is a character there.
    size_t cursor;      // where Ctrl-P Ctrl-M is typed
    std::string saved;  // after it
    std::string text;   // on reload
    std::string grown;  // the reloaded text with a line end typed at its end, saved
  } cases[] = {
      {"LF alone, before the first line end", "one\ntwo\n", 3, "one\r\ntwo\n", "one\r\ntwo\n",
       "one\r\ntwo\n\n"},
      {"LF alone, before the last line end", "one\ntwo\n", 7, "one\ntwo\r\n", "one\ntwo\r\n",
       "one\ntwo\r\n\n"},
      {"CR LF", "one\r\ntwo\r\n", 3, "one\r\r\ntwo\r\n", "one\r\ntwo\n", "one\r\r\ntwo\r\n\r\n"},
      {"mixed line ends are kept as they are", "one\r\ntwo\nsix\n", 8, "one\r\ntwo\r\nsix\n",
       "one\r\ntwo\r\nsix\n", "one\r\ntwo\r\nsix\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptHost host;
    EditText t;
    ASSERT_TRUE(t.SetFileBytes(c.file));
    EXPECT_EQ(t.FileBytes(), c.file) << "loaded and saved unchanged";
    t.SetCursor(c.cursor);
    t.Key(16, host);
    t.Key(13, host);
    EXPECT_EQ(t.FileBytes(), c.saved);
    EditText reloaded;
    // With LF line ends, a CR typed before one makes the file mixed, so on reload it stays a
    // character. In a CR LF file the typed CR saves as CR CR LF, and the reload takes away just
    // the one that belongs to the line end.
    ASSERT_TRUE(reloaded.SetFileBytes(t.FileBytes()));
    EXPECT_EQ(reloaded.text(), c.text);
    EXPECT_EQ(reloaded.FileBytes(), c.saved);
    EXPECT_EQ(reloaded.StoredSize(), c.saved.size());
    reloaded.SetCursor(reloaded.text().size());
    // Without Ctrl-P in front, 13 is Enter. The line end it adds is saved as LF alone in the LF
    // and mixed files, and as CR LF in the other.
    reloaded.Key(13, host);
    EXPECT_EQ(reloaded.FileBytes(), c.grown);
  }
}

TEST(EditFile, TheTextEndsAtTheFirstEndOfFileMarkOfTheLast512Bytes) {
  // This is 603 bytes long, so its last 512 start at offset 91. The mark at offset 2 lies before
  // them and stays in the text as a character.
  const std::string early = "ab\x1A" + std::string(600, 'x');
  // This is 604 bytes long, so its last 512 start at offset 92. Both marks lie within them and the
  // first, at offset 600, ends the text.
  const std::string late = std::string(600, 'x') +
                           "\x1A"
                           "cd\x1A";
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"abc\x1A", "abc"},
      {"abc\x1A"
       "def\x1A",
       "abc"},
      {"abc", "abc"},
      {early, early},
      {late, std::string(600, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(WithoutEndOfFileMark(c.bytes), c.text);
}

TEST(EditFile, LoadResultsAndSaveKeepsThePermissions) {
  testing::TempDir dir;
  EditText t;
  EXPECT_EQ(LoadEditFile(dir / "new.txt", t), kCannotOpen);
  // A directory can be opened but not read, which sets this result apart from that of a missing
  // file.
  EXPECT_EQ(LoadEditFile(dir.path(), t), kReadError);
  dir.Write("big.txt", std::string(kBufferSize + 1, 'x'));
  EXPECT_EQ(LoadEditFile(dir / "big.txt", t), kTooLarge);
  // The file is longer than the buffer, but its mark stands 101 bytes from the end, within the
  // last 512. The size must therefore be judged after the text is cut at the mark, which leaves
  // exactly kBufferSize bytes.
  dir.Write("full.txt", std::string(kBufferSize, 'x') + "\x1A" + std::string(100, 'y'));
  EXPECT_EQ(LoadEditFile(dir / "full.txt", t), kLoaded) << "what follows the mark does not count";
  EXPECT_EQ(t.text().size(), kBufferSize);

  const std::string path = dir.Write("ch.txt", "one\r\n");
  ::chmod(path.c_str(), 0640);
  ASSERT_EQ(LoadEditFile(path, t), kLoaded);
  ScriptHost host;
  // Offset 3 is the end of "one", in front of the line end, so the saved file has the new
  // character before its CR LF.
  t.SetCursor(3);
  t.Key('!', host);
  EXPECT_EQ(SaveEditFile(path, t), 0);
  EXPECT_EQ(testing::ReadAll(path), "one!\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The list names the whole directory, so it also shows that the failed load of new.txt did not
  // create the file.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"big.txt", "ch.txt", "full.txt"}))
      << "no temporary left";
  // Saving gives 0 for success, so anything else counts as a failure, here for a directory that
  // does not exist.
  EXPECT_NE(SaveEditFile(dir / "no-such-dir/x.txt", t), 0);
}

}  // namespace
}  // namespace tw::editor
