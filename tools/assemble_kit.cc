// Assembles the authoring kit after linking:
//   1. writes the reader's own file length into its length slot (the book data of every book
//      begins there),
//   2. writes the kit's own length, which is where the appended reader will start, into the
//      kit's offset slot,
//   3. appends the reader to the kit and seals the result with the self-check trailer.
// Usage: assemble_kit KIT_LINKED READER_LINKED KIT_OUT READER_OUT
#include <cstdint>
#include <cstdio>
#include <string>

#include "book/build_slots.h"
#include "book/self_check_trailer.h"
#include "platform/files.h"

namespace {

void Fill(std::string& image, tw::book::BuildSlot slot, const char* what) {
  std::string problem = tw::book::FillBuildSlot(image, slot, static_cast<uint32_t>(image.size()));
  if (!problem.empty()) throw tw::platform::RunError(11, std::string(what) + ": " + problem);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: assemble_kit KIT_LINKED READER_LINKED KIT_OUT READER_OUT\n");
    return 2;
  }
  try {
    std::string kit = tw::platform::ReadWholeFile(argv[1]);
    std::string reader = tw::platform::ReadWholeFile(argv[2]);
    Fill(reader, tw::book::BuildSlot::kReaderFileLength, "reader");
    Fill(kit, tw::book::BuildSlot::kReaderStubOffset, "kit");
    tw::platform::ReplaceFile(argv[4], reader, 0755);
    tw::platform::ReplaceFile(argv[3], tw::book::Sealed(kit + reader), 0755);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assemble_kit: %s\n", e.what());
    return 1;
  }
  return 0;
}
