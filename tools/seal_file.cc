// Appends the self-check trailer to a file, so that it passes the check whatever else it holds:
//   seal_file FILE
#include <cstdio>
#include <exception>

#include "book/self_check_trailer.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: seal_file FILE\n");
    return 2;
  }
  try {
    tw::platform::File file(argv[1], tw::platform::File::Mode::kReadWrite);
    tw::book::SealFile(file);
    file.Close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "seal_file: %s\n", e.what());
    return 1;
  }
  return 0;
}
