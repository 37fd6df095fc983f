#include "voice/voice_file.h"

namespace tw::voice {}  // namespace tw::voice
