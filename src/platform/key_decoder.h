#pragma once
// Turns what curses reads (characters, curses key codes with their names, mouse reports) and
// the time into the kit's key codes. It does no I/O, so tests feed it directly.
#include <cstdint>
#include <deque>
#include <string>

namespace tw::platform {

struct RawInput {
  enum class Kind { kChar, kKey, kMouse };
  Kind kind = Kind::kChar;
  int value = 0;         // a character, or a curses key code
  std::string name;      // keyname() of a curses key code; modified keys are matched by it
  int mouse_col = 0;     // 1-based, for kMouse
  int mouse_row = 0;
  bool left_pressed = false, right_pressed = false;
  bool left_released = false, right_released = false;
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
  // True while an Escape waits to be told apart from an Alt prefix.
  bool Holding() const { return escape_pending_; }
  uint64_t HoldDeadline() const { return escape_time_ + kEscapeDelayMs; }

  bool LeftDown() const { return left_down_; }
  bool RightDown() const { return right_down_; }

  // The mapping of one curses key code (with its keyname) to a kit key; -1 when unknown.
  static int CursesKey(int code, const std::string& name);

 private:
  void Emit(int key) { ready_.push_back(key); }
  void FeedMouse(const RawInput& in);

  std::deque<int> ready_;
  bool escape_pending_ = false;
  uint64_t escape_time_ = 0;
  int last_col_ = -1, last_row_ = -1;
  bool left_down_ = false, right_down_ = false;
};

}  // namespace tw::platform
