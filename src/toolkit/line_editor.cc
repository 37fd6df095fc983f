#include "toolkit/line_editor.h"

#include "platform/keys.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"

namespace tw::toolkit {
namespace {
namespace keys = platform::keys;

bool Numeric(int ch) {
  return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == 'E' || ch == 'e';
}

// The capital of a CP437 letter. Of the small Latin letters with marks only these eight have
// a capital in CP437; the rest (a grave, a acute, e circumflex, ...) stay as they are. The
// Greek letters stay too: CP437 holds them as mathematical signs (pi, sigma), not as words.
int UpperCp437(int ch) {
  static constexpr uint8_t kPairs[][2] = {
      {0x87, 0x80}, {0x81, 0x9A},
      {0x82, 0x90}, {0x84, 0x8E},  // c cedilla, u umlaut, e acute, a umlaut
      {0x86, 0x8F}, {0x91, 0x92},
      {0x94, 0x99}, {0xA4, 0xA5},  // a ring, ae, o umlaut, n tilde
  };
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 'A';
  for (const auto& pair : kPairs) {
    if (ch == pair[0]) return pair[1];
  }
  return ch;
}

// Applies a picture character to a typed CP437 byte; -1 when the column refuses it.
int Accept(char picture, int ch) {
  switch (picture) {
    case '!': return UpperCp437(ch);
    case '#': return Numeric(ch) ? ch : -1;
    default: return ch;
  }
}
}  // namespace

LineEditor::LineEditor(LineStyle style, int width)
    : LineEditor(style, std::string(static_cast<size_t>(std::max(width, 0)), '*')) {}

LineEditor::LineEditor(LineStyle style, std::string_view picture)
    : style_(style), picture_(picture), text_(picture.size(), ' ') {
  Restart();
}

void LineEditor::SetText(std::string_view value) {
  text_ = PadRight(value, width());
  length_ = std::min(value.size(), width());
}

void LineEditor::Clear() { SetText({}); }

void LineEditor::Restart() {
  pos_ = 0;
  fresh_ = style_ == LineStyle::kField;
}

LineEdit LineEditor::Key(int key) {
  const size_t w = width();
  if (w == 0) return LineEdit::kIgnored;
  const bool field = style_ == LineStyle::kField;
  switch (key) {
    case keys::kBackspace:
    case 127:
      fresh_ = false;
      if (pos_ == 0) {
        if (field) return LineEdit::kMoved;
      } else {
        --pos_;
      }
      Delete();
      return LineEdit::kChanged;
    case keys::kDel:
      fresh_ = false;
      pos_ = cursor();
      Delete();
      return LineEdit::kChanged;
    case keys::kLeft:
      fresh_ = false;
      if (cursor() == 0) {
        pos_ = 0;
        return field ? LineEdit::kPastStart : LineEdit::kMoved;
      }
      pos_ = cursor() - 1;
      return LineEdit::kMoved;
    case keys::kRight:
      fresh_ = false;
      if (pos_ + 1 >= w) return field ? LineEdit::kPastEnd : LineEdit::kMoved;
      ++pos_;
      return LineEdit::kMoved;
    case keys::kHome:
      fresh_ = false;
      pos_ = 0;
      return LineEdit::kMoved;
    case keys::kEnd: {
      fresh_ = false;
      size_t last = text_.find_last_not_of(' ');
      pos_ = last == std::string::npos ? 0 : last + 1;
      if (field) pos_ = std::min(pos_, w - 1);
      return LineEdit::kMoved;
    }
    case keys::kIns: insert_ = !insert_; return LineEdit::kMoved;
    default:
      // Printable ASCII, and characters typed outside ASCII as their CP437 byte; the extended
      // keys and the mouse that share 128-255 type nothing.
      if (int byte = keys::TypedByte(key); byte >= 0) return Type(byte);
      return LineEdit::kIgnored;
  }
}

LineEdit LineEditor::Type(int byte) {
  const size_t w = width();
  if (pos_ == w) return LineEdit::kDropped;  // a full prompt line
  int ch = Accept(picture_[fresh_ ? 0 : pos_], byte);
  if (ch < 0) return LineEdit::kDropped;
  if (fresh_) {
    Clear();
    pos_ = 0;
    fresh_ = false;
  }
  if (insert_) {
    text_.insert(pos_, 1, static_cast<char>(ch));
    text_.resize(w);  // the last character drops off
    length_ = pos_ < length_ ? std::min(length_ + 1, w) : pos_ + 1;
  } else {
    text_[pos_] = static_cast<char>(ch);
    length_ = std::max(length_, pos_ + 1);
  }
  ++pos_;
  if (style_ == LineStyle::kField) pos_ = std::min(pos_, w - 1);
  return LineEdit::kChanged;
}

void LineEditor::Delete() {
  const size_t w = width();
  if (style_ == LineStyle::kPrompt && text_[pos_] == ' ') {
    // A blank stays where it is, as the DOS line input did. The line is shorter when the blank
    // was its last column, or when it filled the field and loses its last column below.
    if (pos_ + 1 == length_ || length_ == w) --length_;
  } else {
    text_.erase(pos_, 1);
    text_.push_back(' ');
    if (pos_ < length_) --length_;
  }
  text_[w - 1] = ' ';
}

void LineView::Draw(const LineEditor& line, uint8_t attr) const {
  FastWrite(col, row, attr, line.text());
}

void LineView::PlaceCursor(const LineEditor& line) const {
  GotoXY(col + static_cast<int>(line.cursor()), row);
  SetCursorLines(line.insert() ? 0 : 6, 7);
}

}  // namespace tw::toolkit
