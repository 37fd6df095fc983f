#include "hypertext/hypertext_file.h"

namespace tw::hypertext {
}  // namespace tw::hypertext
