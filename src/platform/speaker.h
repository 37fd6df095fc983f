#pragma once
// The PC speaker: a tone of a whole frequency until stopped. Timing is the caller's (Pc::Delay).
namespace tw::platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(int hz) = 0;
  virtual void Silence() = 0;
};

}  // namespace tw::platform
