// Assembles the authoring kit after linking:
//   1. writes the reader's own file length into its length slot (the book data of every book
//      begins there),
//   2. writes the kit's own length, which is where the appended reader will start, into the
//      kit's offset slot,
//   3. appends the reader to the kit and seals the result with the self-check trailer
//      (marker 9Ch and the 32-bit sum of the first and last 512 bytes before it).
// Each slot is 4 little-endian bytes right after a marker that occurs once in its program.
// Usage: assemble_kit KIT_LINKED READER_LINKED KIT_OUT READER_OUT
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::string("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& data) {
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) throw std::string("cannot write " + tmp);
  }
  chmod(tmp.c_str(), 0755);
  if (std::rename(tmp.c_str(), path.c_str()) != 0) throw std::string("cannot rename " + tmp);
}

void Fill(std::string& image, const std::string& marker, uint32_t value, const std::string& what) {
  size_t at = image.find(marker);
  if (at == std::string::npos) throw std::string("no slot marker in " + what);
  if (image.find(marker, at + 1) != std::string::npos) throw std::string("marker twice in " + what);
  at += marker.size();
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t Sum(const std::string& body) {
  uint32_t sum = 0;
  for (size_t i = 0; i < 512; ++i) sum += static_cast<unsigned char>(body[i]);
  for (size_t i = body.size() - 512; i < body.size(); ++i) sum += static_cast<unsigned char>(body[i]);
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: assemble_kit KIT_LINKED READER_LINKED KIT_OUT READER_OUT\n");
    return 2;
  }
  try {
    std::string kit = Read(argv[1]);
    std::string reader = Read(argv[2]);
    // The markers are built here from two halves so this tool's own text never matches.
    Fill(reader, std::string("TWRDRLEN") + "#slot#", static_cast<uint32_t>(reader.size()), "reader");
    Fill(kit, std::string("TWSTUBOF") + "#slot#", static_cast<uint32_t>(kit.size()), "kit");
    std::string body = kit + reader;
    uint32_t sum = Sum(body);
    std::string trailer(1, static_cast<char>(0x9C));
    for (int i = 0; i < 4; ++i) trailer.push_back(static_cast<char>((sum >> (8 * i)) & 0xFF));
    Write(argv[4], reader);
    Write(argv[3], body + trailer);
  } catch (const std::string& e) {
    std::fprintf(stderr, "assemble_kit: %s\n", e.c_str());
    return 1;
  }
  return 0;
}
