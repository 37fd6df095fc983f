/*
 * Passes key reads and key-waiting tests on to the platform's PC object.
 */
#include "toolkit/keyboard.h"

#include "platform/pc.h"

namespace tw::toolkit {

int GetKey() { return platform::ThePc().ReadKey(); }
bool KeyPressed() { return platform::ThePc().KeyWaiting(); }

}  // namespace tw::toolkit
