#pragma once
// The music editor's record: a piece as its form shows it (tempo, style, octave and seven
// lines of notes), and the two ways between it and the one line of a music file.
//
// Saving assembles "T" tempo "S" style "O" octave and the seven lines, removes every space and
// cuts the result at 255 characters, so a file reads T120SNO4CDE... Opening a file reads its
// header and deals the notes into the lines, 30 characters a line, leaving each line 10 of its
// 40 places for insertions; notes past 7 x 30 = 210 characters do not fit and are dropped.
#include <array>
#include <string>
#include <string_view>

namespace tw::music {

inline constexpr int kMusicLines = 7;
inline constexpr size_t kMusicLineWidth = 40;  // what a line of the form holds
inline constexpr size_t kDealtLineWidth = 30;  // what opening a file puts in a line

struct MusicRecord {
  std::string file_name;  // the music file being worked on
  std::string tempo = "120";
  std::string style = "N";
  std::string octave = "4";
  std::array<std::string, kMusicLines> lines;
};

// The music text of a record: header and lines, spaces removed, cut at 255 characters.
std::string AssembleMusic(const MusicRecord& record);

// True when the lines hold anything but spaces. A record without notes is not saved.
bool HasNotes(const MusicRecord& record);

// A record from the first line of a music file (file_name left empty).
//
// The header is read the way the player reads it, so every piece comes back sounding as it
// was saved: "T" with two or three digits is the tempo (T99 as well as T120), then "S" with N
// or S the style, then "O" with 1 to 8 the octave, each in either case. A part that is missing
// or malformed keeps its default (120, N, 4, the player's own starting values) and its
// characters stay with the notes, where the player meets them as before. The notes are upper
// cased and dealt into the lines.
MusicRecord RecordFromMusic(std::string_view music);

}  // namespace tw::music
