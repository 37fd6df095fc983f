#include "compiler/source_checks.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <vector>

#include "book/book_format.h"
#include "book/codec.h"
#include "book/names.h"
#include "book/text_file.h"
#include "hypertext/hypertext_file.h"
#include "platform/files.h"

namespace tw::compiler {

using platform::File;

namespace {
constexpr std::string_view kNotHypertext = " is not a compiled HyperText file.";
// What the hypertext index reader says after the name of a damaged file.
constexpr std::string_view kDamagedHypertext = " is not a Hypertext file.";
constexpr std::string_view kNotFont = " is not a Font file.";
}  // namespace

std::string CheckNotDirectory(const std::string& name) {
  if (!platform::IsDirectory(platform::ResolveName(name))) return "";
  return book::DirectoryInPlaceOfText(name);
}

std::string CheckOutputName(const std::string& path) {
  if (!platform::IsDirectory(path)) return "";
  return book::MessageWithName("", path,
                               " is a directory: no book can be written under that name.");
}

std::string CheckMemory(uint64_t largest_free_block) {
  return largest_free_block < kCompileMemoryNeeded ? "Insufficient memory to execute" : "";
}

uint64_t LargestFreeBlock() {
  char* probe = new (std::nothrow) char[kCompileMemoryNeeded];
  if (probe == nullptr) return 0;
  delete[] probe;
  return kCompileMemoryNeeded;
}

std::string CheckLegalFileName(const std::string& name) { return book::LegalNameProblem(name); }

std::string CheckChapterText(const std::string& name) {
  // Read as the compile reads it, so both count the same lines.
  book::TextLines read;
  book::ReadTextLinesInto(name, read, book::kPackedTextReserved);
  return CheckChapterLines(name, read.lines);
}

std::string CheckChapterLines(const std::string& name, std::span<const std::string_view> lines) {
  size_t count = 0;
  for (std::string_view line : lines) {
    if (line.size() > static_cast<size_t>(book::kMaxLineText)) {
      return book::MessageWithName("A line in ", name, " is longer than 80 characters.");
    }
    if (++count > static_cast<size_t>(book::kMaxChapterLines)) {
      return book::MessageWithName("", name, " is longer than 790 lines.");
    }
  }
  return "";
}

std::string UnshownCharactersNote(const std::string& name, const book::UnshownCharacters& unshown) {
  if (unshown.count == 0) return "";
  auto counted = [](size_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
  };
  const std::string what =
      counted(unshown.count, " character has", " characters have") + " no screen form";
  const std::string rest =
      ": " + what + " (first on line " + std::to_string(unshown.first_line) + ").";
  constexpr size_t kLine = 80;
  std::string shown = name.substr(0, name.find_last_not_of(' ') + 1);
  if (shown.size() + rest.size() > kLine) shown = shown.substr(shown.find_last_of("/\\") + 1);
  if (shown.size() + rest.size() > kLine) {
    const size_t room = kLine > rest.size() + 3 ? kLine - rest.size() - 3 : 0;
    shown = "..." + shown.substr(shown.size() - std::min(room, shown.size()));
  }
  return (shown + rest).substr(0, kLine);
}

std::string CheckHypertextFile(const std::string& name) {
  if (std::string legal = CheckLegalFileName(name); !legal.empty()) return legal;
  std::string path = platform::ResolveName(name);
  if (!platform::FileExists(path))
    return book::MessageWithName("HyperText File ", name, " was not found");
  if (platform::IsDirectory(path)) return book::MessageWithName("", name, kNotHypertext);
  File file(path, File::Mode::kRead);
  uint64_t size = file.Size();
  if (size > kMaxHypertextSize)
    return book::MessageWithName("", name, " is too large to be appended.");
  // The header opens with the signature: a length byte 3, "H", the byte 4, "P".
  if (size >= book::kHypertextHeaderSize) {
    char header[book::kHypertextHeaderSize];
    file.Read(header, sizeof header);
    const std::string_view signature(reinterpret_cast<const char*>(hypertext::kSignature),
                                     sizeof hypertext::kSignature);
    if (std::string_view(header, 4) == signature) {
      // The rest of the file must be sound too, or the book would carry a block its reader
      // refuses.
      // The index reader names the file in its own message: the name goes in as short as that
      // message needs to fit.
      std::string fitted = book::MessageWithName("", name, kDamagedHypertext);
      fitted.resize(fitted.size() - kDamagedHypertext.size());
      return hypertext::ReadHypertextIndex(file, 0, size, fitted).error;
    }
  }
  return book::MessageWithName("", name, kNotHypertext);
}

std::string CheckFontFile(const std::string& name) {
  if (std::string legal = CheckLegalFileName(name); !legal.empty()) return legal;
  std::string path = platform::ResolveName(name);
  if (!platform::FileExists(path))
    return book::MessageWithName("Font File ", name, " was not found");
  if (platform::IsDirectory(path)) return book::MessageWithName("", name, kNotFont);
  File file(path, File::Mode::kRead);
  if (file.Size() != book::kFontFileSize) return book::MessageWithName("", name, kNotFont);
  return "";
}

}  // namespace tw::compiler
