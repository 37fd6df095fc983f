// The key decoder over any stream of what curses gives (characters, key codes with names,
// mouse reports) at any times: every key it gives is a kit key code, a key is read as it was
// peeked, and once the Escape delay has passed nothing is held.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz_check.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"

using namespace tw::platform;

namespace {
// 0 is the NUL a terminal sends for Ctrl-@ (Ctrl-Space), which Ctrl-P puts into a text.
bool IsKitKey(int key) {
  return (key >= 0 && key <= 127) || (key >= 128 && key < keys::kTypedBase) ||
         (key >= keys::kTypedBase && key <= keys::kTypedLast) || keys::IsUnicodeKey(key);
}

// Key names as curses gives them, plain and modified.
const char* const kNames[] = {
    "KEY_UP",    "KEY_DOWN",  "KEY_LEFT",  "KEY_RIGHT", "KEY_HOME",      "KEY_END",
    "KEY_NPAGE", "KEY_PPAGE", "KEY_IC",    "KEY_DC",    "KEY_BACKSPACE", "KEY_ENTER",
    "KEY_F(1)",  "KEY_F(10)", "KEY_F(12)", "KEY_F(13)", "KEY_F(25)",     "KEY_F(49)",
    "KEY_BTAB",  "kUP5",      "kDN5",      "kLFT5",     "kRIT5",         "kHOM5",
    "kEND5",     "kPRV5",     "kNXT5",     "kIC5",      "kDC5",          "kUP3",
    "kLFT3",     "kRIT2",     "kHOM3",     "KEY_MOUSE", "KEY_RESIZE",    "KEY_A1",
    "KEY_B2",    "KEY_C3",    "",          "kUP",       "kxIN"};

void Drain(KeyDecoder& decoder) {
  while (decoder.HasKey()) {
    const int peeked = decoder.PeekKey();
    const int key = decoder.TakeKey();
    FUZZ_CHECK(key == peeked, "peeked %d, took %d", peeked, key);
    FUZZ_CHECK(IsKitKey(key), "key code %d", key);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  KeyDecoder decoder;
  uint64_t now = 1000;
  while (in.remaining_bytes() > 0) {
    RawInput raw;
    const uint8_t what = in.ConsumeIntegral<uint8_t>();
    now += what & 0x80 ? in.ConsumeIntegralInRange<uint64_t>(0, 100) : 0;
    switch (what % 8) {
      case 0:
      case 1:
      case 2:
      case 3:
        // Characters, the bytes of escape sequences most of all.
        raw.kind = RawInput::Kind::kChar;
        raw.value = in.ConsumeIntegral<uint8_t>();
        break;
      case 4:
        raw.kind = RawInput::Kind::kChar;
        raw.value = in.ConsumeIntegralInRange<int>(0, 0x10FFFF);
        break;
      case 5:
        raw.kind = RawInput::Kind::kKey;
        raw.value = in.ConsumeIntegralInRange<int>(0401, 0777);
        raw.name = kNames[in.ConsumeIntegral<uint8_t>() % std::size(kNames)];
        break;
      case 6: {
        raw.kind = RawInput::Kind::kMouse;
        raw.mouse_col = in.ConsumeIntegralInRange<int>(-2, 300);
        raw.mouse_row = in.ConsumeIntegralInRange<int>(-2, 300);
        const uint8_t buttons = in.ConsumeIntegral<uint8_t>();
        raw.left_pressed = buttons & 1;
        raw.right_pressed = buttons & 2;
        raw.left_released = buttons & 4;
        raw.right_released = buttons & 8;
        break;
      }
      default:
        decoder.Tick(now);
        Drain(decoder);
        continue;
    }
    decoder.Feed(raw, now);
    if (decoder.Holding()) FUZZ_CHECK(decoder.HoldDeadline() >= now, "a deadline already past");
    if (what & 0x40) Drain(decoder);
  }
  now += KeyDecoder::kEscapeDelayMs + 1;
  decoder.Tick(now);
  FUZZ_CHECK(!decoder.Holding(), "input still held after the delay");
  Drain(decoder);
  return 0;
}
