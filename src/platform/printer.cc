/*
 * Converts CP437 text to UTF-8 run by run, copying the CR, LF, tab and form feed between runs
 * unchanged.
 */
#include "platform/printer.h"

#include "platform/cp437.h"

namespace tw::platform {

PrintJob Cp437PrintJob(std::string_view cp437) {
  PrintJob job{std::string(cp437), {}};
  size_t start = 0;
  while (start <= cp437.size()) {
    size_t end = cp437.find_first_of("\r\n\t\f", start);
    if (end == std::string_view::npos) end = cp437.size();
    job.text += Cp437ToUtf8(cp437.substr(start, end - start));
    if (end < cp437.size()) job.text.push_back(cp437[end]);
    // After the last run start becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return job;
}

}  // namespace tw::platform
