/*
 * Runs forms whose numbered fields edit the caller's own variables, each through its own line
 * editor. The caller creates the fields, gives them places, links and variables, then calls Run,
 * which loads and draws the usable ones and loops: place the cursor, read a key, offer it to the
 * hook, act on it. Moving away from a field first checks its text; if that fails, the field stays
 * current. Leave must come before Enter, since both rely on current_ and on the cells saved under
 * the active message. Bound variables must outlive the run.
 */
#include "toolkit/forms.h"

#include <algorithm>

#include "platform/keys.h"
#include "platform/pc.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::toolkit {
namespace {
namespace keys = platform::keys;

// 39 characters, so the box is 43 columns wide and kEraseCol comes to (80 - 43) / 2 + 1 = 19.
constexpr char kEraseQuestion[] = "Erase all entries!  Are you sure? (Y/N)";
constexpr char kInvalidNumber[] = "Invalid number - press any key ... and make correction!";
// The erase question's box: its text plus a frame and a space each side, centred on row 11.
constexpr int kEraseCol = (80 - (static_cast<int>(sizeof kEraseQuestion) - 1 + 4)) / 2 + 1;
constexpr int kEraseRow = 11;

std::string RangeMessage(int min, int max) {
  return "Error value must be in the range " + std::to_string(min) + " to " + std::to_string(max) +
         " - press any key & correct";
}
}  // namespace

void Form::CreateFields(int count) {
  // One more than count, because index 0 is a spare; a negative count gives no fields.
  fields_.assign(static_cast<size_t>(std::max(count, 0)) + 1, Field{});
  current_ = 0;
  last_key_ = 0;
}

// Returns null for an id outside 1 to count. The binding methods then do nothing, so CreateFields
// has to come first.
Form::Field* Form::Get(int id) {
  if (id < 1 || id >= static_cast<int>(fields_.size())) return nullptr;
  return &fields_[id];
}

// A field takes part in a run once it has a place and a variable.
bool Form::Usable(int id) {
  Field* f = Get(id);
  return f != nullptr && f->placed && f->kind != Kind::kNone && f->line.width() > 0;
}

void Form::AddField(int id, int above, int below, int left, int right, int col, int row) {
  if (Field* f = Get(id)) {
    f->placed = true;
    f->above = above;
    f->below = below;
    f->left = left;
    f->right = right;
    f->col = col;
    f->row = row;
  }
}

void Form::AddRingField(int id, int count, int col, int row) {
  // With count 3, field 1 gets 3 before it and 2 after it, and field 3 gets 2 and 1.
  int before = id == 1 ? count : id - 1;
  int after = id == count ? 1 : id + 1;
  AddField(id, before, after, before, after, col, row);
}

void Form::AddMessage(int id, int col, int row, std::string_view text) {
  if (Field* f = Get(id)) {
    f->has_message = true;
    f->message_col = col;
    f->message_row = row;
    f->message = std::string(text);
  }
}

void Form::StringField(int id, std::string& variable, std::string_view picture) {
  if (Field* f = Get(id)) {
    f->kind = Kind::kString;
    f->str = &variable;
    f->line = LineEditor(LineStyle::kField, picture);
  }
}

void Form::StringField(int id, uint8_t* short_string, int capacity, std::string_view picture) {
  if (Field* f = Get(id)) {
    f->kind = Kind::kShortString;
    f->short_string = short_string;
    // The length is stored in one byte, so 255 is the ceiling.
    f->capacity = std::clamp(capacity, 0, 255);
    f->line = LineEditor(LineStyle::kField, picture);
  }
}

void Form::ByteField(int id, uint8_t& variable, std::string_view picture, int min, int max) {
  if (Field* f = Get(id)) {
    f->kind = Kind::kByte;
    f->byte = &variable;
    f->line = LineEditor(LineStyle::kField, picture);
    f->min = min;
    f->max = max;
  }
}

void Form::Dispose() {
  fields_.clear();
  hook_ = nullptr;
  current_ = 0;
}

void Form::Load(Field& f) {
  std::string value;
  switch (f.kind) {
    case Kind::kString: value = *f.str; break;
    case Kind::kShortString:
      // A length byte larger than the capacity is cut to it, which keeps the read inside the
      // field.
      value.assign(reinterpret_cast<const char*>(f.short_string + 1),
                   std::min<int>(f.short_string[0], f.capacity));
      break;
    case Kind::kByte: value = std::to_string(*f.byte); break;
    case Kind::kNone: break;
  }
  f.line.SetText(value);
  f.dirty = false;
}

void Form::Draw(const Field& f, bool active) {
  LineView{f.col, f.row}.Draw(f.line, active ? MakeAttr(colors.active_fg, colors.active_bg)
                                             : MakeAttr(colors.field_fg, colors.field_bg));
}

