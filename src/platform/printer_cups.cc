#include "platform/printer_cups.h"

// cups.h gives the types and the functions' signatures only: the library itself is opened at
// run time, so a book still starts on a machine without CUPS.
#include <cups/cups.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/files.h"

namespace tw::platform {

namespace {

// The CUPS functions the printer calls, looked up in the shared library by name. The library
// is opened once and stays open for the life of the process: libcups keeps per-thread state
// (the connection to the server, the last error) that refers to its own code.
struct CupsLibrary {
  decltype(&cupsGetNamedDest) get_named_dest;
  decltype(&cupsFreeDests) free_dests;
  decltype(&cupsGetOption) get_option;
  decltype(&cupsCreateJob) create_job;
  decltype(&cupsStartDocument) start_document;
  decltype(&cupsWriteRequestData) write_request_data;
  decltype(&cupsFinishDocument) finish_document;
  decltype(&cupsCancelJob2) cancel_job;
  decltype(&cupsLastErrorString) last_error_string;
};

// The SONAME of CUPS 2's client library, the name its Debian package (libcups2) installs.
constexpr const char* kCupsLibrary = "libcups.so.2";
constexpr const char* kJobTitle = "Tomewise";
// CUPS_FORMAT_TEXT with the text's character set: cupsd types the document by the part before
// the ";", an IPP printer reads the charset parameter.
constexpr const char* kJobFormat = CUPS_FORMAT_TEXT ";charset=utf-8";

template <typename F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(::dlsym(library, name));
  return function != nullptr;
}

// nullptr when the library or one of its functions is missing; that answer is kept too, so a
// machine without CUPS looks for it once.
const CupsLibrary* LoadCups() {
  static const CupsLibrary* const loaded = []() -> const CupsLibrary* {
    void* library = ::dlopen(kCupsLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return nullptr;
    static CupsLibrary cups;
    if (Find(library, "cupsGetNamedDest", cups.get_named_dest) &&
        Find(library, "cupsFreeDests", cups.free_dests) &&
        Find(library, "cupsGetOption", cups.get_option) &&
        Find(library, "cupsCreateJob", cups.create_job) &&
        Find(library, "cupsStartDocument", cups.start_document) &&
        Find(library, "cupsWriteRequestData", cups.write_request_data) &&
        Find(library, "cupsFinishDocument", cups.finish_document) &&
        Find(library, "cupsCancelJob2", cups.cancel_job) &&
        Find(library, "cupsLastErrorString", cups.last_error_string))
      return &cups;
    // A library of that name without one of them is no CUPS the printer can use; it stays
    // loaded, unused.
    return nullptr;
  }();
  return loaded;
}

// The default destination, freed through the library that made it.
struct DestFree {
  const CupsLibrary* cups;
  void operator()(cups_dest_t* dest) const { cups->free_dests(1, dest); }
};
using Dest = std::unique_ptr<cups_dest_t, DestFree>;

// CUPS_HTTP_DEFAULT: the connection libcups keeps to the server CUPS_SERVER (or its
// configuration) names.
Dest DefaultDest(const CupsLibrary& cups) {
  return Dest(cups.get_named_dest(CUPS_HTTP_DEFAULT, nullptr, nullptr), DestFree{&cups});
}

const char* Option(const CupsLibrary& cups, const cups_dest_t& dest, const char* name) {
  return cups.get_option(name, dest.num_options, dest.options);
}

[[noreturn]] void Fault(const std::string& what) { throw RunError(160, what); }

}  // namespace

bool CupsPrinter::Ready() {
  const CupsLibrary* cups = LoadCups();
  if (cups == nullptr) return false;
  Dest dest = DefaultDest(*cups);
  if (!dest) return false;
  // printer-state: 3 idle, 4 processing, 5 stopped (cupsdisable). A destination that does not
  // say is taken as not stopped; one that does not say it accepts jobs is taken as refusing.
  const char* state = Option(*cups, *dest, "printer-state");
  const char* accepting = Option(*cups, *dest, "printer-is-accepting-jobs");
  bool stopped = state != nullptr && std::strtol(state, nullptr, 10) == IPP_PSTATE_STOPPED;
  return !stopped && accepting != nullptr && std::strcmp(accepting, "true") == 0;
}

void CupsPrinter::Print(const PrintJob& print_job) {
  const std::string_view text = print_job.text;
  // CUPS refuses a job without a document's data ("No file in print request"); nothing to
  // print is no fault.
  if (text.empty()) return;
  const CupsLibrary* cups = LoadCups();
  if (cups == nullptr) Fault(std::string("printing: ") + kCupsLibrary + " cannot be used");
  Dest dest = DefaultDest(*cups);
  if (!dest) Fault(std::string("printing: no default printer: ") + cups->last_error_string());
  const std::string name = dest->name;
  auto fail = [&](int job) {
    std::string what = "printing on " + name + ": " + cups->last_error_string();
    // A job whose document never completed would wait on the server for the rest of it.
    if (job != 0) cups->cancel_job(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    Fault(what);
  };
  int job = cups->create_job(CUPS_HTTP_DEFAULT, name.c_str(), kJobTitle, 0, nullptr);
  if (job == 0) fail(0);
  if (cups->start_document(CUPS_HTTP_DEFAULT, name.c_str(), job, kJobTitle, kJobFormat, 1) !=
      HTTP_STATUS_CONTINUE)
    fail(job);
  if (cups->write_request_data(CUPS_HTTP_DEFAULT, text.data(), text.size()) != HTTP_STATUS_CONTINUE)
    fail(job);
  if (cups->finish_document(CUPS_HTTP_DEFAULT, name.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
    fail(job);
}

}  // namespace tw::platform
