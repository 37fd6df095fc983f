/*
 * Judges a name by resolving it and, when no file exists there, by creating one and removing it.
 */
#include "shell/file_names.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/files.h"

namespace tw::shell {

std::string LegalNameProblem(std::string_view name) {
  if (name.find_first_of("*?") != std::string_view::npos) return "Wild cards are not supported.";
  std::string path = platform::ResolveName(name);
  if (!path.empty() && platform::FileExists(path)) return "";
  // O_EXCL fails on an existing entry, so the unlink below removes only what this call made.
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return "Illegal file name " + std::string(name);
  ::close(fd);
  ::unlink(path.c_str());
  return "";
}

}  // namespace tw::shell
