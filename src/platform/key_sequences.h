#pragma once
// Splits the bytes a terminal sends into characters and the keys its description names
// (the key capabilities: kcuu1 "ESC O A", kf5 "ESC [ 1 5 ~", ...). It does no I/O, so tests
// feed it directly; the terminal display reads the bytes and hands what comes out to the key
// decoder (key_decoder.h).
//
// The longest sequence of the table that the input begins with is its key. Input that could
// still grow into a longer sequence is held until more comes or kHoldMs pass after its latest
// byte; held input that names no key goes on as characters, an Escape first (the decoder
// then reads the sequences the table lacks, the mouse reports among them). Characters are
// UTF-8, held across reads while incomplete; a byte that is not UTF-8 goes on as its value.
// An old-style mouse report (ESC [ M and three bytes) goes on as characters, its three bytes
// raw.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace tw::platform {

struct KeySequence {
  std::string bytes;  // what the terminal sends
  int code = 0;       // the curses key code the decoder takes (KEY_UP, KEY_F(5), ...)
  std::string name;   // the capability's name; modified keys go by it ("kLFT5")
};

class KeySequenceReader {
 public:
  static constexpr int kHoldMs = 25;

  explicit KeySequenceReader(std::vector<KeySequence> table = {});

  // Takes bytes read at now_ms and appends what they complete to out.
  void Feed(std::string_view bytes, uint64_t now_ms, std::vector<RawInput>& out);
  // Lets held input go once its time has passed.
  void Tick(uint64_t now_ms, std::vector<RawInput>& out);
  bool Holding() const { return !pending_.empty(); }
  uint64_t HoldDeadline() const { return held_time_ + kHoldMs; }
  void Flush() { pending_.clear(); }

 private:
  // Turns pending bytes into input until what is left must wait; let_go takes it all.
  void Drain(bool let_go, std::vector<RawInput>& out);

  std::vector<KeySequence> table_;
  std::string pending_;
  uint64_t held_time_ = 0;
};

}  // namespace tw::platform
