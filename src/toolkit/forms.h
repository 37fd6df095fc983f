#pragma once
// Input-field forms: numbered fields at screen positions, each bound to a caller's variable,
// linked to the fields above, below, left and right of it, and edited in place.
//
// A field's picture gives its width (one picture character a column) and what each column
// accepts, as the line editor takes it (toolkit/line_editor.h): "*" any character, "!" upper
// case, "#" numeric. String fields take any picture; byte fields normally take "#" and have a
// range. A field holds CP437 bytes: a character typed outside ASCII goes in as its byte.
//
// Keys while a form runs:
//   Enter, Tab, Down     to the field below          Up, Shift-Tab   to the field above
//   Left at column 1     to the field on the left    Right at the last column  to the right
//   Left, Right, Home, End, Backspace, Del, Ins      edit within the field (Ins: insert mode)
//   With arrows_change_field on, Left and Right go to the field on the left and on the right
//   from any column; inside a field the cursor then moves with Home, End and Backspace.
//   F10                  finishes (the current field is checked first)
//   Escape, right button abandons; the last key is then 27 for both
//   Alt-E                "Erase all entries!  Are you sure? (Y/N)"; Y or y empties every field
//   Alt-D                empties the current field
// Fields edit as the line editor's kField lines do: the first character typed in a field
// replaces its value; typing after an editing key edits.
// Every key (F1 and mouse movement included) goes to the key hook first, if there is one.
//
// Values: a string field's variable follows its text as it is typed (trailing spaces
// removed). A byte field's variable is set when its text is checked: on leaving the field and
// on F10. A wrong number beeps, shows the error line, waits for a key and keeps the user in
// the field. An empty byte field is accepted and counts as 0 when 0 lies in its range; when
// the range starts above 0 an empty field keeps the variable's value. Escape keeps what was
// typed in string fields and the byte values that are valid; callers that abandon simply
// ignore the variables.
//
// A form is a plain object (Form): each screen makes its own, binds its fields and runs it.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/colours.h"
#include "toolkit/line_editor.h"

namespace tw::toolkit {

using namespace platform::colours;

enum class Refresh {
  kNone,   // nothing changed
  kField,  // the current field's variable changed: show it again
  kAll,    // any variables changed: show every field again
};

enum class FormEnd { kFinished, kAbandoned };

// Called with every key before the form acts on it. The hook may change variables and ask
// for a refresh, set key to 0 to swallow it, or set field_id to move to another field.
using FormKeyHook = std::function<void(int& key, int& field_id, Refresh& refresh)>;

struct FormColors {
  int field_fg = kBlack, field_bg = kLightGray;   // fields not being edited
  int active_fg = kWhite, active_bg = kBlue;      // the field being edited
  int message_fg = kYellow, message_bg = kBlack;  // the text a field shows while active
  int error_fg = kYellow, error_bg = kRed;        // the error line and the erase question
};

class Form {
 public:
  // Drops every field and makes count empty ones, numbered 1 to count.
  void CreateFields(int count);
  void AddField(int id, int above, int below, int left, int right, int col, int row);
  // A field of a ring of fields 1 to count: above and to the left of each is the one before,
  // below and to the right the one after, and the last leads back to the first.
  void AddRingField(int id, int count, int col, int row);
  void AddMessage(int id, int col, int row, std::string_view text);
  void StringField(int id, std::string& variable, std::string_view picture);
  // A length-prefixed string (one length byte, then up to capacity characters), as records
  // and files store it.
  void StringField(int id, uint8_t* short_string, int capacity, std::string_view picture);
  void ByteField(int id, uint8_t& variable, std::string_view picture, int min, int max);
  void SetKeyHook(FormKeyHook hook) { hook_ = std::move(hook); }
  // Shows every field and edits from start_id (the first field when it names none).
  FormEnd Run(int start_id = 1);
  void Dispose();

  int last_key() const { return last_key_; }
  int current_field() const { return current_; }
  FormColors colors;
  int error_row = 25;  // where wrong numbers are reported
  // Left and Right move between fields as Up and Down do, never inside a field.
  bool arrows_change_field = false;

 private:
  enum class Kind { kNone, kString, kShortString, kByte };
  struct Field {
    bool placed = false;
    int above = 0, below = 0, left = 0, right = 0, col = 1, row = 1;
    Kind kind = Kind::kNone;
    std::string* str = nullptr;
    uint8_t* short_string = nullptr;
    int capacity = 0;
    uint8_t* byte = nullptr;
    int min = 0, max = 255;
    bool has_message = false;
    int message_col = 1, message_row = 1;
    std::string message;
    LineEditor line;     // what the field shows and edits, as wide as its picture
    bool dirty = false;  // typed in since the variable was last shown or checked
  };

  Field* Get(int id);
  bool Usable(int id);
  void Load(Field& f);
  void Draw(const Field& f, bool active);
  void StoreString(Field& f);
  // Checks a byte field's text; on success sets the variable, else sets *error.
  bool Check(Field& f, std::string* error);
  bool CheckWithMessage(Field& f);
  void ShowError(const std::string& text);
  void Enter(int id);
  void Leave();
  bool MoveTo(int id);
  // Edits the current field with a key; Left and Right past its ends go to the next field.
  void Edit(Field& f, int key);
  void Clear(Field& f);
  void ShowMessage(const Field& f);
  void HideMessage();
  void PlaceCursor();

  std::vector<Field> fields_;  // index 0 unused, so ids index directly
  FormKeyHook hook_;
  int current_ = 0;
  int last_key_ = 0;
  bool insert_ = false;                 // kept from field to field
  std::vector<uint8_t> under_message_;  // cells the active field's message covers
};

}  // namespace tw::toolkit
