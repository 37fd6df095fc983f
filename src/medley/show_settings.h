#pragma once
// medley's command line: up to four file names told apart by their extension (a PCX picture,
// an MDV voice file, an EXE, COM or BAT speaker program, a MUS music file), "/F" for fades and
// "/Dn" for a hold of n seconds.
#include <string>
#include <string_view>
#include <vector>

namespace tw::medley {

inline constexpr size_t kPictureNameMax = 255;
inline constexpr size_t kVoiceNameMax = 30;
inline constexpr size_t kSpeakerNameMax = 50;
inline constexpr size_t kMusicNameMax = 50;

struct ShowSettings {
  std::string picture, voice, speaker, music;  // as typed, cut to their capacities
  bool has_picture = false, has_voice = false, has_speaker = false, has_music = false;
  bool fade = false;
  int hold_ms = 0;  // 0 (or below): the hold waits for a key
};

// Every argument is tried against every rule: "/F", "/D" with a number of seconds, and the
// extension. A later name of a kind replaces an earlier one; anything else is ignored.
ShowSettings ParseShowArguments(const std::vector<std::string>& args);

// The seconds after "/D" as milliseconds: "2.5" 2500, ".5" 500, "-.5" -500, "5." 5000; text
// that is no number gives 0. Far too large values are held at the largest int.
int HoldMillis(std::string_view seconds);

// The characters after the name's last dot (in its last path part), at most three,
// upper-cased; empty without a dot.
std::string ArgumentExtension(std::string_view arg);

// The keys that end a hold without a time: Enter, Escape, Space, C to Z, a to z and either
// mouse button. A and B do not.
bool EndsHold(int key);

}  // namespace tw::medley
