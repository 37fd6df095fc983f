#include "editor/edit_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/files.h"

namespace tw::editor {

std::string_view WithoutEndOfFileMark(std::string_view bytes) {
  const size_t from = bytes.size() > 512 ? bytes.size() - 512 : 0;
  const size_t mark = bytes.find('\x1A', from);
  return mark == std::string_view::npos ? bytes : bytes.substr(0, mark);
}

int LoadEditFile(const std::string& path, EditText& text) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? kCannotOpen : kReadError;
  if (!S_ISREG(st.st_mode)) return kReadError;
  // The mark can cut at most 512 bytes off, so a larger file is refused unread.
  if (static_cast<size_t>(st.st_size) > text.capacity() + 512) return kTooLarge;
  std::string bytes;
  try {
    bytes = platform::ReadWholeFile(path);
  } catch (const platform::RunError&) {
    return kReadError;
  }
  return text.SetFileBytes(WithoutEndOfFileMark(bytes)) ? kLoaded : kTooLarge;
}

bool ReplaceKeepingMode(const std::string& path, std::string_view bytes) {
  // A link stays a link: the file it leads to is the one replaced.
  std::string target = path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) != nullptr) target = real;
  }
  unsigned mode;
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed) {
    // The rename would replace a file its owner made read-only; that is refused as writing it
    // in place would be.
    if (::access(target.c_str(), W_OK) != 0) return false;
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  try {
    platform::ReplaceFile(target, bytes, mode);
  } catch (const platform::RunError&) {
    return false;
  }
  // The new file belongs to whoever the old one did, where that may be given (as root).
  if (existed && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
    [[maybe_unused]] int ignored = ::chown(target.c_str(), st.st_uid, st.st_gid);
  }
  return true;
}

int SaveEditFile(const std::string& path, const EditText& text) {
  return ReplaceKeepingMode(path, text.FileBytes()) ? 0 : 1;
}

}  // namespace tw::editor
