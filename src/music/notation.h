#pragma once
// The music notation: one line of text read left to right as commands, turned into the list
// of sounds it makes. Nothing here touches the speaker or the screen; the player plays the list.
//
//   A..G [+|-] [duration]   a note; "+" sharp, "-" flat (E+, B+, C-, F- stay as written)
//   P [duration]            a pause
//   O+  O-  O1..O8          octave up, down (not past 8 or 1), or set; starts at 4
//   Tnn  Tnnn               tempo in beats a minute: two digits at least 32, three at most 255
//   SN  SS                  normal (7/8 of each note sounds) or staccato (3/4); starts normal
//   ~ or any other char     ends the piece
//
// A duration is a run of "1".."9", "*" (half a beat more) and "@" (a quarter more); a digit
// replaces what came before it, so C12 and C*2 both last 2 beats, and no duration is 1 beat.
// Letters may be in either case.
#include <string_view>
#include <vector>

namespace tw::music {

// One sound of a piece: a tone of hz (0 for a pause) for sound_ms, then silence for gap_ms.
struct MusicEvent {
  int hz = 0;
  int sound_ms = 0;
  int gap_ms = 0;
  bool operator==(const MusicEvent&) const = default;
};

// The longest text the player takes; longer ones are cut.
inline constexpr size_t kMaxMusicText = 255;

// The sounds of a piece, in order. Every piece starts at octave 4, tempo 120, normal style.
std::vector<MusicEvent> ParseMusic(std::string_view text);

// The frequency of semitone 0..11 (C = 0) in octave 1..8, in whole hertz.
int NoteFrequency(int octave, int semitone);

}  // namespace tw::music
