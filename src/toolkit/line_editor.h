#pragma once
// One line of text edited in a field of fixed width: the model (the text, the cursor, the mode)
// and the view that shows it at a place on the screen. Prompts and form fields both edit through
// it; a style says which of their two ways of editing a line it follows.
//
// The text is always exactly the field's width, padded with blanks; it holds CP437 bytes (a
// character typed outside ASCII goes in as its byte, see keys::TypedByte). Long text does not
// scroll: the field shows all of it, and what does not fit is never taken. A picture gives
// what each column accepts: "*" any character, "!" any character turned to upper case (ASCII
// letters, and the CP437 letters that have a capital there: e acute to E acute, but a grave
// stays), "#" the numeric characters (digits, "-", ".", "E", "e").
//
// Keys the model edits with (every other key is left to the caller):
//   a typed character   overwrites under the cursor, or in insert mode is put there and the
//                       line cut back to its width; the cursor moves right
//   Left, Right         one column, within the field; Home to column 1; End just past the last
//                       character that is not a blank
//   Backspace, 127      one column left, then as Del
//   Del                 the rest of the line shifts left by one; the last column becomes blank
//   Ins                 toggles insert mode
// Control codes, extended keys and the mouse type nothing.
//
// Where the two styles differ:
//                            kPrompt                          kField
//   first character typed    overwrites column 1              replaces the whole value
//   the last column typed    the cursor stands past it (shown  the cursor stays on it; the
//                            on it); further characters are   next character replaces it
//                            dropped
//   End on a full line       past the last column              on the last column
//   Backspace at column 1    deletes under the cursor          does nothing
//   Del on a blank           the blanks stay where they are    shifts the rest left
//   Left at column 1,        stay                              reported (kPastStart,
//   Right at the last column                                   kPastEnd): a form moves field
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tw::toolkit {

enum class LineStyle { kPrompt, kField };

// What a key did to the line.
enum class LineEdit {
  kIgnored,    // not an editing key: nothing changed
  kMoved,      // the cursor or the mode changed; the text is as it was
  kChanged,    // the text changed
  kDropped,    // a typed character went nowhere: the line is full or its column refuses it
  kPastStart,  // Left at column 1 (kField)
  kPastEnd,    // Right at the last column (kField)
};

class LineEditor {
 public:
  LineEditor() = default;
  // A field of width columns that accept any character.
  LineEditor(LineStyle style, int width);
  // A field as wide as its picture, one picture character a column.
  LineEditor(LineStyle style, std::string_view picture);

  // Puts a value in the field (cut to its width), as if typed there; the cursor stays.
  void SetText(std::string_view value);
  // Empties the field; the cursor stays.
  void Clear();
  // The cursor to column 1, as when the field is entered: in a kField line the next character
  // typed replaces the value.
  void Restart();
  void set_insert(bool on) { insert_ = on; }

  LineEdit Key(int key);

  const std::string& text() const { return text_; }
  size_t width() const { return picture_.size(); }
  // The column the next character goes to, from 0: width() once a kPrompt line's last column
  // has been typed (or End went past a full line).
  size_t pos() const { return pos_; }
  // The column the cursor is shown on, from 0.
  size_t cursor() const { return width() == 0 ? 0 : std::min(pos_, width() - 1); }
  // How far the line reaches: to the last column typed into, blanks typed at its end included;
  // deleting shortens it (a value put in with SetText counts as typed).
  size_t length() const { return length_; }
  bool insert() const { return insert_; }

 private:
  LineEdit Type(int byte);
  void Delete();  // at pos_, which is a column of the field

  LineStyle style_ = LineStyle::kField;
  std::string picture_;
  std::string text_;
  size_t pos_ = 0;
  size_t length_ = 0;  // text_[length_, width) holds only blanks
  bool insert_ = false;
  bool fresh_ = false;  // the next character typed replaces the value
};

// Where a line is shown: its first column and its row.
struct LineView {
  int col = 1, row = 1;

  void Draw(const LineEditor& line, uint8_t attr) const;
  // The cursor on the line's cursor column, shown in the shape of its mode: underline (scan
  // lines 6-7) to overwrite, full block (0-7) to insert.
  void PlaceCursor(const LineEditor& line) const;
};

}  // namespace tw::toolkit
