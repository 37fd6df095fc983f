#pragma once
// The music editor's help: one window for each of the tempo, style and octave fields, and for
// the music lines a menu of four pages on turning sheet music into notation. Every window is
// black on cyan and closes on any key.
namespace tw::music {

void ShowTempoHelp();
void ShowStyleHelp();
void ShowOctaveHelp();

// The menu of help pages over the lower right corner of the form; returns on Quit or Escape.
void RunSheetMusicHelp();

void ShowTranslatingPage();
void ShowNotesPage();
void ShowDurationPage();
void ShowPausesPage();

}  // namespace tw::music
