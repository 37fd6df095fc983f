#pragma once
// A speaker that records what would have sounded into a WAV file: PCM, 16-bit, mono, a square
// wave of the tone's frequency while a tone is on and zero samples while it is off. Where each
// tone starts and stops is taken from the clock, so the file's timing is the program's timing
// (under the virtual clock, the exact milliseconds the program waited).
//
// Only the pieces are recorded: from a piece's first tone to its end (Speaker::EndPiece), its
// tones and the pauses between them. The time between pieces (the speaker idle: the program
// at a menu, reading, writing its files) is left out, so a recording of two tunes holds the
// two tunes back to back, each as long as it played, however long the program ran. The time
// the recorder itself spends writing is left out too: a stretch is written when a tone starts
// or stops, and the program's wait for the next stretch only begins after that write.
//
// The file is written as the program goes: each finished stretch of tone or silence is
// appended and the header's sizes are brought up to date, so the file is complete whenever a
// tone starts or stops. The destructor adds the stretch up to the clock's present time when a
// piece is still playing.
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/speaker.h"

namespace tw::platform {

class WavSpeaker : public Speaker {
 public:
  static constexpr int kDefaultRate = 22050;
  static constexpr int16_t kAmplitude = 8000;

  // Creates (or empties) the file at path; a failure raises RunError. The clock must outlive
  // the speaker.
  WavSpeaker(const std::string& path, Clock& clock, int sample_rate = kDefaultRate);
  ~WavSpeaker() override;
  WavSpeaker(const WavSpeaker&) = delete;
  WavSpeaker& operator=(const WavSpeaker&) = delete;

  // A frequency of 0 or less is silence.
  void Tone(int hz) override;
  void Silence() override;
  void EndPiece() override;
  // Writes the stretch up to the clock's present time (nothing while idle).
  void Flush();

  int sample_rate() const { return rate_; }
  const std::string& path() const { return file_.path(); }

 private:
  // The samples since start_ms_ up to a clock time, idle spells and writing included.
  uint64_t ClockSamples(uint64_t now_ms) const;
  // Appends samples of the current state up to now; the time the writing takes is not counted.
  void CatchUp();
  // Appends samples of the current state from the last change up to sample end.
  void WriteUpTo(uint64_t end);
  void WriteHeader();

  File file_;
  Clock& clock_;
  int rate_;
  uint64_t start_ms_;        // clock time of sample 0
  uint64_t skipped_ = 0;     // samples of clock time not recorded: idle spells, writing
  uint64_t written_ = 0;     // samples in the file
  uint64_t tone_start_ = 0;  // sample at which the current tone began (its phase 0)
  int hz_ = 0;
  bool idle_ = true;  // between pieces: nothing is being recorded
};

}  // namespace tw::platform
