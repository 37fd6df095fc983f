#pragma once
// A virtual clock with alarms: an action set for a moment runs when a wait carries the clock
// past it, as a key pressed or a signal sent while the program waits. The wait itself goes on
// to its end, as a real sleep does; the program sees the key or the signal flag when it next
// looks.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/clock.h"

namespace tw::testing {

class AlarmClock : public platform::VirtualClock {
 public:
  // Runs action once the clock reaches at_ms (a moment already past runs at the next wait).
  void At(uint64_t at_ms, std::function<void()> action) {
    alarms_.emplace(at_ms, std::move(action));
  }

  void Sleep(int ms) override {
    if (ms <= 0) return;
    const uint64_t end = Millis() + static_cast<uint64_t>(ms);
    while (!alarms_.empty() && alarms_.begin()->first <= end) {
      auto next = alarms_.begin();
      if (next->first > Millis()) VirtualClock::Sleep(static_cast<int>(next->first - Millis()));
      std::function<void()> action = std::move(next->second);
      alarms_.erase(next);
      action();
    }
    if (end > Millis()) VirtualClock::Sleep(static_cast<int>(end - Millis()));
  }

 private:
  std::multimap<uint64_t, std::function<void()>> alarms_;
};

}  // namespace tw::testing
