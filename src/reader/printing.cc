#include "reader/printing.h"

#include <string>

#include "book/text_file.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/pc.h"
#include "reader/output_lines.h"
#include "shell/prompts.h"
#include "toolkit/cursor.h"
#include "toolkit/keyboard.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace tw::reader {

using namespace platform::colours;

namespace {
// The output windows: borderless, on row 20 from column 1.
constexpr int kWindowRow = 20;
constexpr int kWindowRight = 25;
// The file name is read in a field of 16 characters from column 11, so the print-to-disk window
// reaches to column 26: the field lies inside it, and closing it puts back every cell the field
// wrote on.
constexpr int kFileNameColumn = 11;
constexpr int kFileNameWidth = 16;
constexpr int kFileNameWindowRight = kFileNameColumn + kFileNameWidth - 1;

platform::Printer* ReadyPrinter() {
  platform::Printer* printer = platform::ThePc().printer();
  if (printer != nullptr && printer->Ready()) return printer;
  shell::ShowMessage("Printer not ready");
  return nullptr;
}
}  // namespace

bool PrinterReady() {
  platform::Printer* printer = platform::ThePc().printer();
  return printer != nullptr && printer->Ready();
}

void PrintScreen(const book::ChapterLines& lines, int first, int last) {
  platform::Printer* printer = ReadyPrinter();
  if (printer == nullptr) return;
  printer->Print(PagePrintJob(lines, first, last));
}

void PrintAll(const book::ChapterLines& lines, int count) {
  platform::Printer* printer = ReadyPrinter();
  if (printer == nullptr) return;
  toolkit::MakeWindow(1, kWindowRow, kWindowRight, kWindowRow, kYellow, kRed, 0);
  toolkit::WriteBetween(1, kWindowRight, kWindowRow, kYellow, kRed, "Printing.. ");
  platform::ThePc().Present();
  platform::PrintJob job = PagePrintJob(lines, 1, count);
  // The window goes however the printing ends.
  try {
    printer->Print(job);
  } catch (...) {
    toolkit::RemoveWindow();
    throw;
  }
  toolkit::RemoveWindow();
}

void PrintToDisk(const book::ChapterLines& lines, int count, uint8_t bar_attr) {
  toolkit::MakeWindow(1, kWindowRow, kFileNameWindowRight, kWindowRow, bar_attr & 0x0F,
                      (bar_attr >> 4) & 0x07, 0);
  toolkit::FastWrite(1, kWindowRow, bar_attr, "Filename : ");
  toolkit::ShowCursor();
  shell::LineInputResult in =
      shell::ReadLineField(kFileNameColumn, kWindowRow, kFileNameWidth, bar_attr);
  toolkit::HideCursor();
  toolkit::RemoveWindow();
  std::string name = toolkit::StripChar(in.text, ' ', true, true);
  if (name.empty() || !shell::IsLegalFileName(name)) return;
  // The legal-name check takes any existing name, a directory's too; a directory is the
  // reader's slip of the name, not a failing disk.
  if (platform::IsDirectory(platform::ResolveName(name))) {
    shell::ShowMessage(book::DirectoryInPlaceOfText(name));
    return;
  }
  // A file for people: UTF-8 with CR LF line ends.
  platform::ReplaceFile(platform::ResolveName(name), OutputFileText(lines, 1, count));
}

int AskResume(int stored_top) {
  toolkit::ClearScreen();
  toolkit::HideCursor();
  toolkit::MakeWindow(12, 10, 69, 12, kYellow, kBlue, 2);
  toolkit::WriteAt(14, 11, kYellow, kBlue, "You have already started this Chapter. Resume (y/n) ?");
  int top = 0;
  while (top == 0) {
    int key = toolkit::GetKey();
    if (key == 'Y' || key == 'y') top = stored_top;
    if (key == 'N' || key == 'n' || key == platform::keys::kEscape) top = 1;  // Escape: not now
  }
  toolkit::RemoveWindow();
  return top;
}

}  // namespace tw::reader
