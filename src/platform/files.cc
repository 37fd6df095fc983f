#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace tw::platform {

int DosErrorFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case ENAMETOOLONG: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EISDIR: case ETXTBSY: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EROFS: return 150;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;
    case EXDEV: return 17;
    case EIO: return writing ? 160 : 161;
    default: return writing ? 101 : 100;
  }
}

namespace {
[[noreturn]] void Fail(int err, bool writing, const std::string& what) {
  throw RunError(DosErrorFromErrno(err, writing), what + ": " + std::strerror(err));
}
}  // namespace

File::File(const std::string& path, Mode mode) : path_(path) {
  int flags = mode == Mode::kRead ? O_RDONLY : mode == Mode::kReadWrite ? O_RDWR
                                                                        : O_RDWR | O_CREAT | O_TRUNC;
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd_ < 0) Fail(errno, mode == Mode::kCreate, path);
}

File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

void File::Read(void* buf, size_t n) {
  if (ReadSome(buf, n) != n) throw RunError(100, path_ + ": unexpected end of file");
}

size_t File::ReadSome(void* buf, size_t n) {
  if (fd_ < 0) throw RunError(103, "file not open");
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  while (done < n) {
    ssize_t r = ::read(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(errno, false, path_);
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return done;
}

void File::Write(const void* buf, size_t n) {
  if (fd_ < 0) throw RunError(103, "file not open");
  size_t done = 0;
  const auto* p = static_cast<const char*>(buf);
  while (done < n) {
    ssize_t r = ::write(fd_, p + done, n - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      Fail(errno, true, path_);
    }
    done += static_cast<size_t>(r);
  }
}

void File::Seek(uint64_t pos) {
  if (::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) Fail(errno, false, path_);
}

uint64_t File::Tell() {
  off_t r = ::lseek(fd_, 0, SEEK_CUR);
  if (r < 0) Fail(errno, false, path_);
  return static_cast<uint64_t>(r);
}

uint64_t File::Size() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail(errno, false, path_);
  return static_cast<uint64_t>(st.st_size);
}

void File::Close() {
  if (fd_ < 0) return;
  int r = ::close(fd_);
  fd_ = -1;
  if (r != 0) Fail(errno, true, path_);
}

void File::Sync() {
  if (::fsync(fd_) != 0 && errno != EINVAL) Fail(errno, true, path_);
}

std::string ReadWholeFile(const std::string& path) {
  File f(path, File::Mode::kRead);
  std::string data(f.Size(), '\0');
  data.resize(f.ReadSome(data.data(), data.size()));
  return data;
}

void ReplaceFile(const std::string& path, std::string_view data, unsigned mode) {
  std::string dir = ".";
  auto slash = path.rfind('/');
  if (slash != std::string::npos) dir = slash == 0 ? "/" : path.substr(0, slash);
  std::string tmpl = dir + "/.tw-XXXXXX";
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail(errno, true, path);
  ::close(fd);
  try {
    File f(tmpl, File::Mode::kReadWrite);
    f.Write(data);
    f.Sync();
    f.Close();
    if (::chmod(tmpl.c_str(), mode) != 0) Fail(errno, true, tmpl);
    if (::rename(tmpl.c_str(), path.c_str()) != 0) Fail(errno, true, path);
  } catch (...) {
    ::unlink(tmpl.c_str());
    throw;
  }
}

void RemoveFile(const std::string& path, bool missing_is_fine) {
  if (::unlink(path.c_str()) == 0) return;
  if (missing_is_fine && errno == ENOENT) return;
  Fail(errno, true, path);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string OwnExecutablePath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n < 0) Fail(errno, false, "/proc/self/exe");
  return std::string(buf, static_cast<size_t>(n));
}

std::string FromDosName(std::string_view name) {
  std::string out(name);
  if (out.size() >= 2 && out[1] == ':' && std::isalpha(static_cast<unsigned char>(out[0]))) {
    out.erase(0, 2);
  }
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}
}  // namespace

std::string ResolveName(std::string_view name) {
  std::string path = FromDosName(name);
  if (path.empty() || FileExists(path)) return path;
  // Walk the path component by component, matching each case-insensitively.
  std::string done = path[0] == '/' ? "/" : "";
  size_t pos = path[0] == '/' ? 1 : 0;
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(pos, next - pos);
    if (!part.empty()) {
      std::string candidate = done + part;
      if (!FileExists(candidate)) {
        DIR* d = ::opendir(done.empty() ? "." : done.c_str());
        if (d == nullptr) return path;
        std::string found;
        while (dirent* e = ::readdir(d)) {
          if (EqualNoCase(e->d_name, part)) {
            found = e->d_name;
            break;
          }
        }
        ::closedir(d);
        if (found.empty()) return path;
        candidate = done + found;
      }
      done = candidate;
      if (next < path.size()) done += "/";
    }
    pos = next + 1;
  }
  return done;
}

bool MatchMask(std::string_view name, std::string_view mask) {
  // DOS takes "*.*" as every file, with or without an extension.
  if (mask == "*.*" || mask == "*") return true;
  size_t n = 0, m = 0, star_m = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' ||
                            std::tolower(static_cast<unsigned char>(mask[m])) ==
                                std::tolower(static_cast<unsigned char>(name[n])))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star_m = m++;
      star_n = n;
    } else if (star_m != std::string_view::npos) {
      m = star_m + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace tw::platform
