#pragma once
// A printer reached as a file: a printer device (/dev/usb/lp0, /dev/lp0) or a plain file that
// collects the jobs. The job's bytes go out as they are; nothing in between translates them.
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace tw::platform {

class DevicePrinter : public Printer {
 public:
  explicit DevicePrinter(std::string path) : path_(std::move(path)) {}

  // True when the path opens for writing. Like the print itself it opens to append, creating
  // a plain file that does not exist yet (when its directory does).
  bool Ready() override;
  // Appends the job's raw bytes; a failure to open or write raises the RunError of that
  // failure.
  void Print(const PrintJob& job) override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tw::platform
