// Stand-ins for CUPS's client library, libcups.so.2, that a program must not be able to use:
// the tests put the folder of one first on LD_LIBRARY_PATH, where the loader finds it before
// the real library. Built twice, as the SDL stand-ins are:
//
// - TW_UNLOADABLE: the library refers to a variable that no library defines, so dlopen fails
//   as it does on a machine without CUPS.
// - otherwise the library loads and has every function the printer calls but
//   cupsFinishDocument. The others answer as a CUPS with an idle default printer that takes
//   every job would, so a program that used them without finding all first would take the
//   printer for ready.
#include <cups/cups.h>

#include <cstring>

#ifdef TW_UNLOADABLE
extern "C" int tw_not_defined_anywhere;
extern "C" cups_dest_t* cupsGetNamedDest(http_t*, const char*, const char*) {
  return reinterpret_cast<cups_dest_t*>(&tw_not_defined_anywhere);
}
#else
namespace {
cups_option_t options[] = {
    {const_cast<char*>("printer-state"), const_cast<char*>("3")},
    {const_cast<char*>("printer-is-accepting-jobs"), const_cast<char*>("true")}};
cups_dest_t dest = {const_cast<char*>("stand-in"), nullptr, 1, 2, options};
}  // namespace

extern "C" {
cups_dest_t* cupsGetNamedDest(http_t*, const char*, const char*) { return &dest; }
void cupsFreeDests(int, cups_dest_t*) {}
const char* cupsGetOption(const char* name, int num_options, cups_option_t* list) {
  for (int i = 0; i < num_options; ++i)
    if (std::strcmp(list[i].name, name) == 0) return list[i].value;
  return nullptr;
}
int cupsCreateJob(http_t*, const char*, const char*, int, cups_option_t*) { return 1; }
http_status_t cupsStartDocument(http_t*, const char*, int, const char*, const char*, int) {
  return HTTP_STATUS_CONTINUE;
}
http_status_t cupsWriteRequestData(http_t*, const char*, size_t) { return HTTP_STATUS_CONTINUE; }
ipp_status_t cupsCancelJob2(http_t*, const char*, int, int) { return IPP_STATUS_OK; }
const char* cupsLastErrorString() { return "successful-ok"; }
}
#endif
