// Run by the printer tests as a child process, so that the environment it starts with decides
// which libcups.so.2 the printer finds (LD_LIBRARY_PATH is read by the loader at start only)
// and which server libcups asks (it reads CUPS_SERVER once a process). It makes the printer as
// the programs do, through the factory the Pc calls at first use, tests it and prints
//   libcups loaded: no|yes     (before the test)
//   ready | not ready
//   libcups loaded: no|yes     (after it)
// then prints each file named on its command line as one job, whatever the test said (a
// printer may stop between the test and the job), and prints "printed" or "error <code>" for
// each, the code being the RunError's.
#include <dlfcn.h>

#include <cstdio>

#include "platform/files.h"
#include "platform/headless_console.h"
#include "platform/pc.h"
#include "platform/printer_factory.h"

namespace {

using namespace tw::platform;

const char* LibcupsLoaded() {
  void* library = ::dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return "no";
  ::dlclose(library);  // drops only the reference RTLD_NOLOAD took
  return "yes";
}

}  // namespace

int main(int argc, char** argv) {
  VirtualClock clock;
  HeadlessConsole console(clock);
  Pc pc(console, clock);
  pc.set_printer_factory(MakePrinter);
  PcScope scope(pc);
  Printer* printer = pc.printer();
  if (printer == nullptr) {
    std::printf("no printer\n");
    return 1;
  }
  std::printf("libcups loaded: %s\n", LibcupsLoaded());
  std::printf("%s\n", printer->Ready() ? "ready" : "not ready");
  std::printf("libcups loaded: %s\n", LibcupsLoaded());
  for (int i = 1; i < argc; ++i) {
    try {
      printer->Print(Cp437PrintJob(ReadWholeFile(argv[i])));
      std::printf("printed\n");
    } catch (const RunError& e) {
      std::printf("error %d\n", e.code);
      std::fprintf(stderr, "%s\n", e.what());
    }
  }
  return 0;
}
