#pragma once
// Chooses the printer a program prints on.
//
// Setting: the environment variable TOMEWISE_PRINTER. When it is set and not empty it names a
// device or file that jobs are written to raw, appended (/dev/usb/lp0, /dev/lp0, or a plain
// file): the way to a printer without CUPS. Otherwise the printer is the CUPS default
// destination, libcups being loaded at the first test of the printer.
#include <memory>

#include "platform/printer.h"

namespace tw::platform {

inline constexpr const char* kPrinterVariable = "TOMEWISE_PRINTER";

std::unique_ptr<Printer> MakePrinter();

}  // namespace tw::platform
