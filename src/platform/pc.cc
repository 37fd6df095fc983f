#include "platform/pc.h"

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
}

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
  return k;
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

void Pc::FlushKeyboard() {
  console_.FlushInput();
}

void Pc::Delay(int ms) {
  Present();
  CheckSignals();
  clock_.Sleep(ms);
  CheckSignals();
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
    Delay(ms);
    s->Silence();
  } else {
    console_.Beep();
    Delay(ms);
  }
}

}  // namespace tw::platform