void Form::StoreString(Field& f) {
  // Leading blanks are kept as part of the value; trailing ones are the editor's padding.
  std::string value = StripChar(f.line.text(), ' ', false, true);
  if (f.kind == Kind::kString) {
    *f.str = value;
  } else if (f.kind == Kind::kShortString) {
    size_t n = std::min(value.size(), static_cast<size_t>(f.capacity));
    f.short_string[0] = static_cast<uint8_t>(n);
    std::copy_n(value.begin(), n, f.short_string + 1);
  }
}

// String fields cannot fail; byte fields change their variable just when the text passes.
bool Form::Check(Field& f, std::string* error) {
  if (f.kind != Kind::kByte) {
    StoreString(f);
    return true;
  }
  std::string s = StripChar(f.line.text(), ' ', true, true);
  if (s.empty()) {
    // With a range of 5 to 20, an empty field leaves the variable alone and Load brings its old
    // value back into the text.
    if (f.min <= 0) *f.byte = 0;
    Load(f);
    return true;
  }
  // A lone "-" has no digits and is refused. So is "1.5", although a "#" picture lets the point be
  // typed.
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size() || !std::all_of(s.begin() + static_cast<long>(i), s.end(),
                                    [](char c) { return c >= '0' && c <= '9'; })) {
    *error = kInvalidNumber;
    return false;
  }
  // More digits than any byte has are out of range whatever they say.
  long value = s.size() - i > 6 ? 1000000 : std::stol(s.substr(i));
  if (i == 1) value = -value;
  if (value < f.min || value > f.max) {
    *error = RangeMessage(f.min, f.max);
    return false;
  }
  *f.byte = static_cast<uint8_t>(value);
  // Puts the text into plain form, "007" becoming "7", and clears dirty.
  Load(f);
  return true;
}

bool Form::CheckWithMessage(Field& f) {
  // An untouched field is not checked, so a variable that was out of range from the start does not
  // trap the user.
  if (!f.dirty) return true;
  std::string error;
  if (Check(f, &error)) return true;
  ShowError(error);
  // Back in the field, as if just entered: the next character typed replaces the wrong value.
  f.line.Restart();
  return false;
}

void Form::ShowError(const std::string& text) {
  VideoMemory& vm = Target();
  std::vector<uint8_t> saved;
  // Saves character and attribute in pairs: column c lies at 2 * (c - 1) and the byte after it.
  for (int c = 1; c <= platform::kColumns; ++c) {
    saved.push_back(vm.Char(c, error_row));
    saved.push_back(vm.Attr(c, error_row));
  }
  ClearBox(1, error_row, platform::kColumns, error_row, colors.error_fg, colors.error_bg);
  WriteBetween(1, platform::kColumns, error_row, colors.error_fg, colors.error_bg, text);
  platform::ThePc().Sound(750, 150);
  // Mouse movement is skipped, or the message could vanish before it is read.
  while (keys::IsMouseMove(GetKey())) {
  }
  for (int c = 1; c <= platform::kColumns; ++c)
    vm.Put(c, error_row, saved[2 * (c - 1)], saved[2 * (c - 1) + 1]);
}

void Form::ShowMessage(const Field& f) {
  under_message_.clear();
  if (!f.has_message) return;
  VideoMemory& vm = Target();
  for (size_t i = 0; i < f.message.size(); ++i) {
    int c = f.message_col + static_cast<int>(i);
    // Cells off the screen are saved as zeros, so pair i still belongs to column message_col + i.
    under_message_.push_back(VideoMemory::Inside(c, f.message_row) ? vm.Char(c, f.message_row) : 0);
    under_message_.push_back(VideoMemory::Inside(c, f.message_row) ? vm.Attr(c, f.message_row) : 0);
  }
  WriteAt(f.message_col, f.message_row, colors.message_fg, colors.message_bg, f.message);
}

// Finds the message through current_, so it has to run before current_ changes.
void Form::HideMessage() {
  Field* f = Get(current_);
  if (f == nullptr || !f->has_message || under_message_.empty()) return;
  VideoMemory& vm = Target();
  for (size_t i = 0; i * 2 < under_message_.size(); ++i)
    vm.Put(f->message_col + static_cast<int>(i), f->message_row, under_message_[2 * i],
           under_message_[2 * i + 1]);
  under_message_.clear();
}

// The id must be a usable one; it is not tested here.
void Form::Enter(int id) {
  current_ = id;
  fields_[id].line.Restart();
  fields_[id].line.set_insert(insert_);
  Draw(fields_[id], true);
  ShowMessage(fields_[id]);
}

void Form::Leave() {
  HideMessage();
  Draw(fields_[current_], false);
}

// Checks the current field and moves to another; a link of 0 (or to a field that does not
// take part) keeps the user in the field, which starts afresh.
bool Form::MoveTo(int id) {
  if (!CheckWithMessage(fields_[current_])) return false;
  Leave();
  Enter(Usable(id) ? id : current_);
  return true;
}

