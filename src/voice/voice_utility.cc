#include "voice/voice_utility.h"

#include <string>
#include <string_view>

#include "book/names.h"
#include "platform/files.h"
#include "shell/launcher.h"
#include "shell/prompts.h"
#include "shell/screen_places.h"
#include "shell/utility_menu.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"
#include "voice/voice_file.h"

namespace tw::voice {

using namespace platform::colours;

namespace {

constexpr char kConverterTitle[] = "* * *  Tomewise WAV File Converter  * * *";
constexpr char kTestTitle[] = "* * *  Tomewise MDV File Test  * * *";

void ShowRecordingAdvice() {
  static const char* const kLines[] = {
      "Voice files are created as .WAV files using SoundBlaster or",
      "compatible sound card. They should be recorded as 8 bit unsigned",
      "mono files at 11050hz.  Before you record, check that these are",
      "the settings being used by the sound card. If not, change to",
      "these settings.",
      "",
      "Once the voice file has been recorded as a .WAV file, the WAV",
      "Converter in Tomewise will automatically convert it to a .MDV",
      "file with the same name i.e. your recorded file 'MYVOICE.WAV'",
      "will be converted to 'MYVOICE.MDV'",
  };
  toolkit::MakeWindow(5, 7, 76, 18, kBlack, kLightGray, 2);
  int row = 8;
  for (const char* line : kLines) toolkit::WriteAt(9, row++, kBlack, kLightGray, line);
  toolkit::HideCursor();
  shell::WaitKey();
  toolkit::RemoveWindow();
}

// The file an item works on: the name proper of the answer with the item's extension, in
// the current directory (a file picked elsewhere is found only if one of that name is here).
struct NamedFile {
  std::string shown;  // NAME.WAV, as the messages name it
  std::string path;   // the file of that name here, found case-blind
};

// Asks for the file under the item's title; an empty shown name when the user gave none or
// the file cannot be used (the message has been shown then).
NamedFile AskForFile(const char* title, std::string_view kind, std::string_view extension) {
  shell::DrawTitleScreen(kWhite, kBlue, title);
  std::string mask = "*" + std::string(extension);
  std::string answer = shell::PromptFileName(kind, mask, true);
  toolkit::HideCursor();
  if (answer.empty()) return {};
  std::string shown = book::BaseName(platform::FromDosName(answer)) + std::string(extension);
  if (shell::HasWildCards(shown)) {
    shell::ShowMessage(book::MessageWithName("", shown, " is an illegal filename."));
    return {};
  }
  std::string path = platform::ResolveName(shown);
  if (!platform::FileExists(path) || platform::IsDirectory(path)) {
    shell::ShowMessage(book::MessageWithName("", shown, " was not found."));
    return {};
  }
  return {shown, path};
}

void ConvertItem() {
  NamedFile wav = AskForFile(kConverterTitle, "WAV", ".WAV");
  if (wav.shown.empty()) return;
  // An MDV of the same name in another case is the one replaced, not left beside the new one.
  std::string mdv = platform::ResolveName(book::StripExtension(wav.shown) + ".MDV");
  WavProblem problem = ConvertWavToMdv(wav.path, mdv);
  if (problem != WavProblem::kNone)
    shell::ShowMessage(book::MessageWithName("", wav.shown, ProblemText(problem)));
}

// A path run as a command is quoted, so that blanks or shell characters in it cannot change
// what runs.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void TestItem() {
  NamedFile voice = AskForFile(kTestTitle, "MDV", ".MDV");
  if (voice.shown.empty()) return;
  std::string medley = FindMedley();
  if (medley.empty()) {
    shell::ShowMessage("MEDLEY.EXE was not found.");
    return;
  }
  toolkit::MakeWindow(1, shell::kMessageBoxTop, 80, shell::kMessageBoxBottom, kYellow, kRed, 2);
  toolkit::WriteBetween(1, 80, shell::kMessageRow, kYellow, kRed,
                        book::MessageWithName("Playing ", voice.shown, ""));
  toolkit::HideCursor();
  // medley plays a voice without the terminal, so the bar stays on it meanwhile.
  shell::SwappingLaunch(Quoted(medley) + " " + Quoted(voice.path),
                        shell::ChildTerminal::kKeptScreen);
  toolkit::RemoveWindow();
}

}  // namespace

std::string FindMedley() {
  for (const std::string& dir : {std::string(), shell::ProgramDirectory()}) {
    for (const char* name : {"medley.exe", "medley"}) {
      std::string path = platform::ResolveName(dir + name);
      if (platform::FileExists(path) && !platform::IsDirectory(path)) return path;
    }
  }
  return "";
}

void VoiceUtility() {
  shell::RunUtilityMenu({kConverterTitle,
                         19,
                         {{"recording WAV Files", ShowRecordingAdvice},
                          {"Convert a WAV File", ConvertItem},
                          {"Test a MDV File", TestItem},
                          {"Return", nullptr}}});
}

}  // namespace tw::voice
