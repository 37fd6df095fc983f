#include "book/names.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

namespace tw::book {
namespace {
// Where the file's own name begins: after the last directory separator or drive colon.
size_t OwnNameStart(std::string_view name) {
  size_t cut = name.find_last_of("/\\:");
  return cut == std::string_view::npos ? 0 : cut + 1;
}
}  // namespace

std::string StripExtension(std::string_view name) {
  size_t base = OwnNameStart(name);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot < base) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string WithExtension(std::string_view name, std::string_view extension, size_t capacity) {
  return (StripExtension(name) + std::string(extension)).substr(0, capacity);
}

std::string BaseName(std::string_view path) {
  std::string_view base = path.substr(OwnNameStart(path));
  size_t dot = base.rfind('.');
  if (dot != std::string_view::npos && dot > 0) base = base.substr(0, dot);
  return std::string(base);
}

std::string MessageWithName(std::string_view before, std::string_view name,
                            std::string_view after) {
  constexpr std::string_view kCut = "...";
  const size_t around = before.size() + after.size();
  std::string out(before);
  // A name cut to nothing but the dots would say nothing: then the line is left to be cut.
  if (around + name.size() > kMessageWidth && around + kCut.size() < kMessageWidth) {
    out += kCut;
    out += name.substr(name.size() - (kMessageWidth - around - kCut.size()));
  } else {
    out += name;
  }
  out += after;
  return out;
}

std::string LegalNameProblem(std::string_view name) {
  std::string path = platform::ResolveName(name);
  const bool exists = !path.empty() && platform::FileExists(path);
  // A "?" may also stand for a character of a real file's name that CP437 cannot show: such a
  // file, picked or typed as it is shown, is no wild card.
  if (name.find_first_of("*?") != std::string_view::npos && !exists)
    return "Wild cards are not supported.";
  if (exists) return "";
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return MessageWithName("Illegal file name ", name, "");
  ::close(fd);
  ::unlink(path.c_str());
  return "";
}

}  // namespace tw::book
