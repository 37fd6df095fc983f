// Compiles a hypertext source into its compiled file beside it, with the text box's colours:
//   make_hypertext SOURCE.HYS TEXT_COLOUR BACKGROUND_COLOUR
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "hypertext/hypertext_file.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_hypertext SOURCE.HYS TEXT_COLOUR BACKGROUND_COLOUR\n");
    return 2;
  }
  try {
    int fg = std::atoi(argv[2]), bg = std::atoi(argv[3]);
    if (fg < 0 || fg > 15 || bg < 0 || bg > 7) {
      std::fprintf(stderr, "make_hypertext: colours are 0 to 15 on 0 to 7\n");
      return 2;
    }
    tw::hypertext::Result r = tw::hypertext::CompileHypertext(argv[1], static_cast<uint8_t>(fg),
                                                              static_cast<uint8_t>(bg));
    if (!r.ok()) {
      std::fprintf(stderr, "make_hypertext: %s\n", r.error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_hypertext: %s\n", e.what());
    return 1;
  }
  return 0;
}
