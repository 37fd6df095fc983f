#pragma once
// The PC speaker: a tone of a whole frequency until stopped. Timing is the caller's (Pc::Delay).
namespace tw::platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Tone(int hz) = 0;
  virtual void Silence() = 0;
  // The piece (a tune, a beep) is over, the speaker silent: it stays idle until the next tone.
  // A speaker that keeps time (the recorder) counts nothing of the idle spell.
  virtual void EndPiece() {}
};

}  // namespace tw::platform
