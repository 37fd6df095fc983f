#include "fonts/font_file.h"

namespace tw::fonts {}  // namespace tw::fonts
