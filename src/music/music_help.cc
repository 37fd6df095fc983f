#include "music/music_help.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/pick_list.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::music {

using namespace platform::colours;

namespace {

constexpr int kFg = kBlack, kBg = kCyan;

// CP437 drawing characters.
constexpr char kLine = '\xC4';         // ─
constexpr char kBar = '\xB3';          // │ (179)
constexpr char kTopRight = '\xBF';     // ┐
constexpr char kBottomRight = '\xD9';  // ┘
constexpr char kLowerHalf = '\xDC';    // ▄ (220): fills a cell from its middle down
constexpr char kUpperHalf = '\xDF';    // ▀ (223): fills a cell from its top to its middle
constexpr char kBlob = '\xFE';         // ■

void Put(int col, int row, std::string_view text) { toolkit::WriteAt(col, row, kFg, kBg, text); }
void Put(int col, int row, char ch) { Put(col, row, std::string_view(&ch, 1)); }

// Lines written one a row from (col, row) down; an empty line is left blank.
void PutLines(int col, int row, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) Put(col, row++, line);
}

void OpenWindow(int x1, int y1, int x2, int y2) {
  toolkit::HideCursor();
  toolkit::MakeWindow(x1, y1, x2, y2, kFg, kBg, 2);
}

void CloseOnAnyKey() {
  shell::WaitKey();
  toolkit::RemoveWindow();
}

// The treble staff with its ledger lines below. Notes step down one row at a time, lines and
// spaces taking turns, each letter a little to the right of the one above it; the rows of
// each octave (as the O command counts them, from C up to B) are bracketed on the right.
void DrawStaff() {
  struct Note {
    char letter;
    bool on_line;   // on a line of the staff or a ledger line
    bool on_staff;  // within the five lines
  };
  constexpr Note kNotes[] = {
      {'F', true, true}, {'E', false, true},  {'D', true, true},  {'C', false, true},
      {'B', true, true}, {'A', false, true},  {'G', true, true},  {'F', false, true},
      {'E', true, true}, {'D', false, false}, {'C', true, false}, {'B', false, false},
  };
  constexpr int kTopRow = 4, kStaffFrom = 8, kStaffTo = 50, kFirstNoteCol = 12, kStep = 3;
  for (int i = 0; i < static_cast<int>(std::size(kNotes)); ++i) {
    const Note& n = kNotes[i];
    int row = kTopRow + i;
    int col = kFirstNoteCol + kStep * i;
    if (n.on_line && n.on_staff) {
      Put(kStaffFrom, row, std::string(kStaffTo - kStaffFrom + 1, kLine));
    } else if (n.on_line) {
      Put(col - 2, row, std::string(5, kLine));
    }
    Put(col, row, n.letter);
  }
  // A second ledger line below the last note shows where lower notes would go.
  int last = static_cast<int>(std::size(kNotes)) - 1;
  Put(kFirstNoteCol + kStep * (last + 1) - 2, kTopRow + last + 1, std::string(5, kLine));

  const std::string_view kStandard = "standard";
  for (size_t i = 0; i < kStandard.size(); ++i) Put(4, kTopRow + static_cast<int>(i), kStandard[i]);
  Put(49, kTopRow + last, "extra lines if needed");

  // Brackets: F E D C of octave 5, B down to C of octave 4, B of octave 3 (open below).
  auto bracket = [](int from, int to, bool closed, std::string_view label, int label_row) {
    Put(71, from, kLine);
    Put(72, from, kTopRight);
    for (int r = from + 1; r <= to; ++r) Put(72, r, kBar);
    if (closed) {
      Put(71, to, kLine);
      Put(72, to, kBottomRight);
    }
    Put(74, label_row, label);
  };
  bracket(4, 7, true, "{O5}", 5);
  bracket(8, 14, true, "{O4}", 11);
  bracket(15, 16, false, "{O3}", 15);
}

// The five rest signs, three rows each from row 7, with what they mean and how they are
// written. The whole and half rests are a block against a line: the line runs through the
// middle of its cells, so a lower half block hangs from it and an upper half block stands on it.
void DrawRests() {
  constexpr int kSignCol = 6, kMeaningCol = 20, kNotationCol = 56;
  struct Rest {
    int row;  // the middle row of its three
    std::string_view meaning, notation;
  };
  constexpr Rest kRests[] = {
      {8, "means silence for four beats.", "{ P4 }"},
      {11, "means silence for two beats.", "{ P2 }"},
      {14, "means 1 beat", "{ P1 }"},
      {17, "means 1/2 beat", "{ *  }"},
      {20, "means 1/4 beat", "{ @  }"},
  };
  std::string line3(3, kLine);
  Put(kSignCol, 8, line3 + std::string(3, kLowerHalf) + line3);
  Put(kSignCol, 11, line3 + std::string(3, kUpperHalf) + line3);
  // The crotchet rest: a zigzag ending in a hook.
  Put(kSignCol + 4, 13, '\\');
  Put(kSignCol + 4, 14, '/');
  Put(kSignCol + 4, 15, 'C');
  // The quaver rest: one blob and flag on a slanting stem; the semiquaver rest has two.
  Put(kSignCol + 4, 16, std::string{kBlob, '/'});
  Put(kSignCol + 4, 17, '/');
  Put(kSignCol + 3, 18, '/');
  Put(kSignCol + 5, 19, std::string{kBlob, '/'});
  Put(kSignCol + 4, 20, std::string{kBlob, '/'});
  Put(kSignCol + 3, 21, '/');
  for (const Rest& r : kRests) {
    Put(kMeaningCol, r.row, r.meaning);
    Put(kNotationCol, r.row, r.notation);
  }
}

}  // namespace

