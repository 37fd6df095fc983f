#include "reader/bookmark_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "book/little_endian.h"
#include "book/names.h"

namespace tw::reader {
namespace {

// An exclusive flock on a directory for its lifetime. Every copy of a book stores its
// bookmarks under it, so a store never reads the file while another copy replaces it. The
// directory is locked rather than the file, which each store renames a new file over. The
// lock is held for a read and a small write; a holder that keeps it for seconds (a stopped
// process) is waited for five seconds, then the store fails. A file system without flock on
// directories stores unlocked.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& dir)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) throw BookmarkDirectoryUnusable(platform::DosErrorFromErrno(errno, true), dir);
    for (int tries = 0; ::flock(fd_, LOCK_EX | LOCK_NB) != 0;) {
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return;
      if (++tries > 500) {
        ::close(fd_);
        throw platform::RunError(5, dir + ": locked");
      }
      const timespec pause{0, 10'000'000};
      ::nanosleep(&pause, nullptr);
    }
  }
  ~DirectoryLock() { ::close(fd_); }  // closing the last descriptor releases the lock
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_;
};

}  // namespace

int BookmarkTable::Get(int chapter) const {
  if (chapter < 1 || chapter > kBookmarkEntries) return 0;
  return top[static_cast<size_t>(chapter - 1)];
}

void BookmarkTable::Set(int chapter, int top_line) {
  if (chapter < 1 || chapter > kBookmarkEntries) return;
  top[static_cast<size_t>(chapter - 1)] = static_cast<int16_t>(top_line);
}

std::string BookmarkFileName(std::string_view program_path) {
  return book::BaseName(program_path) + ".BMK";
}

BookmarkTable ParseBookmarks(std::string_view bytes) {
  BookmarkTable table;
  if (bytes.size() != kBookmarkFileSize) return table;
  for (size_t k = 0; k < table.top.size(); ++k)
    table.top[k] = static_cast<int16_t>(book::GetU16(bytes, 2 * k));
  return table;
}

std::string SerialiseBookmarks(const BookmarkTable& table) {
  std::string out;
  out.reserve(kBookmarkFileSize);
  for (int16_t top : table.top) book::PutU16(out, static_cast<uint16_t>(top));
  return out;
}

BookmarkTable ReadBookmarkFile(const std::string& name) {
  if (!platform::FileExists(name)) return {};
  // One byte more than a table tells a file of another size without reading all of it.
  platform::File file(name, platform::File::Mode::kRead);
  std::string bytes(kBookmarkFileSize + 1, '\0');
  bytes.resize(file.ReadSome(bytes.data(), bytes.size()));
  return ParseBookmarks(bytes);
}

void WriteBookmarkFile(const std::string& name, const BookmarkTable& table) {
  platform::ReplaceFile(name, SerialiseBookmarks(table));
}

void StoreBookmark(const std::string& path, int chapter, int top_line) {
  DirectoryLock lock(platform::DirectoryOf(path));
  std::optional<platform::FileReplacement> file;
  try {
    file.emplace(path);
  } catch (const platform::RunError& e) {
    throw BookmarkDirectoryUnusable(e.code, e.what());
  }
  BookmarkTable table = ReadBookmarkFile(path);
  table.Set(chapter, top_line);
  file->Write(SerialiseBookmarks(table));
  file->Commit();
}

std::string BookmarkStateDirectory() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/tomewise";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return "";
  return std::string(home) + "/.local/state/tomewise";
}

void MakeStateDirectory(const std::string& dir) {
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw platform::RunError(platform::DosErrorFromErrno(errno, true), part);
    if (end == std::string::npos) break;
  }
  if (!platform::IsDirectory(dir)) throw platform::RunError(3, dir);
}

std::string BookmarkFileToRead(const std::string& name, const std::string& kept_name) {
  const bool here = platform::FileExists(name);
  const bool kept = !kept_name.empty() && platform::FileExists(kept_name);
  const std::string dir = platform::DirectoryOf(name);
  if (here && (!kept || ::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0)) return name;
  return kept ? kept_name : name;
}

}  // namespace tw::reader
