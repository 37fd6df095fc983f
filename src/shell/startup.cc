#include "shell/startup.h"

#include "platform/build_slots.h"

namespace tw::shell {
int TomewiseMain() { return tw::platform::ReaderStubOffset() == 0 ? 1 : 0; }
}  // namespace tw::shell
