#pragma once
// The BIOS tick counter and millisecond waits. The system clock runs in real time; tests use
// the virtual clock, which jumps ahead when the program waits.
#include <cstdint>

namespace tw::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint64_t Millis() = 0;
  virtual void Sleep(int ms) = 0;
  // About 18.2 ticks a second, as the BIOS counter at 0040:006C.
  uint32_t Ticks() { return static_cast<uint32_t>(Millis() * 182 / 10000); }
};

class SystemClock : public Clock {
 public:
  SystemClock();
  uint64_t Millis() override;
  void Sleep(int ms) override;

 private:
  uint64_t start_ns_;
};

class VirtualClock : public Clock {
 public:
  uint64_t Millis() override { return now_ms_; }
  void Sleep(int ms) override {
    if (ms > 0) now_ms_ += static_cast<uint64_t>(ms);
  }
  void Advance(int ms) { Sleep(ms); }

 private:
  uint64_t now_ms_ = 1000;
};

}  // namespace tw::platform
