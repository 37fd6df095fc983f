#pragma once
// The music editor's form: tempo, style, octave and the seven lines of notes, with F1 help
// for each field.
#include "music/music_record.h"
#include "toolkit/forms.h"

namespace tw::music {

// Draws the form's screen and edits the record until F10 (kFinished) or Escape (kAbandoned).
// Style and notes are upper-cased as they are typed.
toolkit::FormEnd EditMusicForm(MusicRecord& record);

}  // namespace tw::music
