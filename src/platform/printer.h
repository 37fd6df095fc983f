#pragma once
// The printer a book prints on. A print command tests it first, then hands it one job in the
// two forms a printer may take, and the printer sends the one it prints.
#include <string>
#include <string_view>

namespace tw::platform {

struct PrintJob {
  // For a printer that prints the bytes it is sent: the kit's character set (code page 437),
  // lines ending CR LF, a form feed ending each page, exactly as the printer is to get them.
  std::string raw;
  // The same job as UTF-8 text for a print server that lays text out itself: each character as
  // the screen shows it, lines ending CR LF, pages ending with a form feed. A page break is a
  // form feed alone, with no line end after it (which would begin one more, empty, page).
  std::string text;
};

// A job of CP437 text as it is to be printed raw, with its UTF-8 form: carriage returns, line
// feeds, tabs and form feeds keep their meaning there, every other code is written as its
// character (Cp437ToUtf8).
PrintJob Cp437PrintJob(std::string_view cp437);

class Printer {
 public:
  virtual ~Printer() = default;
  // True when the printer can take a job now.
  virtual bool Ready() = 0;
  // Prints one job. A failure raises RunError with the DOS error number for it (160 "Device
  // write fault" when the printer takes no more, for example).
  virtual void Print(const PrintJob& job) = 0;
};

// The printer of a machine without one: never ready.
class NoPrinter : public Printer {
 public:
  bool Ready() override { return false; }
  void Print(const PrintJob&) override {}
};

}  // namespace tw::platform
