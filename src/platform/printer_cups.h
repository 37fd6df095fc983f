#pragma once
// The printer as the CUPS default destination. The CUPS library (libcups.so.2) is opened the
// first time the printer is tested, never linked: a program starts without it, and on a
// machine that lacks it (or has a library of that name without a function used here) the
// printer is simply never ready. CUPS's own settings apply as in any CUPS client: CUPS_SERVER
// names the server (a host or a socket path), LPDEST or PRINTER and lpoptions may name the
// default destination, else the server's default is taken.
#include <string_view>

#include "platform/printer.h"

namespace tw::platform {

class CupsPrinter : public Printer {
 public:
  // Ready: the library is there, a default destination exists, it is not stopped (disabled)
  // and it accepts jobs. Asked of the server each time, so a printer switched on or off
  // between two print commands is seen.
  bool Ready() override;
  // Sends the job to the default destination as one raw job ("Tomewise"), so CUPS passes its
  // bytes to the printer untouched. Any failure raises RunError 160 ("Device write fault").
  void Print(std::string_view text) override;
};

}  // namespace tw::platform
