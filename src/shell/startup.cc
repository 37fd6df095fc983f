/*
 * Takes the authoring program through self-check, logo and splash into its menu loop, and holds
 * the shell's own menu actions. RunKit calls the stages in order; a failed self-check leaves by an
 * exception, so nothing after it runs. RunMenu draws from a record built out of the KitMenu and
 * then uses the choice as an index into the same item list, so what is shown and what runs stay in
 * step. Actions that start another program pass a quoted path to SwappingLaunch.
 */
#include "shell/startup.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "book/names.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "shell/launcher.h"
#include "shell/prompts.h"
#include "shell/self_check.h"
#include "toolkit/cursor.h"
#include "toolkit/pages.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::shell {

using namespace platform::colours;

namespace {
using toolkit::FastWrite;
using toolkit::WriteAt;

constexpr const char* kMenuTitle = "TOMEWISE  Ver 2.3";
constexpr uint8_t kStartAttr = kLightGrayOnBlack;
constexpr int kNoticeRow = 25;  // the bottom row, under the main menu

// The notice line is kept as two tables whose sums, position by position, are its characters,
// so the text does not stand in the program file as plain text.
constexpr uint16_t kNoticeA[77] = {
    51077, 18999, 58486, 54371, 5475,  1119,  38799, 20102, 27770, 24850, 34739, 23467, 8539,
    47576, 12582, 17523, 29135, 922,   14486, 40642, 29821, 59091, 1623,  6940,  5621,  46531,
    32652, 27606, 1283,  33595, 41134, 48117, 28265, 23527, 50513, 3771,  13475, 51321, 2314,
    38608, 24189, 43116, 11267, 40697, 14158, 48182, 23775, 37062, 49793, 56370, 24162, 37489,
    18433, 43288, 20603, 37551, 5618,  53364, 31068, 11641, 47049, 31659, 38706, 51871, 29324,
    44284, 42098, 10720, 11929, 52363, 11700, 34969, 21195, 44129, 53469, 34083, 12819,
};
constexpr uint16_t kNoticeB[77] = {
    14543, 46648, 7159,  11266, 60180, 64522, 26852, 45535, 37798, 40736, 30843, 42120, 57029,
    17992, 53021, 48124, 36513, 64735, 51164, 24999, 35818, 6549,  64029, 58628, 59955, 19104,
    32925, 37962, 64303, 31989, 24452, 17473, 37303, 42086, 15120, 61877, 52169, 14316, 63321,
    27042, 41448, 22535, 54385, 24871, 51461, 17465, 41863, 28590, 15862, 9263,  41488, 28148,
    47135, 22293, 44965, 28096, 60028, 12273, 34500, 53993, 18598, 33988, 26937, 13709, 36244,
    21363, 23548, 54917, 53639, 13285, 53950, 30678, 44444, 21521, 12164, 31562, 52749,
};

// Block letters of the maker's name: '#' is a full block; shading falls below and to the right.
const char* const kLogoFont[][5] = {
    {"#...#", "##.##", "#.#.#", "#...#", "#...#"},  // M
    {".###.", "#...#", "#####", "#...#", "#...#"},  // A
    {"####.", "#...#", "####.", "#....", "#...."},  // P
    {"#....", "#....", "#....", "#....", "#####"},  // L
    {"#####", "#....", "####.", "#....", "#####"},  // E
    {".####", "#....", "#....", "#....", ".####"},  // C
    {"####.", "#...#", "####.", "#..#.", "#...#"},  // R
    {".####", "#....", ".###.", "....#", "####."},  // S
    {"#####", "..#..", "..#..", "..#..", "..#.."},  // T
};

// The order of kLetters must match the rows of kLogoFont. DrawLogoPanel uses the result as an
// index without testing for -1, so its name may hold only these letters.
int LogoGlyph(char c) {
  static constexpr char kLetters[] = "MAPLECRST";
  for (int i = 0; kLetters[i] != '\0'; ++i)
    if (kLetters[i] == c) return i;
  return -1;
}

// The product name in block capitals; the single-line edges are the letters' shadow.
const char* const kSplashTop[6] = {
    "   ████████┐ ██████┐ ███┐   ███┐███████┐", "   └──██┌──┘██┌───██┐████┐ ████│██┌────┘",
    "      ██│   ██│   ██│██┌████┌██│█████┐",   "      ██│   ██│   ██│██│└██┌┘██│██┌──┘",
    "      ██│   └██████┌┘██│ └─┘ ██│███████┐", "      └─┘    └─────┘ └─┘     └─┘└──────┘",
};
const char* const kSplashBottom[6] = {
    "                     ██┐    ██┐██┐███████┐███████┐",
    "                     ██│    ██│██│██┌────┘██┌────┘",
    "                     ██│ █┐ ██│██│███████┐█████┐",
    "                     ██│███┐██│██│└────██│██┌──┘",
    "                     └███┌███┌┘██│███████│███████┐",
    "                      └──┘└──┘ └─┘└──────┘└──────┘",
};

// The art is UTF-8, where a block or line character takes three bytes, so it is converted to one
// byte a character before the padding counts columns.
std::string SplashLine(const char* utf8) {
  return toolkit::PadRight(platform::TextBytesToCp437(utf8), 80);
}

void DrawLogoPanel() {
  // The panel: rows 3-13, columns 8-71, white on red, double frame.
  toolkit::ClearBox(8, 3, 71, 13, kWhite, kRed);
  toolkit::DrawBox(8, 3, 71, 13, kWhite, kRed, 2);
  static constexpr char kName[] = "MAPLECREST";
  // Ten letters at six columns each make 60. The sixth column of a letter and the sixth row hold
  // no strokes, which leaves room for the shadow.
  std::vector<std::string> art(6, std::string(60, ' '));
  for (int i = 0; kName[i] != '\0'; ++i) {
    int g = LogoGlyph(kName[i]);
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c)
        if (kLogoFont[g][r][c] == '#') art[r][i * 6 + c] = '#';
  }
  // A blank cell turns to shadow when the cell above and to the left is a stroke: a '#' at row 0,
  // column 4 shades row 1, column 5. Shadow cells cast none themselves, so the shading stays one
  // cell deep.
  for (int r = 5; r >= 0; --r)
    for (int c = 59; c >= 0; --c)
      if (art[r][c] == ' ' && r > 0 && c > 0 && art[r - 1][c - 1] == '#') art[r][c] = '.';
  for (int r = 0; r < 6; ++r) {
    std::string line = art[r];
    for (char& ch : line) ch = ch == '#' ? '\xDB' : ch == '.' ? '\xB0' : ' ';
    WriteAt(10, 5 + r, kWhite, kRed, line);
  }
  toolkit::WriteBetween(9, 70, 12, kWhite, kRed, "S O F T W A R E   F O R   B O O K S");
}
}  // namespace

