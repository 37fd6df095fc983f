/*
 * Swaps the font of a Linux virtual console through KDFONTOP on standard input. The first Load
 * reads the console's font into saved_ before installing its own, Reinstall sends font_ again, and
 * Restore, which the destructor also runs, writes saved_ back.
 */
#include "platform/console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

namespace tw::platform {
namespace {
// The kernel's font operations take 32 bytes a character whatever the height.
constexpr unsigned kStride = 32;

// The returned type is ignored: that the call succeeds at all is the test, since a terminal
// emulator's pty refuses KDGKBTYPE.
bool IsVirtualConsole() {
  char type = 0;
  return ::ioctl(STDIN_FILENO, KDGKBTYPE, &type) == 0;
}

// Spreads the packed glyphs to the kernel's stride: at height 16, character 2 moves from byte 32
// to byte 64, its remaining 16 bytes zero.
bool SetFont(const uint8_t* glyphs16, unsigned height, unsigned count) {
  std::vector<uint8_t> data(static_cast<size_t>(count) * kStride, 0);
  for (unsigned c = 0; c < count; ++c)
    std::memcpy(&data[c * kStride], glyphs16 + c * height, height);
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = 8;
  op.height = height;
  op.charcount = count;
  op.data = data.data();
  return ::ioctl(STDIN_FILENO, KDFONTOP, &op) == 0;
}
}  // namespace

bool ConsoleFont::Supported() { return IsVirtualConsole(); }

bool ConsoleFont::Load(const std::array<uint8_t, 4096>& font) {
  if (!IsVirtualConsole()) return false;
  // Saved once only; a second Load would otherwise keep the book's font as the console's own.
  if (saved_.empty()) {
    saved_.assign(512 * kStride, 0);
    console_font_op op{};
    op.op = KD_FONT_OP_GET;
    op.width = 32;
    op.height = 32;
    op.charcount = 512;
    op.data = saved_.data();
    if (::ioctl(STDIN_FILENO, KDFONTOP, &op) != 0) {
      // Left empty, so that the next Load tries the saving again.
      saved_.clear();
      return false;
    }
    saved_width_ = op.width;
    saved_height_ = op.height;
    saved_count_ = op.charcount;
  }
  font_ = font;
  loaded_ = SetFont(font_.data(), 16, 256);
  return loaded_;
}

void ConsoleFont::Reinstall() {
  if (loaded_) SetFont(font_.data(), 16, 256);
}

void ConsoleFont::Restore() {
  if (!loaded_ || saved_.empty()) return;
  console_font_op op{};
  op.op = KD_FONT_OP_SET;
  op.width = saved_width_;
  op.height = saved_height_;
  op.charcount = saved_count_;
  op.data = saved_.data();
  ::ioctl(STDIN_FILENO, KDFONTOP, &op);
  loaded_ = false;
}

}  // namespace tw::platform
