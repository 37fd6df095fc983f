#pragma once
// A book's screen font (256 characters of 16 bytes) on the Linux console. A terminal emulator
// cannot change its font, so there the book shows the standard characters.
#include <array>
#include <cstdint>
#include <vector>

namespace tw::platform {

class ConsoleFont {
 public:
  // True when the terminal is a Linux virtual console that takes a loaded font.
  static bool Supported();
  // Loads the font, keeping the console's own font to put back; false when it cannot.
  bool Load(const std::array<uint8_t, 4096>& font);
  // Loads the last font again (after a program run meanwhile may have reset the console).
  void Reinstall();
  // Puts the console's own font back; safe to call when nothing was loaded.
  void Restore();
  ~ConsoleFont() { Restore(); }
  bool loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
  std::array<uint8_t, 4096> font_{};
  std::vector<uint8_t> saved_;
  unsigned saved_width_ = 0, saved_height_ = 0, saved_count_ = 0;
};

}  // namespace tw::platform