// Adds the tables pair by pair and keeps the low byte. A change to the text has to keep both
// tables and this loop at the same length, and the row drawn by DrawNoticeLine counts on that
// length too.
std::string NoticeText() {
  std::string text;
  for (int i = 0; i < 77; ++i)
    text.push_back(static_cast<char>((kNoticeA[i] + kNoticeB[i]) & 0xFF));
  return text;
}

// One blank, 77 characters and two blanks fill the 80 columns exactly, so nothing of the backdrop
// shows in this row.
void DrawNoticeLine() { WriteAt(1, kNoticeRow, kLightGray, kBlack, " " + NoticeText() + "  "); }

void ShowLogo() {
  toolkit::HideCursor();
  toolkit::SetTextColors(kWhite, kBlue);
  toolkit::ClearScreen();
  toolkit::FillBox(1, 1, 80, 25, 178, kBlue, kBlack);
  DrawLogoPanel();
  // The panel's shadow lies two columns right and one row down: columns 72 and 73 beside it, then
  // row 14 from column 10.
  toolkit::FillBox(72, 4, 73, 14, 219, kBlack, kBlack);
  toolkit::FillBox(10, 14, 73, 14, 219, kBlack, kBlack);
  toolkit::ClearBox(25, 16, 53, 23, kBlack, kCyan);
  toolkit::DrawBox(25, 16, 53, 23, kBlack, kCyan, 2);
  static constexpr const char* kContact[] = {"Maplecrest Software", "14 Orchard Lane",
                                             "Halden, ON  K0K 1A0", "Tel (555) 010-2323",
                                             "books@maplecrest.example"};
  for (int i = 0; i < 5; ++i) toolkit::WriteBetween(26, 52, 17 + i, kBlack, kCyan, kContact[i]);
  // The address box has its shadow one column right and one row down; 29 characters from column 26
  // end at column 54, where the side strip stands.
  FastWrite(26, 24, platform::MakeAttr(kBlack, kBlack), std::string(29, '\xDF'));
  toolkit::FillBox(54, 17, 54, 23, 221, kBlack, kBlack);
}

