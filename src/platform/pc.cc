#include "platform/pc.h"

#include <algorithm>
#include <cassert>

#include "platform/keys.h"
#include "platform/signals.h"

namespace tw::platform {
namespace {
Pc* g_current = nullptr;
}

Pc& ThePc() {
  assert(g_current != nullptr);
  return *g_current;
}
bool HavePc() { return g_current != nullptr; }

PcScope::PcScope(Pc& pc) : previous_(g_current) { g_current = &pc; }
PcScope::~PcScope() { g_current = previous_; }

namespace {
constexpr int kCtrlC = 3;
constexpr int kCtrlZ = 26;
}  // namespace

int Pc::ReadKey() {
  Present();
  for (;;) {
    int k = TakeKey();
    if (k != keys::kNone) return k;
    console_.WaitInput(-1);
  }
}

int Pc::TakeKey() {
  CheckSignals();
  int k = console_.PollKey(true);
  if (k == kCtrlC && ctrl_c_breaks_) throw BreakPressed();
  if (k == kCtrlZ && ctrl_z_stops_) {
    console_.StopForShell();
    return keys::kNone;  // the key did its work; the reader of keys waits on
  }
  return k;
}

void Pc::CheckBreakKey() {
  CheckSignals();
  if (ctrl_c_breaks_ && console_.PollKey(false) == kCtrlC) {
    console_.PollKey(true);
    throw BreakPressed();
  }
}

bool Pc::KeyWaiting() {
  CheckSignals();
  return console_.PollKey(false) != keys::kNone;
}

bool Pc::WaitInput(int ms) {
  Present();
  CheckSignals();
  if (console_.PollKey(false) != keys::kNone) return true;
  bool got = console_.WaitInput(ms);
  CheckSignals();
  return got;
}

void Pc::FlushKeyboard() { console_.FlushInput(); }

void Pc::Delay(int ms) { DelayUntil(clock_.Millis() + static_cast<uint64_t>(ms > 0 ? ms : 0)); }

void Pc::DelayUntil(uint64_t end) {
  Present();
  for (;;) {
    CheckBreakKey();
    const uint64_t now = clock_.Millis();
    if (now >= end) return;
    const int slice = static_cast<int>(std::min<uint64_t>(end - now, kDelaySliceMs));
    // With nothing typed the console's wait wakes up early when a key comes; with a key
    // already waiting (one that is not the break key) it would not wait at all, so the clock
    // takes the slice.
    if (console_.PollKey(false) == keys::kNone) {
      console_.WaitInput(slice);
    } else {
      clock_.Sleep(slice);
    }
  }
}

Speaker* Pc::speaker() {
  if (speaker_ == nullptr && speaker_factory_) {
    owned_speaker_ = speaker_factory_();
    speaker_ = owned_speaker_.get();
    speaker_factory_ = nullptr;
  }
  return speaker_;
}

Printer* Pc::printer() {
  if (printer_ == nullptr && printer_factory_) {
    owned_printer_ = printer_factory_();
    printer_ = owned_printer_.get();
    printer_factory_ = nullptr;
  }
  return printer_;
}

void Pc::Sound(int hz, int ms) {
  if (Speaker* s = speaker()) {
    s->Tone(hz);
    try {
      Delay(ms);
    } catch (...) {
      // The break key in the wait: the tone must not sound on while the program ends.
      s->Silence();
      s->EndPiece();
      throw;
    }
    s->Silence();
    s->EndPiece();
  } else {
    console_.Beep();
    Delay(ms);
  }
}

}  // namespace tw::platform
