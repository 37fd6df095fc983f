// A stand-in for CUPS's client library, libcups.so.2, that keeps a record of the job a program
// sends instead of printing it: the tests put its folder first on LD_LIBRARY_PATH, where the
// loader finds it before the real library. It answers as a CUPS whose default printer
// "recorder" is idle and takes every job, and appends to the file TW_CUPS_RECORD names a line
// for each call that makes a job:
//   create-job DEST TITLE OPTIONS
//   start-document DEST JOB TITLE FORMAT LAST
//   data N               then the N bytes written, then a line end
//   finish-document DEST
//   cancel-job DEST JOB
#include <cups/cups.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
cups_option_t options[] = {
    {const_cast<char*>("printer-state"), const_cast<char*>("3")},
    {const_cast<char*>("printer-is-accepting-jobs"), const_cast<char*>("true")}};
cups_dest_t dest = {const_cast<char*>("recorder"), nullptr, 1, 2, options};

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...) {
  const char* path = std::getenv("TW_CUPS_RECORD");
  if (path == nullptr) return;
  FILE* f = std::fopen(path, "ab");
  if (f == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fclose(f);
}
}  // namespace

extern "C" {
cups_dest_t* cupsGetNamedDest(http_t*, const char*, const char*) { return &dest; }
void cupsFreeDests(int, cups_dest_t*) {}
const char* cupsGetOption(const char* name, int num_options, cups_option_t* list) {
  for (int i = 0; i < num_options; ++i)
    if (std::strcmp(list[i].name, name) == 0) return list[i].value;
  return nullptr;
}
int cupsCreateJob(http_t*, const char* name, const char* title, int num_options, cups_option_t*) {
  Record("create-job %s %s %d\n", name, title, num_options);
  return 1;
}
http_status_t cupsStartDocument(http_t*, const char* name, int job, const char* title,
                                const char* format, int last) {
  Record("start-document %s %d %s %s %d\n", name, job, title, format, last);
  return HTTP_STATUS_CONTINUE;
}
http_status_t cupsWriteRequestData(http_t*, const char* data, size_t length) {
  Record("data %zu\n%.*s\n", length, static_cast<int>(length), data);
  return HTTP_STATUS_CONTINUE;
}
ipp_status_t cupsFinishDocument(http_t*, const char* name) {
  Record("finish-document %s\n", name);
  return IPP_STATUS_OK;
}
ipp_status_t cupsCancelJob2(http_t*, const char* name, int job, int) {
  Record("cancel-job %s %d\n", name, job);
  return IPP_STATUS_OK;
}
const char* cupsLastErrorString() { return "successful-ok"; }
}
