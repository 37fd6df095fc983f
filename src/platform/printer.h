#pragma once
// The printer a book prints on. A print command tests it first, then hands it one job: the
// job's text exactly as it is to be printed (lines ending CR LF, form feeds), in the kit's
// character set (code page 437).
#include <string_view>

namespace tw::platform {

class Printer {
 public:
  virtual ~Printer() = default;
  // True when the printer can take a job now.
  virtual bool Ready() = 0;
  // Prints one job. A failure raises RunError with the DOS error number for it (160 "Device
  // write fault" when the printer takes no more, for example).
  virtual void Print(std::string_view text) = 0;
};

// The printer of a machine without one: never ready.
class NoPrinter : public Printer {
 public:
  bool Ready() override { return false; }
  void Print(std::string_view) override {}
};

}  // namespace tw::platform
