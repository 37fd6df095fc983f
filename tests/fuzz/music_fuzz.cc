// The music notation from anywhere (a music file's line): the sounds stay within the notation's
// pitches and times, and the music editor's record of a piece, saved again, sounds the same.
#include <algorithm>
#include <string>

#include "fuzz_check.h"
#include "music/music_record.h"
#include "music/notation.h"

using namespace tw::music;

namespace {
void CheckSounds(const std::vector<MusicEvent>& events) {
  const int lowest = NoteFrequency(1, 0), highest = NoteFrequency(8, 11);
  FUZZ_CHECK(events.size() <= kMaxMusicText, "%zu sounds", events.size());
  for (const MusicEvent& e : events) {
    FUZZ_CHECK(e.hz == 0 || (e.hz >= lowest && e.hz <= highest), "a tone of %d Hz", e.hz);
    FUZZ_CHECK(e.sound_ms >= 0 && e.gap_ms >= 0, "%d ms, gap %d ms", e.sound_ms, e.gap_ms);
    // No sound outlasts 9 beats and a half beat for every other character, at tempo 1 (T001).
    FUZZ_CHECK(e.sound_ms + e.gap_ms <= 60000 * (10 + static_cast<int>(kMaxMusicText) / 2),
               "%d + %d ms", e.sound_ms, e.gap_ms);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<MusicEvent> events = ParseMusic(text);
  CheckSounds(events);
  FUZZ_CHECK(ParseMusic(text.substr(0, kMaxMusicText)) == events,
             "the text past 255 characters sounds");

  MusicRecord record = RecordFromMusic(text);
  for (const std::string& line : record.lines) FUZZ_CHECK(line.size() <= kMusicLineWidth);
  const std::string saved = AssembleMusic(record);
  FUZZ_CHECK(saved.size() <= kMaxMusicText);
  FUZZ_CHECK(saved.find(' ') == std::string::npos);
  CheckSounds(ParseMusic(saved));
  // A piece the record holds whole (no space, which ends a piece but is removed on saving, and
  // notes that fit the seven lines) sounds as it did.
  if (text.size() <= kDealtLineWidth * kMusicLines && text.find(' ') == std::string::npos &&
      text.find('\0') == std::string::npos) {
    FUZZ_CHECK(ParseMusic(saved) == events, "the saved record sounds otherwise");
  }
  return 0;
}
