#pragma once
// The music editor, run from the utilities menu: creates, plays, edits and deletes music files
// (".MUS"). It returns when the user leaves its menu.
#include <string>
#include <string_view>

namespace tw::music {

void MusicEditor();

// The file an answer names for Play, Edit and Delete: the answer with ".MUS" in place of its
// extension, drive and directory kept, mapped the way DOS names are ("C:\TUNES\SONG.TXT" is
// "/TUNES/SONG.MUS") and found in any case. (Create instead uses MusicFileName: the name
// proper in the current directory.)
std::string MusicPathAsTyped(std::string_view answer);

}  // namespace tw::music