// Builds the picture on page 1 and then slides it in, so it is not seen being drawn. Page 0 is
// made active again before page 1 is disposed of, so that drawing does not go on to a page that is
// gone.
void ShowSplash() {
  toolkit::HideCursor();
  toolkit::CreatePage(1, 25);
  toolkit::ActivatePage(1);
  toolkit::ClearBox(1, 1, 80, 25, kWhite, kBlue);
  // The two words land on rows 6 to 11 and 15 to 20, with blank rows between them, and the mark
  // goes on row 21 at column 67.
  for (int i = 1; i <= 16; ++i) {
    std::string line(80, ' ');
    if (i <= 6) line = SplashLine(kSplashTop[i - 1]);
    if (i >= 10 && i <= 15) line = SplashLine(kSplashBottom[i - 10]);
    if (i == 16) line.replace(66, 2, "tm");
    WriteAt(1, i + 5, kWhite, kBlue, line);
  }
  toolkit::SlideInFromRight(1);
  toolkit::ActivatePage(0);
  WaitKeyOrTimeout(10000);
  toolkit::DisposePage(1);
}

toolkit::MenuRecord MenuRecordOf(const KitMenu& menu) {
  toolkit::MenuRecord m;
  m.heading1 = "Tomewise  Ver 2.3";
  m.heading2 = menu.heading;
  for (const MenuItem& item : menu.items) {
    m.items.push_back(item.label);
    m.hot_letters.push_back(item.hot);
  }
  m.items_per_line = menu.items_per_line;
  return m;
}

namespace {
// A path run as a command is quoted, so spaces or shell characters in a file name cannot
// change what runs.
std::string QuotedPath(const std::string& path) {
  std::string out = "'";
  // Inside single quotes the shell treats only the quote itself as special, so it is written as
  // close, escaped quote, reopen: o'k becomes 'o'\''k'.
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void PrepareActionScreen(const char* title) {
  toolkit::SetTextColors(toolkit::TextAttr() & 0x0F, kBlack);
  toolkit::ClearScreen();
  DrawTitleScreen(kWhite, kBlue, title);
}

// The highlight of each menu, by heading, for the run of the program.
using Highlights = std::map<std::string, int>;
}  // namespace

std::string InformationBookPath(const std::string& program_dir) {
  for (const char* place : {"", "../share/tomewise/"}) {
    std::string path = platform::ResolveName(program_dir + place + "tmwinfo.exe");
    // A directory of that name is passed over, so the search still reaches the second place.
    if (platform::FileExists(path) && !platform::IsDirectory(path)) return path;
  }
  return "";
}

void ShowInformation() {
  std::string path = InformationBookPath(ProgramDirectory());
  // Without the book the choice simply returns, and RunMenu draws the menu again.
  if (path.empty()) return;
  SwappingLaunch(QuotedPath(path));
}

void ViewCompiledBook() {
  PrepareActionScreen("* * *  VIEW  AN  EXECUTABLE  E-BOOK  * * *");
  std::string name = PromptFileName("EXE", "*.EXE", true);
  toolkit::HideCursor();
  if (name.empty()) return;
  // An extension that was typed is replaced: DEMO and DEMO.TXT both look for DEMO.EXE.
  name = book::StripExtension(name) + ".EXE";
  std::string path = platform::ResolveName(name);
  if (!platform::FileExists(path)) {
    ShowMessage(NotFoundText(name));
    return;
  }
  SwappingLaunch(QuotedPath(path));
}

void RunMenu(const KitMenu& menu) {
  const toolkit::MenuRecord record = MenuRecordOf(menu);
  // try_emplace starts a new heading at item 1 and leaves a known one alone. The reference stays
  // valid while an action runs another menu, because inserting into a std::map does not move its
  // entries.
  int& highlight = platform::ThePc().Local<Highlights>().try_emplace(menu.heading, 1).first->second;
  for (;;) {
    // Keys typed while an action ran are dropped so they cannot choose an item, and the whole
    // backdrop is redrawn because the action may have left its own screen.
    FlushKeyboard();
    DrawMenuBackdrop(kMenuTitle);
    DrawNoticeLine();
    int choice = toolkit::DisplayMenu(record, highlight);
    // Choices count from 1: in a menu of four, 4 leaves and 1 runs items[0]. A menu therefore
    // needs at least its Quit item.
    if (choice == static_cast<int>(menu.items.size())) return;
    const MenuItem& item = menu.items[static_cast<size_t>(choice - 1)];
    // Calling an empty std::function would throw, so an item without an action just goes round the
    // loop.
    if (item.action) item.action();
  }
}

int RunKit(const KitOptions& options) {
  toolkit::HideCursor();
  SelfCheck(options.self_path, false);
  FlushKeyboard();
  ShowLogo();
  WaitKeyOrTimeout(5000);
  ShowSplash();
  RunMenu(options.main_menu);
  // The attribute goes back first, so that the screen is cleared in the start colours and not in
  // those of the last menu.
  toolkit::SetTextAttr(kStartAttr);
  toolkit::ClearScreen();
  toolkit::ShowCursor();
  return 0;
}

}  // namespace tw::shell