void ShowTempoHelp() {
  OpenWindow(18, 8, 62, 14);
  PutLines(21, 9,
           {"Tempo takes a value between 40 and 240.", "The higher the value, the faster the",
            "music is played. The program default is", "120 but you may have to experiment to",
            "get the right tempo."});
  CloseOnAnyKey();
}

void ShowStyleHelp() {
  OpenWindow(22, 10, 58, 13);
  PutLines(25, 11, {"  Style is N for Normal or", "S for Stacatto. Default is N."});
  CloseOnAnyKey();
}

void ShowOctaveHelp() {
  OpenWindow(18, 10, 62, 13);
  PutLines(21, 11, {"Octave has a value between 1 and 8.", "The default is 4 which is Middle C."});
  CloseOnAnyKey();
}

void ShowTranslatingPage() {
  OpenWindow(4, 6, 76, 20);
  PutLines(
      6, 7,
      {"This program was designed to make it easy to convert sheet music",
       "to computer music files. It follows, as closely as possible, the",
       "sheet music notation used in \" EZ Play Today (R) \" musical scores",
       "written for organs, piano and guitar, which are available at", "music stores everywhere.",
       "", "To convert a musical score you first define the Tempo, Style and",
       "starting Octave.  Then enter the Notes, including any modifier, and",
       "the duration of that Note.  Pauses and their duration must also be", "entered.", "",
       "The other sections on this Help Menu will explain how to translate",
       "sheet music notation to computer music."});
  CloseOnAnyKey();
}

void ShowNotesPage() {
  OpenWindow(1, 1, 80, 25);
  Put(3, 2, "In standard sheet music notation, musical notes are A through G.");
  DrawStaff();
  PutLines(3, 18,
           {"Octave 4 {O4} is the default. The Octave is raised by one by using O+. and",
            "lowered by one by using O-. Once changed, it stays at its new level until",
            "changed again. (Note it is O+  NOT 0+)"});
  PutLines(3, 22,
           {"Musical notes can be normal, flat or sharp. In sheet music sharp is # and",
            "flat looks like a b. In this program sharp is +   flat is -.",
            " C sharp is C+       C flat is C-       C normal is C"});
  CloseOnAnyKey();
}

void ShowDurationPage() {
  OpenWindow(1, 4, 79, 25);
  PutLines(3, 5,
           {"In this program the default duration is 1 beat. In sheet music, this is a",
            "black note with a stalk.  A white note with a stalk is 2 beats and a white",
            "note without a stalk is 4 beats.",
            "",
            "A black note with a stalk and 1 'flag' is half a beat, and with 2 'flags'",
            "is a quarter beat.  Half and quarter beat notes are often joined together",
            "with a bar. A single bar means 1/2 beat notes.  A double bar means quarter",
            "beat notes.",
            "",
            "Any note followed by . is half as long again i.e. a black note with a",
            "stalk followed by a . is 1 1/2 beats.",
            "",
            "Integers 1 .. 9 represent beat duration.  C2 means play C for 2 beats.",
            "The letter by itself means 1 beat.",
            "",
            "* is half a beat and @ is a quarter beat.  C* is C for half a beat.",
            "C1* is C for 1 and a half beats.",
            "",
            "Duration signs are added after any flat or sharp and can be accumulated",
            "i.e.  C-2*@ means C flat for a duration of 2 and 3/4 beats."});
  CloseOnAnyKey();
}

void ShowPausesPage() {
  OpenWindow(2, 4, 78, 25);
  Put(4, 5, "In sheet music there are 5 pause signs.");
  DrawRests();
  PutLines(4, 23,
           {"P1 .. P9 are full beats.   * is 1/2 and @ is 1/4.  These can be added",
            "together.  P1*@ means a 1 3/4 beat pause.  P*@ means 3/4 of a beat."});
  CloseOnAnyKey();
}

void RunSheetMusicHelp() {
  static const std::vector<std::string> kItems = {"Translating Sheet Music",
                                                  "Musical Notes and Octaves", "Duration of Notes",
                                                  "Musical Pauses", "Quit"};
  static void (*const kPages[])() = {ShowTranslatingPage, ShowNotesPage, ShowDurationPage,
                                     ShowPausesPage};
  toolkit::HideCursor();
  // The corner under the menu is kept and blanked, so the menu stands on its own.
  toolkit::MakeWindow(46, 17, 78, 23, kBlack, kBlack, 0);
  toolkit::PickListSettings settings;
  settings.left = 46;
  settings.top = 17;
  toolkit::PickState state;
  for (;;) {
    toolkit::PickResult pick = toolkit::PickList(kItems, 25, settings, state);
    if (!pick.chosen || pick.index == static_cast<int>(kItems.size())) break;
    kPages[pick.index - 1]();
  }
  toolkit::RemoveWindow();
}

}  // namespace tw::music
