#include "reader/reader_main.h"

#include "platform/build_slots.h"

namespace tw::reader {
int ReaderMain(int, char**) { return tw::platform::ReaderFileLength() == 0 ? 1 : 0; }
}  // namespace tw::reader
