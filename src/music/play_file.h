#pragma once
// Playing a music file from a program's screens.
#include <string_view>

namespace tw::music {

// Plays the music file a name stands for (MusicFileName) on the current Pc. A file that is not
// there is reported in the message box ("I cannot find the Music File SONG.MUS") and nothing
// plays.
void PlayMusicFile(std::string_view name);

}  // namespace tw::music
