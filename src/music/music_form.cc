/*
 * Lays out and runs the form that fills a MusicRecord. EditMusicForm draws the fixed text, places
 * numbered fields over the gaps in it, ties them to the record's strings and hands control to the
 * toolkit's Run until the form ends. Position, message, text and F1 help are matched by the same
 * field number.
 */
#include "music/music_form.h"

#include <string>

#include "music/music_help.h"
#include "platform/keys.h"
#include "shell/prompts.h"
#include "shell/screen_places.h"
#include "toolkit/screen.h"

namespace tw::music {

using namespace platform::colours;

namespace {

constexpr char kTitle[] = "* * *  MUSIC  EDITOR  * * *";

// Field numbers: 1 tempo, 2 style, 3 octave, 4 to 10 the music lines.
constexpr int kTempo = 1, kStyle = 2, kOctave = 3, kFirstLine = 4, kFieldCount = 10;

void DrawScreen() {
  shell::SetTextColors(kWhite, kBlack);
  shell::DrawPlainTitle(kWhite, kBlue, kTitle);
  // The blanks after the colon make room for the field: the text starts at column 2, its colon is
  // at 19, and the three tempo characters take columns 22 to 24. A label and its add() column must
  // change together.
  toolkit::WriteAt(2, 6, kWhite, kBlack, "Tempo (40 - 240) :     ");
  toolkit::WriteAt(30, 6, kWhite, kBlack, "Style (N or S) :  ");
  toolkit::WriteAt(55, 6, kWhite, kBlack, "Octave (1 - 8) :  ");
  toolkit::WriteAt(11, 8, kWhite, kBlack, "Music :");
  shell::DrawFormFooter(2);
}

}  // namespace

toolkit::FormEnd EditMusicForm(MusicRecord& record) {
  DrawScreen();
  toolkit::Form form;
  // "F1-HELP. " shares the bottom line's colours.
  form.colors.message_fg = kYellow;
  form.colors.message_bg = kRed;
  form.CreateFields(kFieldCount);
  auto add = [&form](int id, int col, int row) {
    form.AddRingField(id, kFieldCount, col, row);
    form.AddMessage(id, 2, shell::kFooterRow, "F1-HELP. ");
  };
  add(kTempo, 22, 6);
  add(kStyle, 47, 6);
  add(kOctave, 72, 6);
  // The lines become fields 4 to 10 on rows 8 to 20, two rows apart, so kFieldCount must stay at
  // kMusicLines + 3.
  for (int i = 0; i < kMusicLines; ++i) add(kFirstLine + i, 20, 8 + 2 * i);
  form.StringField(kTempo, record.tempo, "###");
  form.StringField(kStyle, record.style, "!");
  form.StringField(kOctave, record.octave, "#");
  const std::string line_picture(kMusicLineWidth, '!');
  for (int i = 0; i < kMusicLines; ++i)
    form.StringField(kFirstLine + i, record.lines[i], line_picture);

  // F1 is the editor's: it opens the active field's help and goes no further.
  form.SetKeyHook([](int& key, int& field_id, toolkit::Refresh&) {
    if (key != platform::keys::kF1) return;
    key = 0;
    switch (field_id) {
      case kTempo: ShowTempoHelp(); break;
      case kStyle: ShowStyleHelp(); break;
      case kOctave: ShowOctaveHelp(); break;
      // The music lines, fields 4 to 10, share this help menu.
      default: RunSheetMusicHelp(); break;
    }
  });
  toolkit::FormEnd end = form.Run(kTempo);
  form.Dispose();
  return end;
}

}  // namespace tw::music
