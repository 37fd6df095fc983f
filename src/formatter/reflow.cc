#include "formatter/reflow.h"

namespace tw::formatter {}  // namespace tw::formatter