void Form::Edit(Field& f, int key) {
  switch (f.line.Key(key)) {
    case LineEdit::kChanged:
      f.dirty = true;
      // Strings are stored at each change. A number waits for its check, since "2" may be just the
      // start of "25".
      if (f.kind != Kind::kByte) StoreString(f);
      Draw(f, true);
      break;
    case LineEdit::kDropped: Draw(f, true); break;
    case LineEdit::kPastStart:
      // With no link the cursor stays put; MoveTo would check the field and start it afresh.
      if (f.left != 0) MoveTo(f.left);
      break;
    case LineEdit::kPastEnd:
      if (f.right != 0) MoveTo(f.right);
      break;
    case LineEdit::kMoved:
    case LineEdit::kIgnored: break;
  }
  // Carries a press of Ins over to the next field, where Enter hands it on.
  insert_ = f.line.insert();
}

void Form::Clear(Field& f) {
  f.line.Clear();
  // Marks the field for a later check, which settles a byte whose range starts above 0.
  f.dirty = true;
  if (f.kind == Kind::kByte) {
    if (f.min <= 0) *f.byte = 0;
  } else {
    StoreString(f);
  }
}

void Form::PlaceCursor() {
  const Field& f = fields_[current_];
  LineView{f.col, f.row}.PlaceCursor(f.line);
}

FormEnd Form::Run(int start_id) {
  platform::CursorState saved_cursor = CurrentCursor();
  int first = 0;
  for (int id = 1; id < static_cast<int>(fields_.size()); ++id) {
    if (!Usable(id)) continue;
    if (first == 0) first = id;
    Load(fields_[id]);
    Draw(fields_[id], false);
  }
  if (first == 0) {
    last_key_ = 0;
    return FormEnd::kFinished;
  }
  // Each run starts in overtype mode.
  insert_ = false;
  under_message_.clear();
  Enter(Usable(start_id) ? start_id : first);

  // Both ways out pass through here. The checks come before Leave, so that Leave draws the current
  // field's settled text.
  auto finish = [&](FormEnd how) {
    // Fields left blank by Alt-E without being visited take their empty value now; any other
    // field with a wrong number keeps its variable as it was.
    for (int id = 1; id < static_cast<int>(fields_.size()); ++id) {
      std::string ignored;
      if (Usable(id) && fields_[id].dirty) Check(fields_[id], &ignored);
    }
    Leave();
    RestoreCursor(saved_cursor);
    return how;
  };

  for (;;) {
    PlaceCursor();
    int key = GetKey();
    if (hook_) {
      int id = current_;
      Refresh refresh = Refresh::kNone;
      // The hook must leave the set of fields as it is, because current_ is used as an index right
      // after it.
      hook_(key, id, refresh);
      if (refresh == Refresh::kAll) {
        for (int i = 1; i < static_cast<int>(fields_.size()); ++i) {
          if (!Usable(i)) continue;
          // Replaces typed text that has not been checked yet with the variable's value.
          Load(fields_[i]);
          Draw(fields_[i], i == current_);
        }
      } else if (refresh == Refresh::kField) {
        Load(fields_[current_]);
        Draw(fields_[current_], true);
      }
      if (refresh != Refresh::kNone) fields_[current_].line.Restart();
      // MoveTo checks the current field first, so a wrong number holds the user there even when
      // the hook asks to move.
      if (id != current_ && Usable(id)) MoveTo(id);
      // Tested after the refresh and the move, so a swallowed key can still cause both; last_key_
      // keeps its earlier value.
      if (key == 0) continue;
    }
    last_key_ = key;
    // Fetched after the hook, which may have moved to another field; the key then acts on that
    // one.
    Field& f = fields_[current_];
    switch (key) {
      case keys::kEnter:
      case keys::kTab:
      case keys::kDown: MoveTo(f.below); break;
      case keys::kUp:
      case keys::kShiftTab: MoveTo(f.above); break;
      case keys::kLeft:
      case keys::kRight:
        if (arrows_change_field)
          MoveTo(key == keys::kLeft ? f.left : f.right);
        else
          Edit(f, key);
        break;
      case keys::kF10:
        // A wrong number keeps the form running.
        if (CheckWithMessage(f)) return finish(FormEnd::kFinished);
        break;
      case keys::kEscape:
      case keys::kMouseRightButton: last_key_ = keys::kEscape; return finish(FormEnd::kAbandoned);
      case keys::kAltE: {
        if (AskYesNo(kEraseCol, kEraseRow, colors.error_fg, colors.error_bg, kEraseQuestion)) {
          for (int id = 1; id < static_cast<int>(fields_.size()); ++id) {
            if (!Usable(id)) continue;
            Clear(fields_[id]);
            Draw(fields_[id], id == current_);
          }
          // Puts the cursor back at the start of the emptied field.
          f.line.Restart();
        }
        break;
      }
      case keys::kAltD:
        Clear(f);
        Draw(f, true);
        f.line.Restart();
        break;
      default: Edit(f, key); break;
    }
  }
}

}  // namespace tw::toolkit
