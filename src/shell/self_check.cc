#include "shell/self_check.h"

#include "book/names.h"
#include "book/self_check_trailer.h"
#include "platform/files.h"
#include "shell/exit_handler.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::shell {
namespace {
void ShowFailure(const std::string& base) {
  toolkit::SetTextColors(7, 0);
  toolkit::ClearScreen();
  toolkit::HideCursor();
  toolkit::MakeWindow(10, 8, 70, 15, 15, 4, 2);
  toolkit::WriteAt(34, 8, 15, 4, " WARNING!!! ");
  toolkit::WriteAt(14, 10, 14, 4, base + " has failed the self-verification test!!");
  toolkit::WriteAt(14, 11, 14, 4, "The program may have been accidentally corrupted, or");
  toolkit::WriteAt(14, 12, 14, 4, "it may have been infected by a computer virus.");
  toolkit::WriteAt(14, 13, 14, 4, "Please run your Anti-virus program to check your PC.");
  WaitKeyOrTimeout(10000);
  toolkit::RemoveWindow();
  toolkit::ShowCursor();
  toolkit::SetTextColors(7, 0);
}
}  // namespace

void SelfCheck(const std::string& path_in, bool quiet) {
  std::string path = path_in.substr(0, 79);
  std::string base = book::BaseName(path);
  if (!quiet) {
    toolkit::ClearScreen();
    toolkit::HideCursor();
    toolkit::MakeWindow(20, 10, 60, 14, 14, 1, 2);
    toolkit::WriteBetween(20, 60, 11, 14, 1, "Performing Virus check on ");
    toolkit::WriteBetween(20, 60, 12, 14, 1, base);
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
    toolkit::WriteBetween(20, 60, 13, 14, 1, "Passed.. program clear.");
    WaitKeyOrTimeout(1000);
    toolkit::RemoveWindow();
    toolkit::SetTextColors(7, 0);
    toolkit::ClearScreen();
    toolkit::ShowCursor();
  }
}

}  // namespace tw::shell
