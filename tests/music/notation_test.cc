/*
 * Checks how ParseMusic turns a notation text into a list of events, each with a pitch, a sounding
 * time and a gap in milliseconds. Most of the rules stand in the table kCases, where a text is
 * paired with its exact events, and one test runs through them all. Two further tests check that
 * no setting carries over from one piece to the next, and sample the pitches that NoteFrequency
 * gives. An end character is not an error: the events before it are kept and the rest of the text
 * is ignored.
 */
#include "music/notation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tw::music {

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in tw::music
// and not in the unnamed namespace below.
void PrintTo(const MusicEvent& e, std::ostream* os) {
  *os << "(" << e.hz << " " << e.sound_ms << "+" << e.gap_ms << ")";
}

namespace {

using Events = std::vector<MusicEvent>;

// The count comes first so that it survives when the failure message is cut to 200 characters,
// which for 253 events drops most of the list.
std::string Show(const Events& events) {
  std::string out = std::to_string(events.size()) + ": ";
  for (const MusicEvent& e : events)
    out += "(" + std::to_string(e.hz) + " " + std::to_string(e.sound_ms) + "+" +
           std::to_string(e.gap_ms) + ")";
  return out;
}

// At tempo 120 a beat is 60000 / 120 = 500 ms. Normal style sounds 7/8 of it, 437.5, and rests
// 1/8, 62.5; both are cut to whole milliseconds, so a beat takes 499.
constexpr MusicEvent kC{262, 437, 62};  // one beat of middle C at the starting values
// A pause waits just the sounding share, 437 ms, and has no gap, so it is shorter than a note of
// the same length.
constexpr MusicEvent kPause{0, 437, 0};

struct Case {
  const char* why;
  std::string text;
  Events expected;
};

// The expected times follow from beats and tempo. C-2*@ is 2 + 1/2 + 1/4 beats, 1375 ms, giving
// 1203 and 171. A first * replaces the default beat and later signs add to it, so C** is 1/2 +
// 1/2. Staccato sounds 3/4 and rests 1/4, 375 and 125 for a beat. Two-digit tempos below 32 are
// raised to 32, but of the three-digit ones shown T001 stays at 1 and T000 becomes 32.
const std::vector<Case> kCases = {
    // Starting values: tempo 120, normal style, octave 4.
    {"empty text", "", {}},
    {"commands without notes", "T120SNO4", {}},
    {"C sounds 437 ms and rests 62", "C", {kC}},
    {"A is 440 Hz", "A", {{440, 437, 62}}},
    {"the octave's pitches",
     "CC+DD+EFF+GG+AA+B",
     {{262, 437, 62},
      {277, 437, 62},
      {294, 437, 62},
      {311, 437, 62},
      {330, 437, 62},
      {349, 437, 62},
      {370, 437, 62},
      {392, 437, 62},
      {415, 437, 62},
      {440, 437, 62},
      {466, 437, 62},
      {494, 437, 62}}},
    {"lower case letters", "co+cp*", {kC, {523, 437, 62}, {0, 218, 0}}},

    // Signs.
    {"E+ B+ C- F- stay",
     "E+B+C-F-",
     {{330, 437, 62}, {494, 437, 62}, {262, 437, 62}, {349, 437, 62}}},
    {"D- is C+", "D-", {{277, 437, 62}}},
    {"A- and G+ are the same key", "A-G+", {{415, 437, 62}, {415, 437, 62}}},

    // Durations: a digit replaces what came before it.
    {"C12 is two beats", "C12", {{262, 875, 125}}},
    {"C*2 is two beats", "C*2", {{262, 875, 125}}},
    {"C1* is one and a half", "C1*", {{262, 656, 93}}},
    {"C-2*@ is two and three quarters", "C-2*@", {{262, 1203, 171}}},
    {"C** is one beat", "C**", {kC}},
    {"P is 437 ms with no gap", "P", {kPause}},
    {"P2* is 1093 ms", "P2*", {{0, 1093, 0}}},
    {"P*@ is three quarters", "P*@", {{0, 328, 0}}},

    // End characters.
    {"0 is no duration and ends", "C0D", {kC}},
    {"a space ends", "C D", {kC}},
    {"~ ends", "C~D", {kC}},
    {"a letter that is no command ends", "CXD", {kC}},

    // Octaves and their limits.
    {"B of octave 8 is 7902 Hz", "O8B", {{7902, 437, 62}}},
    {"O+ at octave 8 stays", "O8O+C", {{4186, 437, 62}}},
    {"O- at octave 1 stays", "O1O-C", {{33, 437, 62}}},
    {"O+ and O- step", "O+CO-O-C", {{523, 437, 62}, {131, 437, 62}}},
    {"O9 keeps the octave and the 9 ends", "O9C", {}},
    {"O followed by a note reads the note", "OC", {kC}},

    // Tempo.
    {"T10 is 32", "T10C", {{262, 1640, 234}}},
    {"T300 is 255", "T300C", {{262, 205, 29}}},
    {"T99 is 99", "T99C", {{262, 530, 75}}},
    {"T1200 is 120 and the 0 ends", "T60CT1200C", {{262, 875, 125}}},
    {"three digits are not raised to 32", "T001C", {{262, 52500, 7500}}},
    {"T000 is 32", "T000C", {{262, 1640, 234}}},
    {"T00 is 32", "T00C", {{262, 1640, 234}}},
    {"tempo 60, C1*", "T60C1*", {{262, 1312, 187}}},
    {"T without digits is passed over", "TCT5D", {kC}},
    {"T with one digit at the end", "CT9", {kC}},
    {"T at the very end", "CT", {kC}},

    // Style.
    {"staccato", "SSC", {{262, 375, 125}}},
    {"staccato in lower case", "ssc", {{262, 375, 125}}},
    {"back to normal", "SSSNC", {kC}},
    {"SX keeps the style and the X ends", "SSCSXC", {{262, 375, 125}}},
    {"staccato pause", "SSP", {{0, 375, 0}}},
    {"tempo and style together", "T60SSC", {{262, 750, 250}}},

    // Length: commands may begin at the first 253 characters only.
    {"253 notes all play", std::string(253, 'C'), Events(253, kC)},
    {"the 254th note does not", std::string(254, 'C'), Events(253, kC)},
    {"a long text is cut", std::string(400, 'C'), Events(253, kC)},
    {"the 253rd command reads ahead", std::string(252, 'P') + "C2",
     [] {
       // The C is the 253rd character, the last place where a command may begin, yet its digit at
       // the 254th is still read and makes it two beats.
       Events e(252, kPause);
       e.push_back({262, 875, 125});
       return e;
     }()},
    {"a command at the 254th place is not run", std::string(253, 'P') + "C", Events(253, kPause)},
    {"look-ahead past the cut", std::string(252, 'P') + "C*******",
     [] {
       // The text has 260 characters and is cut to 255, so two of the seven stars remain and add
       // up to one beat.
       Events e(252, kPause);
       e.push_back({262, 437, 62});  // the cut leaves C** (one beat)
       return e;
     }()},
};

TEST(MusicNotationTest, TextsGiveTheirSounds) {
  for (const Case& c : kCases) {
    Events got = ParseMusic(c.text);
    EXPECT_TRUE(got == c.expected)
        << c.why << ": \"" << c.text.substr(0, 40) << "\"\n  got      " << Show(got).substr(0, 200)
        << "\n  expected " << Show(c.expected).substr(0, 200);
  }
}

TEST(MusicNotationTest, EveryPieceStartsAfresh) {
  // The first piece moves tempo, style and octave all away from their starting values, so the
  // plain C after it would show any that stayed. The parentheses are needed because the macro
  // would otherwise split its arguments at the commas inside the braces.
  ASSERT_EQ(ParseMusic("T60SSO8C"), (Events{{4186, 750, 250}}));
  EXPECT_EQ(ParseMusic("C"), (Events{kC}));
}

TEST(MusicNotationTest, PitchTableRunsFromOctaveOneToEight) {
  struct Pitch {
    int octave, semitone, hz;
  };
  // Semitones count from C as 0, so 9 is A and 11 is B. Each pitch is rounded by itself: C is 33
  // in octave 1 but 65 in octave 2, so one octave can't be had by doubling the whole numbers of
  // another.
  const Pitch kPitches[] = {{1, 0, 33},  {1, 11, 62}, {2, 0, 65},   {3, 9, 220},  {4, 0, 262},
                            {4, 9, 440}, {5, 0, 523}, {6, 9, 1760}, {8, 0, 4186}, {8, 11, 7902}};
  for (const Pitch& p : kPitches)
    EXPECT_EQ(NoteFrequency(p.octave, p.semitone), p.hz)
        << "octave " << p.octave << " semitone " << p.semitone;
}

}  // namespace
}  // namespace tw::music
