#include "shell/self_check.h"

#include "platform/files.h"
#include "shell/exit_handler.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::shell {
namespace {
std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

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

bool SelfCheckPasses(const std::string& path) {
  platform::File f(path, platform::File::Mode::kRead);
  uint64_t size = f.Size();
  if (size < static_cast<uint64_t>(kMinSelfCheckedSize)) return false;
  unsigned char stored[4];
  f.Seek(size - 4);
  f.Read(stored, 4);
  uint32_t want = static_cast<uint32_t>(stored[0]) | static_cast<uint32_t>(stored[1]) << 8 |
                  static_cast<uint32_t>(stored[2]) << 16 | static_cast<uint32_t>(stored[3]) << 24;
  unsigned char buf[512];
  uint32_t total = 0;
  f.Seek(0);
  f.Read(buf, sizeof buf);
  for (unsigned char b : buf) total += b;
  f.Seek(size - 517);
  f.Read(buf, sizeof buf);
  for (unsigned char b : buf) total += b;
  return total == want;
}

void SelfCheck(const std::string& path_in, bool quiet) {
  std::string path = path_in.substr(0, 79);
  std::string base = BaseName(path);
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
  bool ok = SelfCheckPasses(path_in);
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
