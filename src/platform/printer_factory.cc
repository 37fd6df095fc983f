/*
 * Reads the environment afresh at each call to pick the printer.
 */
#include "platform/printer_factory.h"

#include <cstdlib>

#include "platform/printer_cups.h"
#include "platform/printer_device.h"

namespace tw::platform {

std::unique_ptr<Printer> MakePrinter() {
  const char* device = std::getenv(kPrinterVariable);
  // The printer keeps its own copy of the path, so later environment changes don't reach it.
  if (device != nullptr && *device != '\0') return std::make_unique<DevicePrinter>(device);
  return std::make_unique<CupsPrinter>();
}

}  // namespace tw::platform
