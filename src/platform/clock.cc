/*
 * Measures real time on the monotonic clock, so changes to the system date do not disturb it.
 */
#include "platform/clock.h"

#include <time.h>

namespace tw::platform {
namespace {
uint64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}
}  // namespace

SystemClock::SystemClock() : start_ns_(MonotonicNs()) {}

uint64_t SystemClock::Millis() { return (MonotonicNs() - start_ns_) / 1000000ull + 1000; }

void SystemClock::Sleep(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts nanosleep short and leaves the remaining time in ts, so the loop sleeps the
  // rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace tw::platform
