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
  // Sends the job's text to the default destination as one job ("Tomewise") of UTF-8 plain
  // text, which CUPS's filters lay out for whatever printer the destination is (PostScript,
  // PDF, IPP Everywhere, a raster driver), a form feed starting a new page. Any failure raises
  // RunError 160 ("Device write fault").
  void Print(const PrintJob& job) override;
};

}  // namespace tw::platform
