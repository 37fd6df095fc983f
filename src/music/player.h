#pragma once
// Plays music on the speaker. A piece blocks its caller until it has played to its end; the
// keyboard is not read, and nothing is reported (a character that is no command just ends
// the piece). Only the break key (and the signals that stand for it) ends a piece early: the
// wait that sees it raises platform::BreakPressed, the speaker falls silent and the break goes
// on to the caller.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "music/notation.h"
#include "platform/clock.h"
#include "platform/speaker.h"

namespace tw::music {

// Plays each event: its tone for sound_ms, then silence for gap_ms (a pause just waits), and
// tells the speaker the piece is over (Speaker::EndPiece). wait(ms) takes the time; with no
// speaker the waits alone are made. An exception out of wait silences the speaker, ends the
// piece and goes on.
void PlayEvents(const std::vector<MusicEvent>& events, platform::Speaker* speaker,
                const std::function<void(int ms)>& wait);

// Plays a music text on the current Pc's speaker (silently when it has none), waiting
// with its Delay, which the break key and the signals end at once.
void PlayMusic(std::string_view text);
// Plays a music text on the given speaker, waiting on the given clock.
void PlayMusic(std::string_view text, platform::Speaker& speaker, platform::Clock& clock);

// Music files (".MUS"): a DOS text file whose first line, up to 255 characters, is the music.
//
// The file a name stands for: the name proper without drive, directory and extension, plus
// ".MUS" ("C:\TUNES\SONG.TXT" is "SONG.MUS"); it is looked for in the current directory.
std::string MusicFileName(std::string_view name);
// The first line of a music file (it ends at CR, LF or the end of the file), cut to 255
// characters; a UTF-8 byte-order mark before it is skipped. A file that cannot be read raises
// platform::RunError.
std::string ReadMusicLine(const std::string& path);

}  // namespace tw::music
