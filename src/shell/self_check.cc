#include "shell/self_check.h"

#include <algorithm>
#include <string_view>

#include "book/names.h"
#include "book/self_check_trailer.h"
#include "platform/files.h"
#include "shell/exit_handler.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::shell {

using namespace platform::colours;

namespace {
constexpr std::string_view kFailed = " has failed the self-verification test!!";
constexpr std::string_view kCut = "...";

// name cut to width characters, its end replaced by "..." when it is longer.
std::string CutName(std::string_view name, size_t width) {
  if (name.size() <= width) return std::string(name);
  return std::string(name.substr(0, width - kCut.size())) + std::string(kCut);
}

// The failure box was made for 8.3 names: 61 columns with its lines four columns inside the
// frame on the left and at least four on the right. A longer name widens it, centred on the
// screen, up to 78 columns; a name too long even for that is cut.
void ShowFailure(const std::string& base) {
  constexpr size_t kNarrowest = 61, kWidest = 78, kMargins = 9;
  const std::string line =
      CutName(base, kWidest - kMargins - kFailed.size()) + std::string(kFailed);
  const int width = static_cast<int>(std::max(kNarrowest, line.size() + kMargins));
  const int x1 = (80 - width) / 2 + 1, x2 = x1 + width - 1;
  const int text_col = x1 + 4;
  toolkit::SetTextColors(kLightGray, kBlack);
  toolkit::ClearScreen();
  toolkit::HideCursor();
  toolkit::MakeWindow(x1, 8, x2, 15, kWhite, kRed, 2);
  toolkit::WriteAt(x1 + (width - 12) / 2, 8, kYellow, kRed, " WARNING!!! ");
  toolkit::WriteAt(text_col, 10, kYellow, kRed, line);
  toolkit::WriteAt(text_col, 11, kYellow, kRed,
                   "The program may have been accidentally corrupted, or");
  toolkit::WriteAt(text_col, 12, kYellow, kRed, "it may have been infected by a computer virus.");
  toolkit::WriteAt(text_col, 13, kYellow, kRed,
                   "Please run your Anti-virus program to check your PC.");
  WaitKeyOrTimeout(10000);
  toolkit::RemoveWindow();
  toolkit::ShowCursor();
  toolkit::SetTextColors(kLightGray, kBlack);
}
}  // namespace

void SelfCheck(const std::string& path_in, bool quiet) {
  std::string path = path_in.substr(0, 79);
  std::string base = book::BaseName(path);
  if (!quiet) {
    toolkit::ClearScreen();
    toolkit::HideCursor();
    toolkit::MakeWindow(20, 10, 60, 14, kYellow, kBlue, 2);
    toolkit::WriteBetween(20, 60, 11, kYellow, kBlue, "Performing Virus check on ");
    // The box holds 39 characters inside its frame.
    toolkit::WriteBetween(20, 60, 12, kYellow, kBlue, CutName(base, 39));
    WaitKeyOrTimeout(1000);
  }
  // The path is the kernel's name of our own file; longer than 79 characters it is still read
  // whole, the cut only applies to what is shown.
  bool ok = book::FilePassesSelfCheck(path_in);
  if (!ok) {
    if (!quiet) toolkit::RemoveWindow();
    ShowFailure(base);
    throw ProgramEnd{0, true, 1};
  }
  if (!quiet) {
    toolkit::WriteBetween(20, 60, 13, kYellow, kBlue, "Passed.. program clear.");
    WaitKeyOrTimeout(1000);
    toolkit::RemoveWindow();
    toolkit::SetTextColors(kLightGray, kBlack);
    toolkit::ClearScreen();
    toolkit::ShowCursor();
  }
}

}  // namespace tw::shell
