/*
 * Checks the conversion between the editor's form, a MusicRecord of tempo, style, octave and seven
 * lines, and the single text that the player reads. AssembleMusic goes from form to text and
 * RecordFromMusic goes back, taking off a header where it can and dealing the remaining notes over
 * the lines. The round trip is judged by the sounds ParseMusic yields and not by the text, since
 * assembling puts in a full header even where the piece had none.
 */
#include "music/music_record.h"

#include <gtest/gtest.h>

#include <string>

#include "music/notation.h"

namespace tw::music {
namespace {

// Lines not given in the braces become empty strings, so {"C D E"} fills just the first line.
MusicRecord Record(std::string tempo, std::string style, std::string octave,
                   std::array<std::string, kMusicLines> lines) {
  MusicRecord r;
  r.tempo = std::move(tempo);
  r.style = std::move(style);
  r.octave = std::move(octave);
  r.lines = std::move(lines);
  return r;
}

TEST(MusicRecordTest, AssemblesHeaderAndLinesWithoutSpaces) {
  // The header is T, S and O, each followed by its field, then the lines in order, with spaces
  // dropped everywhere. A field of " 80" gives T80, while a style of one space leaves a bare S.
  struct Case {
    MusicRecord record;
    std::string music;
  } cases[] = {
      {MusicRecord{}, "T120SNO4"},
      {Record("120", "N", "4", {"C D E"}), "T120SNO4CDE"},
      {Record("99", "S", "5", {"C", "", "D", "", "", "", "E"}), "T99SSO5CDE"},
      {Record(" 80", " ", "4 ", {"  C-2*@  P*@ ", " O+ C"}), "T80SO4C-2*@P*@O+C"},
      {Record("", "", "", {"CDE"}), "TSOCDE"},  // nothing is checked: the player decides
  };
  for (const auto& c : cases) EXPECT_EQ(AssembleMusic(c.record), c.music);
}

TEST(MusicRecordTest, SevenFullLinesAreCutAt255) {
  MusicRecord r;
  // The header takes 8 characters, which leaves 247 for notes. Lines filled to their width pass
  // that limit, unlike the 30 to a line that RecordFromMusic deals, which come to 218 characters
  // with the header.
  for (auto& line : r.lines) line = std::string(kMusicLineWidth, 'C');
  std::string music = AssembleMusic(r);
  EXPECT_EQ(music.size(), 255u);
  EXPECT_EQ(music, "T120SNO4" + std::string(247, 'C'));
}

TEST(MusicRecordTest, NotesAreLinesWithAnythingButSpaces) {
  struct Case {
    std::array<std::string, kMusicLines> lines;
    bool has_notes;
  } cases[] = {
      {{}, false},
      {{"   ", "", " "}, false},
      {{"C"}, true},
      {{"", "", "", "", "", "", "P"}, true},  // an empty first line does not hide the rest
  };
  for (const auto& c : cases) {
    MusicRecord r;
    r.lines = c.lines;
    EXPECT_EQ(HasNotes(r), c.has_notes) << c.lines[0] << "|" << c.lines[6];
  }
}

TEST(MusicRecordTest, ReadsTheHeaderAsThePlayerDoes) {
  // The parts are taken in the order T, S, O and each may be absent, as in SSO5C. The first part
  // that doesn't fit ends the header: from there on the text goes to the lines in upper case, and
  // fields not yet read keep 120, N and 4.
  struct Case {
    const char* music;
    const char *tempo, *style, *octave, *line1;
  } cases[] = {
      {"T120SNO4CDE", "120", "N", "4", "CDE"},
      {"T99SNO4CDE", "99", "N", "4", "CDE"},  // two digits: the header is one shorter
      {"T40SSO8C", "40", "S", "8", "C"},
      {"t100ss o2cde", "100", "S", "4", " O2CDE"},  // a space ends the header
      {"t100sso2cde", "100", "S", "2", "CDE"},      // lower case, as the player takes it
      {"T300SNO4C", "300", "N", "4", "C"},          // the text is kept; the player plays 255
      {"CDE", "120", "N", "4", "CDE"},              // no header: the starting values
      {"", "120", "N", "4", ""},
      {"T120SNO4", "120", "N", "4", ""},
      {"T1SNO4C", "120", "N", "4", "T1SNO4C"},  // no tempo: all stays with the notes
      {"T120SXO4C", "120", "N", "4", "SXO4C"},  // no style: from there on it is notes
      {"T120SNO9C", "120", "N", "4", "O9C"},    // no octave 9
      {"T120SNO+C", "120", "N", "4", "O+C"},    // O+ is a change, not the start octave
      {"SSO5C", "120", "S", "5", "C"},
      {"O3C", "120", "N", "3", "C"},
      {"T12", "12", "N", "4", ""},
  };
  for (const auto& c : cases) {
    MusicRecord r = RecordFromMusic(c.music);
    EXPECT_EQ(r.tempo, c.tempo) << c.music;
    EXPECT_EQ(r.style, c.style) << c.music;
    EXPECT_EQ(r.octave, c.octave) << c.music;
    EXPECT_EQ(r.lines[0], c.line1) << c.music;
  }
}

TEST(MusicRecordTest, OpenedPiecesSoundAsTheyWereSaved) {
  const char* pieces[] = {
      "T120SNO4CDE",
      "T99SNO4CDEFGAB",
      "T40SSO8CC+DD-",
      "t60sno3c1*d@e*",
      "CDEP2",
      "T120SXO4CDE",
      "T1SNO4CDE",
      "T120SNO9CDE",
      "T300SNO4CDE",
      "SSO5C~D",
      "O2T50CDESSCDE",
      "T99",
      "",
  };
  for (const char* piece : pieces) {
    // CDEP2 comes back as T120SNO4CDEP2, a different text with the same sounds. A text that stops
    // the player early, such as T1SNO4CDE, must still stop it once the added header stands before
    // it.
    EXPECT_EQ(ParseMusic(AssembleMusic(RecordFromMusic(piece))), ParseMusic(piece)) << piece;
  }
}

TEST(MusicRecordTest, DealsNotesThirtyToALineAndDropsThePast210) {
  std::string notes;
  // Seven letters repeat over lines of 30, so the seven lines begin with a, c, e, g, b, d and f. A
  // line that was swapped or repeated would therefore be noticed.
  for (int i = 0; i < 250; ++i) notes += "abcdefg"[i % 7];
  MusicRecord r = RecordFromMusic("T120SNO4" + notes);
  std::string upper;
  // The shift to upper case holds because the notes are only a to g.
  for (char c : notes) upper += static_cast<char>(c - 'a' + 'A');
  for (int i = 0; i < kMusicLines; ++i) {
    EXPECT_EQ(r.lines[i], upper.substr(30 * i, 30)) << "line " << i + 1;
  }
  EXPECT_EQ(AssembleMusic(r), "T120SNO4" + upper.substr(0, 210)) << "the last 40 notes are gone";

  // The sizes sit around the borders: 95 notes make three full lines and 5 more, and 211 give the
  // same seven full lines as 210.
  struct Case {
    size_t notes;
    std::array<size_t, kMusicLines> sizes;
  } cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0}},          {1, {1, 0, 0, 0, 0, 0, 0}},
      {30, {30, 0, 0, 0, 0, 0, 0}},        {31, {30, 1, 0, 0, 0, 0, 0}},
      {95, {30, 30, 30, 5, 0, 0, 0}},      {209, {30, 30, 30, 30, 30, 30, 29}},
      {210, {30, 30, 30, 30, 30, 30, 30}}, {211, {30, 30, 30, 30, 30, 30, 30}},
  };
  for (const auto& c : cases) {
    MusicRecord d = RecordFromMusic("T120SNO4" + std::string(c.notes, 'C'));
    for (int i = 0; i < kMusicLines; ++i)
      EXPECT_EQ(d.lines[i].size(), c.sizes[i]) << c.notes << " line " << i + 1;
  }
}

}  // namespace
}  // namespace tw::music
