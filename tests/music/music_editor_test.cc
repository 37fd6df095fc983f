/*
 * Tests the music editor from the outside: a key script is typed into a headless machine,
 * MusicEditor() runs until it returns, and the screens, tones and files it left are compared. The
 * script has to be complete before the call, up to the Escape that leaves the menu, and a key left
 * over counts as a failure. Screens kept at kSnap marks are numbered in the order of the marks.
 * The last test instead sends Ctrl-C at a set time of the virtual clock and expects the whole
 * program to end.
 */
#include "music/music_editor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "music/editor_session.h"
#include "platform/headless_console.h"
#include "support/headless_pc.h"
#include "support/ordinary_user.h"
#include "support/temp_dir.h"

namespace tw::music {
namespace {
using testing::DumpUtf8;
using testing::EditorSession;
using testing::kSnap;
using testing::RowText;

// Key scripts of the editor's menu and lists (their hot letters), and of the form.
const std::string kCreate = "c<Enter>", kPlay = "p<Enter>", kEdit = "e<Enter>",
                  kDelete = "d<Enter>";
const std::string kLeave = "<Esc>";
// The form opens in the tempo field; three steps down pass style and octave and reach the first
// music line. <Down> is 6 characters, so substr(0, 12) further on means two of them.
const std::string kToLine1 = "<Down><Down><Down>";
const std::string kSave = "<F10>s<Enter>";
const std::string kCrLf = "\r\n";

// Tests that need a clean start for each case open an EditorSession of their own, with its own
// directory, keys and logs. What s_ has kept adds up over several Run calls.
class MusicEditorTest : public ::testing::Test {
 protected:
  // Runs the editor over the script; every key must be used and the editor must return.
  void Run(const std::string& script) {
    s_.Type(script);
    MusicEditor();
    EXPECT_EQ(s_.Pending(), 0u) << "keys left over";
  }
  const platform::VideoMemory& Snap(size_t i) {
    // Records the failure; at() then throws instead of reading past the end. The reference points
    // into snaps(), so a later Run that keeps more screens can make it invalid.
    EXPECT_LT(i, s_.snaps().size());
    return s_.snaps().at(i);
  }
  EditorSession s_;
};

TEST_F(MusicEditorTest, MenuScreenAndWaysOut) {
  for (const std::string way_out : {"<Esc>", "r<Enter>", "<Up><Enter>", "<RightButton>"}) {
    Run(kSnap + way_out);
    const platform::VideoMemory& menu = s_.snaps().back();
    EXPECT_EQ(RowText(menu, 2, 2, 79).find("* * *   MUSIC  EDITOR   * * *"), 24u) << DumpUtf8(menu);
    // Attr and Char take the column first, RowText the row first: this is column 40 of row 2.
    EXPECT_EQ(menu.Attr(40, 2), 0x1F) << "white on blue";
    EXPECT_EQ(menu.Char(40, 20), 178);
    EXPECT_EQ(menu.Attr(40, 20), 0x17);
    // The list is centred: a 19-character item makes a box of 25 columns from column 27.
    const char* items[] = {"Create a Music File", "Play a Music File", "Edit a Music File",
                           "Delete a Music File", "Return"};
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(RowText(menu, 8 + i, 31, 49).find(items[i]), 0u) << DumpUtf8(menu);
    EXPECT_EQ(menu.Char(27, 7), 0xDA) << DumpUtf8(menu);
  }
  EXPECT_TRUE(s_.Names().empty());
}

TEST_F(MusicEditorTest, CreateTheFormScreen) {
  Run(kCreate + "tune<Enter>" + kSnap + "<Esc>" + kLeave);
  const platform::VideoMemory& form = Snap(0);
  // The form's title has one blank fewer on either side of the words than the menu's, so a test
  // can tell the two screens apart by it.
  EXPECT_EQ(RowText(form, 2, 2, 79).find("* * *  MUSIC  EDITOR  * * *"), 25u) << DumpUtf8(form);
  EXPECT_EQ(form.Attr(30, 2), 0x1F);
  EXPECT_EQ(form.Char(1, 1), 0xC9);
  EXPECT_EQ(form.Char(40, 10), ' ') << "the form's screen is cleared";
  EXPECT_EQ(RowText(form, 6, 2, 21), "Tempo (40 - 240) :  ");
  EXPECT_EQ(RowText(form, 6, 30, 46), "Style (N or S) : ");
  EXPECT_EQ(RowText(form, 6, 55, 71), "Octave (1 - 8) : ");
  EXPECT_EQ(RowText(form, 8, 11, 17), "Music :");
  EXPECT_EQ(form.Attr(2, 6), 0x0F) << "labels white on black";
  EXPECT_EQ(RowText(form, 6, 22, 24), "120");
  EXPECT_EQ(RowText(form, 6, 47, 47), "N");
  EXPECT_EQ(RowText(form, 6, 72, 72), "4");
  EXPECT_EQ(form.Attr(22, 6), 0x1F) << "the tempo field is active";
  // Seven music lines on alternate rows, columns 20 to 59.
  for (int row : {8, 10, 12, 14, 16, 18, 20}) {
    EXPECT_EQ(RowText(form, row, 20, 59), std::string(40, ' ')) << row;
    EXPECT_EQ(form.Attr(20, row), 0x70) << "fields black on light grey";
    EXPECT_NE(form.Attr(60, row), 0x70) << "a music line is 40 wide";
  }
  EXPECT_EQ(RowText(form, 25, 2, 10), "F1-HELP. ");
  // The pieces make up all 69 columns, 11 to 79: 6 + 21 + 17 + 17 + 8. The codes 0x18 and 0x19 are
  // the up and down arrows of the PC character set.
  EXPECT_EQ(RowText(form, 25, 11, 79), std::string(6, ' ') + "\x18 \x19, <ENTER> to move." +
                                           std::string(17, ' ') + "F10  to continue." +
                                           std::string(8, ' '));
  EXPECT_EQ(form.Attr(40, 25), 0x4E);
  EXPECT_TRUE(s_.Names().empty()) << "Escape in the form writes nothing";
}

TEST_F(MusicEditorTest, CreateAndSave) {
  struct Case {
    const char* what;
    std::string form_keys;
    const char* file;  // nullptr: nothing written
  } cases[] = {
      {"empty lines", "", nullptr},
      {"lines of spaces", kToLine1 + "   <Down>  ", nullptr},
      {"C D E", kToLine1 + "C D E", "T120SNO4CDE"},
      {"lower case", kToLine1 + "c d e", "T120SNO4CDE"},
      {"lower-case style", "<Down>s" + kToLine1.substr(0, 12) + "cde", "T120SSO4CDE"},
      {"two-digit tempo", "99<Down><Down>5<Down>cde", "T99SNO5CDE"},
      {"notes only in line 2", kToLine1 + "<Down>cde", "T120SNO4CDE"},
      {"notes in line 1 and 7", kToLine1 + "c<Up><Up><Up><Up>g", "T120SNO4CG"},
      {"Up from the tempo is line 7", "<Up>e<Up>d", "T120SNO4DE"},
      {"Down from line 7 is the tempo", "<Up>c<Down>60", "T60SNO4C"},
  };
  for (const auto& c : cases) {
    EditorSession s;
    s.Type(kCreate + "song<Enter>" + c.form_keys + kSave + kLeave);
    MusicEditor();
    EXPECT_EQ(s.Pending(), 0u) << c.what;
    if (c.file == nullptr) {
      EXPECT_TRUE(s.Names().empty()) << c.what;
    } else {
      EXPECT_EQ(s.Names(), std::vector<std::string>{"song.MUS"}) << c.what;
      EXPECT_EQ(EditorSession::Read("song.MUS"), c.file + kCrLf) << c.what;
    }
  }
}

TEST_F(MusicEditorTest, LowerCaseShowsUpperCase) {
  // The first mark shows the form, the second the list opened by F10. One Escape in the list
  // leaves the form as well, so kLeave is already for the menu.
  Run(kCreate + "song<Enter><Down>s" + kToLine1.substr(0, 12) + "c d+ e-2*" + kSnap + "<F10>" +
      kSnap + "<Esc>" + kLeave);
  const platform::VideoMemory& typing = Snap(0);
  EXPECT_EQ(RowText(typing, 6, 47, 47), "S");
  EXPECT_EQ(RowText(typing, 8, 20, 28), "C D+ E-2*") << DumpUtf8(typing);
  // The Play/Save/Edit/Abandon list at column 65, row 17.
  const platform::VideoMemory& list = Snap(1);
  EXPECT_EQ(list.Char(65, 17), 0xDA) << DumpUtf8(list);
  const char* items[] = {"Play", "Save", "Edit", "Abandon"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(RowText(list, 18 + i, 69, 75).find(items[i]), 0u) << DumpUtf8(list);
  EXPECT_TRUE(s_.Names().empty());
}

// Seven lines of 40 make 280 notes. The saved line holds 255 characters, 8 of them the header
// T120SNO4, so 247 notes are left and 33 are dropped.
TEST_F(MusicEditorTest, SevenFullLinesAreCutAt255) {
  std::string keys = kToLine1;
  for (int i = 0; i < 7; ++i) keys += std::string(40, 'c') + "<Down>";
  Run(kCreate + "long<Enter>" + keys + kSave + kLeave);
  EXPECT_EQ(EditorSession::Read("long.MUS"), "T120SNO4" + std::string(247, 'C') + kCrLf);
}

// Play returns to the form by itself, and Edit in the list does the same, so the script can play
// twice, go back and save. The blanks between the notes do not sound.
TEST_F(MusicEditorTest, PlayFromTheListKeepsTheValues) {
  Run(kCreate + "song<Enter>" + kToLine1 + "C D E<F10>p<Enter>" + kSnap +
      "<F10>p<Enter><F10>e<Enter>" + kSave + kLeave);
  EXPECT_EQ(s_.tones(), (std::vector<int>{262, 294, 330, 262, 294, 330}));
  EXPECT_EQ(RowText(Snap(0), 8, 20, 24), "C D E") << "back in the form with the same values";
  EXPECT_EQ(EditorSession::Read("song.MUS"), "T120SNO4CDE" + kCrLf);
}

TEST_F(MusicEditorTest, EditDealsThirtyToALineAndDropsTheLast40) {
  std::string notes;
  // Lines start 30 notes apart, and 30 leaves 2 when divided by 7, so the seven lines begin with
  // C, E, G, B, D, F and A: a line in the wrong place is noticed. Of the 250 notes 7 * 30 = 210
  // fit.
  for (int i = 0; i < 250; ++i) notes += "CDEFGAB"[i % 7];
  EditorSession::Write("song.mus", "T120SNO4" + notes + kCrLf);
  Run(kEdit + "song<Enter>" + kSnap + kSave + kLeave);
  const platform::VideoMemory& form = Snap(0);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(RowText(form, 8 + 2 * i, 20, 59), notes.substr(30 * i, 30) + std::string(10, ' '))
        << DumpUtf8(form);
  }
  EXPECT_EQ(EditorSession::Read("song.mus"), "T120SNO4" + notes.substr(0, 210) + kCrLf)
      << "saving writes the shortened piece, to the file that was opened";
  EXPECT_EQ(s_.Names(), std::vector<std::string>{"song.mus"});
}

TEST_F(MusicEditorTest, EditReadsTheHeaderAndSavesItBack) {
  // A piece without a header gets tempo 120, style N and octave 4, and saving writes them out.
  // Only the first line of the file is taken, so saving drops the second one. 99 has a blank after
  // it because the field is three wide.
  struct Case {
    const char* file;
    const char *tempo, *style, *octave, *line1;
    const char* saved;
  } cases[] = {
      {"T120SNO4CDE\r\n", "120", "N", "4", "CDE", "T120SNO4CDE"},
      {"T99SNO4CDE\r\nignored\r\n", "99 ", "N", "4", "CDE", "T99SNO4CDE"},
      {"t60sso6c-2*@", "60 ", "S", "6", "C-2*@", "T60SSO6C-2*@"},
      {"CDE", "120", "N", "4", "CDE", "T120SNO4CDE"},
  };
  for (const auto& c : cases) {
    EditorSession s;
    EditorSession::Write("TUNE.MUS", c.file);
    // The extension typed is replaced and the file found whatever its case, so tune.txt opens
    // TUNE.MUS and saves to it.
    s.Type(kEdit + "tune.txt<Enter>" + kSnap + kSave + kLeave);
    MusicEditor();
    ASSERT_EQ(s.snaps().size(), 1u) << c.file;
    const platform::VideoMemory& form = s.snaps()[0];
    EXPECT_EQ(RowText(form, 6, 22, 24), c.tempo) << c.file;
    EXPECT_EQ(RowText(form, 6, 47, 47), c.style) << c.file;
    EXPECT_EQ(RowText(form, 6, 72, 72), c.octave) << c.file;
    EXPECT_EQ(RowText(form, 8, 20, 19 + static_cast<int>(std::string(c.line1).size())), c.line1)
        << c.file;
    EXPECT_EQ(EditorSession::Read("TUNE.MUS"), c.saved + kCrLf) << c.file;
  }
}

TEST_F(MusicEditorTest, DosNamesForCreateAndPlay) {
  // Create keeps the name proper only: the piece lands in the current directory.
  Run(kCreate + "C:\\TUNES\\SONG.TXT<Enter>" + kToLine1 + "CDE" + kSave + kLeave);
  EXPECT_EQ(s_.Names(), std::vector<std::string>{"SONG.MUS"});
  EXPECT_EQ(EditorSession::Read("SONG.MUS"), "T120SNO4CDE" + kCrLf);

  // Play keeps drive and directory: C:\TUNES\SONG.MUS is /TUNES/SONG.MUS, not the one here.
  EXPECT_EQ(MusicPathAsTyped("C:\\TUNES\\SONG.TXT"), "/TUNES/SONG.MUS");
  Run(kPlay + "C:\\TUNES\\SONG.TXT<Enter>" + kSnap + kLeave);
  EXPECT_TRUE(s_.tones().empty()) << "SONG.MUS of the current directory is not played";
  EXPECT_EQ(RowText(Snap(0), 19).find("find"), std::string::npos) << "no message";

  // A drive-relative name keeps its directory below the current one.
  std::filesystem::create_directory("TUNES");
  EditorSession::Write("TUNES/song.mus", "T120SNO4EDC\r\n");
  Run(kPlay + "C:TUNES\\SONG.TXT<Enter>" + kLeave);
  EXPECT_EQ(s_.tones(), (std::vector<int>{330, 294, 262}));

  // The rows rely on the files made above: song finds SONG.MUS, and c:tunes\song finds the
  // lower-case file. Only the last extension is replaced, so a.b.c becomes a.b.MUS, and a dot in a
  // directory, as in y.d, does not start one.
  const std::pair<const char*, const char*> kPaths[] = {
      {"C:\\TUNES\\SONG.TXT", "/TUNES/SONG.MUS"},
      {"c:tunes\\song", "TUNES/song.mus"},  // the file there, found in any case
      {"song", "SONG.MUS"},                 // the one Create made
      {"new", "new.MUS"},
      {"a.b.c", "a.b.MUS"},
      {"/x/y.d/z", "/x/y.d/z.MUS"},
  };
  for (const auto& [answer, path] : kPaths) EXPECT_EQ(MusicPathAsTyped(answer), path) << answer;
}

// Only the first line of the file sounds; GGG on the second would add three more tones.
TEST_F(MusicEditorTest, PlayPlaysTheFile) {
  EditorSession::Write("song.mus", "T120SNO4CDE\r\nGGG\r\n");
  Run(kPlay + "song<Enter>" + kLeave);
  EXPECT_EQ(s_.tones(), (std::vector<int>{262, 294, 330}));
  EXPECT_EQ(EditorSession::Read("song.mus"), "T120SNO4CDE\r\nGGG\r\n");
}

// dir names an existing directory and *.mus a pattern that would match other.mus; neither may be
// played, opened or deleted. The menu's own title in the newest screen shows that the item ended
// there, with no key needed to dismiss anything.
TEST_F(MusicEditorTest, MissingFilesEndTheItemSilently) {
  EditorSession::Write("other.mus", "CDE\r\n");
  std::filesystem::create_directory("dir.mus");
  for (const std::string& item : {kPlay, kEdit, kDelete}) {
    for (const char* name : {"song", "dir", "*.mus"}) {
      Run(item + name + "<Enter>" + kSnap + kLeave);
      const platform::VideoMemory& menu = s_.snaps().back();
      EXPECT_EQ(RowText(menu, 2, 2, 79).find("* * *   MUSIC  EDITOR   * * *"), 24u)
          << item << name << "\n"
          << DumpUtf8(menu);
      EXPECT_EQ(menu.Char(40, 19), 178) << "no message box";
    }
  }
  EXPECT_TRUE(s_.tones().empty());
  EXPECT_EQ(s_.Names(), (std::vector<std::string>{"dir.mus", "other.mus"}));
}

TEST_F(MusicEditorTest, DeleteAsksAndRemoves) {
  // Only y or Y deletes; Enter does not count as yes. The question shows the name made from the
  // answer, SONG.MUS, while the file removed is song.mus.
  struct Case {
    std::string key;
    bool removed;
  } cases[] = {{"y", true}, {"Y", true}, {"n", false}, {"<Esc>", false}, {"<Enter>", false}};
  for (const auto& c : cases) {
    EditorSession s;
    EditorSession::Write("song.mus", "T120SNO4CDE\r\n");
    s.Type(kDelete + "SONG.TXT<Enter>" + kSnap + c.key + kLeave);
    MusicEditor();
    EXPECT_EQ(s.Pending(), 0u) << c.key;
    ASSERT_EQ(s.snaps().size(), 1u);
    const platform::VideoMemory& question = s.snaps()[0];
    EXPECT_EQ(RowText(question, 23, 4, 27), " Erase SONG.MUS (y/n) ? ") << DumpUtf8(question);
    EXPECT_EQ(question.Attr(4, 23), 0x4E) << "yellow on red";
    EXPECT_EQ(question.Char(2, 22), 0xDA);
    EXPECT_EQ(EditorSession::FileExists("song.mus"), !c.removed) << c.key;
  }
}

TEST_F(MusicEditorTest, CreateOverAnExistingFileAsksFirst) {
  // After y the form opens and a piece is entered and saved; after n or Escape the editor is at
  // the menu again, so the script only leaves it. GGG then shows that the file is untouched.
  struct Case {
    std::string answer;
    const char* left;  // what song.mus holds afterwards
  } cases[] = {
      {"y", "T120SNO4CDE"},
      {"Y", "T120SNO4CDE"},
      {"n", "T99SNO4GGG"},
      {"<Esc>", "T99SNO4GGG"},
  };
  for (const auto& c : cases) {
    EditorSession s;
    EditorSession::Write("song.mus", "T99SNO4GGG\r\n");
    // Typed as SONG: the existing song.mus is the same file to a DOS user.
    s.Type(kCreate + "SONG<Enter>" + kSnap + c.answer +
           (c.answer == "y" || c.answer == "Y" ? kToLine1 + "CDE" + kSave : "") + kLeave);
    MusicEditor();
    EXPECT_EQ(s.Pending(), 0u) << c.answer;
    const platform::VideoMemory& warning = s.snaps().at(0);
    EXPECT_EQ(RowText(warning, 16, 20, 54), "Warning - that file already exists.")
        << DumpUtf8(warning);
    EXPECT_EQ(RowText(warning, 18, 20, 56), "Do you want to overwrite it ( y/n) ? ");
    EXPECT_EQ(warning.Attr(20, 16), 0x1E) << "yellow on blue";
    EXPECT_EQ(warning.Char(17, 15), 0xC9);
    EXPECT_EQ(warning.Char(63, 19), 0xBC);
    EXPECT_EQ(EditorSession::Read("song.mus"), c.left + kCrLf) << c.answer;
    EXPECT_EQ(s.Names(), std::vector<std::string>{"song.mus"})
        << "no second file, no temporary left";
  }
}

TEST_F(MusicEditorTest, EscapePathsLeaveFilesUntouched) {
  // Saving keeps one line, so the second would be lost by any save, even of the same notes: its
  // presence proves that the file was not rewritten.
  const std::string kOld = "T99SNO4GGG\r\nsecond line\r\n";
  // The yes to the overwrite question must not touch the old file yet; only a save with notes may.
  const std::string kWithYes = kCreate + "song<Enter>y";
  // An empty name at Edit opens a picker, which takes an Escape of its own, while at Create it
  // leads straight back to the menu. Alt-E followed by y erases all lines, and Save then writes
  // nothing.
  const std::pair<const char*, std::string> kPaths[] = {
      {"Create: Escape at the name", kCreate + "<Esc>"},
      {"Create: empty name", kCreate + "<Enter>"},
      {"Create: form Escape", kWithYes + kToLine1 + "CDE<Esc>"},
      {"Create: form right button", kWithYes + kToLine1 + "CDE<RightButton>"},
      {"Create: list Escape", kWithYes + kToLine1 + "CDE<F10><Esc>"},
      {"Create: Abandon", kWithYes + kToLine1 + "CDE<F10>a<Enter>"},
      {"Create: Save without notes", kWithYes + kSave},
      {"Edit: Escape at the name", kEdit + "<Esc>"},
      {"Edit: picker left", kEdit + "<Enter><Esc>"},
      {"Edit: form Escape", kEdit + "song<Enter>" + kToLine1 + "CDE<Esc>"},
      {"Edit: list Escape", kEdit + "song<Enter>" + kToLine1 + "CDE<F10><Esc>"},
      {"Edit: Abandon after Play", kEdit + "song<Enter><F10>p<Enter><F10>a<Enter>"},
      {"Edit: every line erased", kEdit + "song<Enter><Alt-E>y" + kSave},
      {"Play", kPlay + "song<Enter>"},
      {"Delete: no", kDelete + "song<Enter>n"},
      {"Delete: Escape at the name", kDelete + "<Esc>"},
  };
  for (const auto& [what, keys] : kPaths) {
    EditorSession s;
    EditorSession::Write("song.mus", kOld);
    s.Type(keys + kLeave);
    MusicEditor();
    EXPECT_EQ(s.Pending(), 0u) << what;
    EXPECT_EQ(EditorSession::Read("song.mus"), kOld) << what;
    EXPECT_EQ(s.Names(), std::vector<std::string>{"song.mus"}) << what;
  }
}

TEST_F(MusicEditorTest, CreateRefusesNamesItCannotUse) {
  struct Case {
    const char* answer;
    const char* message;
  } cases[] = {
      {"*.txt", "Wild cards are not supported."},
      {"so?g", "Wild cards are not supported."},
      {"C:\\TUNES\\", "Illegal file name C:\\TUNES\\"},
  };
  for (const auto& c : cases) {
    EditorSession s;
    // The mark keeps the message, Enter dismisses it, and the editor is at the menu again: a
    // refused name is not asked for anew.
    s.Type(kCreate + c.answer + "<Enter>" + kSnap + "<Enter>" + kLeave);
    MusicEditor();
    EXPECT_EQ(s.Pending(), 0u) << c.answer;
    ASSERT_EQ(s.snaps().size(), 1u) << c.answer;
    EXPECT_NE(RowText(s.snaps()[0], 19).find(c.message), std::string::npos)
        << DumpUtf8(s.snaps()[0]);
    EXPECT_TRUE(s.Names().empty()) << c.answer;
  }
  // A directory of the piece's name is not a file to overwrite.
  std::filesystem::create_directory("song.mus");
  // The name is refused without the overwrite question, although song.mus exists.
  Run(kCreate + "song<Enter>" + kSnap + "<Enter>" + kLeave);
  EXPECT_NE(RowText(Snap(0), 19).find("Illegal file name song.MUS"), std::string::npos)
      << DumpUtf8(Snap(0));
}

// A save that fails (a read-only directory) shows the chapter editor's message and keeps the
// notes: the form comes back with them, and the piece can be saved under another name; no name
// given keeps the old one, and nothing is left behind.
TEST_F(MusicEditorTest, AFailedSaveKeepsTheNotesAndTakesAnotherName) {
  const std::filesystem::path home = s_.dir();
  std::filesystem::create_directory(home / "ro");
  std::filesystem::create_directory(home / "rw");
  EditorSession::Write("ro/song.MUS", "T120SNO4C\r\n");
  ::chmod(home.c_str(), 0755);
  ::chmod((home / "ro").c_str(), 0555);
  ::chmod((home / "rw").c_str(), 0777);
  ::chmod((home / "ro" / "song.MUS").c_str(), 0644);
  const std::string other = (home / "rw" / "tune").string();
  // The superuser may write into a directory of mode 0555, so the save would not fail for it.
  tw::testing::AsOrdinaryUser([&] {
    // Adds DE to the C of the file. The first save fails, x dismisses the message, and Escape at
    // the name prompt returns to the form with the old name. The second save fails the same way;
    // now the other path is typed, the form comes back, and the last kSave writes there.
    Run(kEdit + "ro/song<Enter>" + kToLine1 + "<End>de" + kSave + kSnap + "x" + kSnap + "<Esc>" +
        kSnap + "<F10>s<Enter>x" + other + "<Enter>" + kSave + kLeave);
    ASSERT_EQ(s_.snaps().size(), 3u);
    EXPECT_NE(RowText(Snap(0), 19, 1, 80).find("Error - Unable to save file."), std::string::npos)
        << DumpUtf8(Snap(0));
    EXPECT_NE(DumpUtf8(Snap(1)).find("Enter name of MUSIC file."), std::string::npos)
        << DumpUtf8(Snap(1));
    EXPECT_NE(DumpUtf8(Snap(2)).find("CDE"), std::string::npos) << "the notes stay in the form\n"
                                                                << DumpUtf8(Snap(2));
    EXPECT_EQ(EditorSession::Read(other + ".MUS"), "T120SNO4CDE" + kCrLf);
  });
  ::chmod((home / "ro").c_str(), 0755);
  EXPECT_EQ(EditorSession::Read("ro/song.MUS"), "T120SNO4C\r\n") << "the old file is kept";
  for (const char* dir : {"ro", "rw"}) {
    for (const auto& e : std::filesystem::directory_iterator(home / dir)) {
      EXPECT_NE(e.path().filename().string().rfind(".tw", 0), 0u)
          << "a temporary file stays: " << e.path();
    }
  }
}

TEST_F(MusicEditorTest, TheSampleTunePlaysAndComesBackUnchanged) {
  std::filesystem::copy_file(std::string(TW_SOURCE_DIR) + "/examples/fanfare.MUS", "fanfare.MUS");
  const std::string original = EditorSession::Read("fanfare.MUS");
  // Two empty strings would compare equal at the end, so an empty sample must fail here.
  ASSERT_FALSE(original.empty());
  Run(kPlay + "fanfare<Enter>" + kEdit + "fanfare<Enter>" + kSave + kLeave);
  EXPECT_EQ(s_.tones(), (std::vector<int>{262, 330, 392, 523, 392, 523}))
      << "every note of it plays";
  EXPECT_EQ(EditorSession::Read("fanfare.MUS"), original);
}

// The whole program around the editor: the break typed while Play sounds a long tune ends the
// program through the exit handler, as at a menu, without waiting for the tune.
TEST(MusicEditorBreakTest, CtrlCDuringPlayEndsTheProgramWithTheBreakLine) {
  // There is no fixture here: the directory must exist before the tune is written, and as the
  // first local it outlasts the machine.
  tw::testing::TempDir dir(true);
  EditorSession::Write("long.mus", "T32C9C9\r\n");
  tw::testing::HeadlessPc pc;
  pc.Type(kPlay + "long<Enter>");
  // Ctrl-C two seconds into the tune, then a key for the exit handler's message box.
  pc.At(3000, [&pc] { pc.Type("<Ctrl-C>x"); });
  // The lambda itself would return 0; the 1 shows that the break ended the program from inside
  // MusicEditor.
  EXPECT_EQ(pc.Run([] {
    MusicEditor();
    return 0;
  }),
            1);
  EXPECT_NE(pc.console().Presented().Text(19).find("Abnormal exit: - BREAK Key pressed."),
            std::string::npos)
      << pc.Dump();
  EXPECT_LT(pc.clock().Millis(), 3100u) << "the tune, 33 seconds long, played on";
  EXPECT_EQ(pc.console().Pending(), 0u);
}

}  // namespace
}  // namespace tw::music
