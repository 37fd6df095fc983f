#pragma once
// Turns what the terminal sends, as the sequence reader gives it (key_sequences.h: characters,
// and curses' key codes with their names for the keys the description names), and the time
// into the kit's key codes. It does no I/O, so tests feed it directly.
//
// The reader decodes the sequences the terminal's description names; the others arrive as an
// Escape and the bytes after it, and are decoded here whatever TERM says: CSI (ESC [, numeric
// parameters, a final byte 0x40-0x7E; xterm's modifier parameter "1;5", rxvt's "^" "$" "@"
// finals, vt220 and rxvt function keys "11~".."34~", the Linux console's "ESC [ [ A".."E"),
// SS3 (ESC O and one letter; keypad keys as the PC's keypad with Num Lock off) and the mouse
// reports (ESC [ M and three bytes, SGR's ESC [ <). A sequence that names no
// key of the kit is dropped whole. Shift with a cursor key is the key itself, as on the PC; a
// modified key the kit has no code for (Alt-Up, Ctrl-Ins) is dropped. Escape and a letter or
// digit is Alt with it; Escape and nothing within the delay is the Escape key; "ESC O" and
// nothing is Alt-O, "ESC [" and nothing (Alt-[, a key the PC lacks) is dropped.
#include <cstdint>
#include <deque>
#include <string>

namespace tw::platform {

struct RawInput {
  enum class Kind { kChar, kKey, kMouse };
  Kind kind = Kind::kChar;
  int value = 0;      // a character, or a curses key code
  std::string name;   // keyname() of a curses key code; modified keys are matched by it
  int mouse_col = 0;  // 1-based, for kMouse
  int mouse_row = 0;
  bool left_pressed = false, right_pressed = false;
  bool left_released = false, right_released = false;
  int wheel = 0;  // a notch of the wheel: -1 up, 1 down
};

class KeyDecoder {
 public:
  // An Escape with nothing after it for this long is the Escape key itself.
  static constexpr int kEscapeDelayMs = 40;

  void Feed(const RawInput& in, uint64_t now_ms);
  // Lets a held Escape go once its delay has passed.
  void Tick(uint64_t now_ms);
  bool HasKey() const { return !ready_.empty(); }
  int PeekKey() const { return ready_.front(); }
  int TakeKey();
  void Flush() { ready_.clear(); }
  // True while an Escape, or a sequence begun with one, waits for what follows it.
  bool Holding() const { return state_ != State::kNone; }
  // When the held input is taken as it is: the delay after its latest byte.
  uint64_t HoldDeadline() const { return held_time_ + kEscapeDelayMs; }

  bool LeftDown() const { return left_down_; }
  bool RightDown() const { return right_down_; }

  // The mapping of one curses key code (with its keyname) to a kit key; -1 when unknown.
  static int CursesKey(int code, const std::string& name);

 private:
  // What the input so far has begun: an Escape, a CSI or SS3 sequence (its parameters in
  // held_), the Linux console's "ESC [ [", or an old-style mouse report (its bytes in held_).
  enum class State { kNone, kEscape, kCsi, kSs3, kLinuxFunction, kMouseReport };

  void Emit(int key) {
    if (key >= 0) ready_.push_back(key);
  }
  void FeedMouse(const RawInput& in);
  // Takes one character while a sequence is held; false when it ends the sequence without
  // being part of it, and is then a key of its own.
  bool FeedHeld(int ch, uint64_t now_ms);
  void FeedCharacter(int ch, uint64_t now_ms);
  // Ends the held input as it stands (its delay passed, or other input came).
  void LetGo();
  void DecodeCsi(char final_byte);
  void DecodeSs3(char final_byte);
  void DecodeSgrMouse(char final_byte);
  void DecodeMouseReport();

  std::deque<int> ready_;
  State state_ = State::kNone;
  std::string held_;
  uint64_t held_time_ = 0;
  int last_col_ = -1, last_row_ = -1;
  bool left_down_ = false, right_down_ = false;
};

}  // namespace tw::platform
