/*
 * Wraps POSIX files for code that expects DOS error numbers: failed system calls mostly end in
 * Fail, which throws a RunError with the mapped number. File owns one descriptor, and
 * FileReplacement builds on it to write a temporary file that takes the target's name only in
 * Commit. The name functions turn a DOS name into a disk path; ResolveName tries exact spellings
 * first and then searches the directories case-blind, with the list of picked paths settling ties.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/cp437.h"

namespace tw::platform {

// The direction matters only for EIO and for codes not listed: EIO gives 160 when writing and 161
// when reading, while ENOENT gives 2 either way.
int DosErrorFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case ENAMETOOLONG: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EROFS: return 150;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;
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
  // kCreate empties an existing file, and opens for reading too, so that what was written can be
  // read back through the same File.
  int flags = mode == Mode::kRead        ? O_RDONLY
              : mode == Mode::kReadWrite ? O_RDWR
                                         : O_RDWR | O_CREAT | O_TRUNC;
  // O_CLOEXEC keeps the descriptor out of programs started later. The mode 0644 counts only when
  // the file is created, and the umask narrows it.
  fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd_ < 0) Fail(errno, mode == Mode::kCreate, path);
}

// The name is a mere label that shows up in error messages; no directory entry exists, and the
// contents go when the last descriptor closes.
File File::InMemory(const std::string& name) {
  int fd = ::memfd_create(name.c_str(), MFD_CLOEXEC);
  if (fd < 0) Fail(errno, true, name);
  return File(fd, name);
}

// An error from close is lost here, as a destructor must not throw; call Close first where it
// matters.
File::~File() {
  if (fd_ >= 0) ::close(fd_);
}

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  // With -1 the source's destructor closes nothing, so the descriptor keeps exactly one owner.
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

// All n bytes or an exception; after a short read the position has already moved past the bytes
// that were there.
void File::Read(void* buf, size_t n) {
  if (ReadSome(buf, n) != n) throw RunError(100, path_ + ": unexpected end of file");
}

size_t File::ReadSome(void* buf, size_t n) {
  if (fd_ < 0) throw RunError(103, "file not open");
  size_t done = 0;
  auto* p = static_cast<char*>(buf);
  // One read may return less than asked, so the loop goes on until n bytes are in or read gives 0,
  // the end of the file.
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

// No check for an open file here or in Tell and Size: on a closed one the system call fails with
// EBADF, which becomes error 6, not the 103 of ReadSome and Write.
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
  // Cleared before the result is looked at: Linux frees the descriptor even when close reports an
  // error, and a second close could hit a number already reused.
  fd_ = -1;
  if (r != 0) Fail(errno, true, path_);
}

void File::Sync() {
  // fsync answers EINVAL for descriptors that cannot be synced, such as pipes; that is no lost
  // data.
  if (::fsync(fd_) != 0 && errno != EINVAL) Fail(errno, true, path_);
}

std::string ReadWholeFile(const std::string& path) {
  File f(path, File::Mode::kRead);
  std::string data(f.Size(), '\0');
  // The file may shrink between Size and the read, so the string is cut to what arrived. Bytes
  // beyond the size first reported are not read.
  data.resize(f.ReadSome(data.data(), data.size()));
  return data;
}

// "a/b" gives "a", "/b" gives "/" rather than an empty string, and "b" gives ".".
std::string DirectoryOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

std::string DirectoryPrefix(std::string_view path) {
  // Without a slash rfind returns npos, and npos + 1 wraps to 0, giving an empty prefix; "a/b"
  // gives "a/".
  return std::string(path.substr(0, path.rfind('/') + 1));
}

// The temporary file lies in the target's own directory because rename cannot cross file systems.
// mkostemp writes the chosen name over the X's in temp_, which later steps rely on.
FileReplacement::FileReplacement(const std::string& path, unsigned mode, bool early_writeback)
    : path_(path),
      temp_(DirectoryOf(path) + "/.tw-XXXXXX"),
      mode_(mode),
      early_writeback_(early_writeback) {
  const int fd = ::mkostemp(temp_.data(), O_CLOEXEC);
  if (fd < 0) Fail(errno, true, path);
  // A constructor that throws gets no destructor call, so the descriptor and the temporary file
  // must be cleaned up here.
  try {
    file_ = File(fd, temp_);
  } catch (...) {
    ::close(fd);
    ::unlink(temp_.c_str());
    throw;
  }
}

FileReplacement::~FileReplacement() { Drop(); }

// done_ makes this harmless to repeat, and after a successful Commit it keeps the destructor from
// unlinking anything. Assigning an empty File closes the descriptor.
void FileReplacement::Drop() {
  if (done_) return;
  file_ = File();
  ::unlink(temp_.c_str());
  done_ = true;
}

// With early writeback the bytes are counted, and the kernel is asked to start writing only once
// kWritebackPiece of them have gathered, so small writes do not each cost a request.
void FileReplacement::Write(const void* data, size_t n) {
  if (!early_writeback_) {
    file_.Write(data, n);
    return;
  }
  file_.Write(data, n);
  unrequested_ += n;
  if (unrequested_ < kWritebackPiece) return;
  // Only a request, for every written byte of the file not on its way yet (wherever it was
  // written): the sync in Commit reports any error.
  ::sync_file_range(file_.fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
  unrequested_ = 0;
}

// The order matters: the data is synced before the rename, so the target's name does not come to
// stand for contents still unwritten. chmod is needed because mkostemp creates the file readable
// by its owner alone. If a step fails, the temporary file is dropped, the old target stays and the
// error goes on to the caller.
void FileReplacement::Commit() {
  try {
    file_.Sync();
    file_.Close();
    if (::chmod(temp_.c_str(), mode_) != 0) Fail(errno, true, temp_);
    if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno, true, path_);
  } catch (...) {
    Drop();
    throw;
  }
  done_ = true;
}

void ReplaceFile(const std::string& path, std::string_view data, unsigned mode) {
  FileReplacement file(path, mode);
  file.Write(data);
  file.Commit();
}

void RemoveFile(const std::string& path, bool missing_is_fine) {
  if (::unlink(path.c_str()) == 0) return;
  if (missing_is_fine && errno == ENOENT) return;
  Fail(errno, true, path);
}

bool FileExists(const std::string& path) { return KindOfPath(path) != PathKind::kMissing; }

bool IsDirectory(const std::string& path) { return KindOfPath(path) == PathKind::kDirectory; }

// stat follows symbolic links, so a dangling link is missing, and so is a path that stat cannot
// reach for any other reason. FileExists therefore says true for directories as well.
PathKind KindOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return PathKind::kMissing;
  return S_ISDIR(st.st_mode) ? PathKind::kDirectory : PathKind::kOther;
}

uint64_t FileSizeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) Fail(errno, false, path);
  return static_cast<uint64_t>(st.st_size);
}

std::string OwnExecutablePath() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n < 0) Fail(errno, false, "/proc/self/exe");
  // readlink adds no terminating NUL; the length has to come from n.
  return std::string(buf, static_cast<size_t>(n));
}

// The drive is dropped, not mapped: "C:\KIT\A.TXT" becomes "/KIT/A.TXT", and "C:A.TXT" the
// relative "A.TXT".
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

std::string PathOfName(std::string_view name) { return Cp437NameToUtf8(FromDosName(name)); }

namespace {
// ASCII letters only: for names already in the disk's bytes, where a byte above ASCII is part
// of a UTF-8 sequence.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool EqualNoCaseCp437(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Cp437ToLower(static_cast<unsigned char>(a[i])) !=
        Cp437ToLower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The first byte above ASCII settles it for the whole part. Pure ASCII gives false, which sends
// FindEntry to the CP437 comparison.
bool IsDiskBytes(std::string_view part) {
  for (unsigned char ch : part)
    if (ch >= 0x80) return IsValidUtf8(part);
  return false;
}

// The path made absolute (from the current directory) and lexically plain: no empty, "." or
// ".." parts, so two spellings of one place compare equal. A path that cannot be made
// absolute is kept relative.
std::string Normal(const std::string& path) {
  std::string full = path;
  if (full.empty() || full[0] != '/') {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) full = std::string(cwd) + "/" + full;
  }
  const bool absolute = !full.empty() && full[0] == '/';
  // The parts are views into full, which must stay unchanged until normal is built.
  std::vector<std::string_view> parts;
  std::string_view rest = full;
  while (!rest.empty()) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    // "/a/./b/../c" becomes "/a/c". A ".." with nothing before it is dropped at the root but kept
    // in a relative path, where "../x" must not turn into "x". Symbolic links are not looked at.
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != ".." || !absolute) {
      parts.push_back(part);
    }
  }
  std::string normal = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  return normal.empty() ? "." : normal;
}

// The last paths chosen in the directory picker, newest last.
std::vector<std::string>& PickedPaths() {
  static std::vector<std::string> paths;
  return paths;
}

// The entry of directory dir ("" for the current one, else ending in "/") that part names
// when it is not there as written, or "".
std::string FindEntry(const std::string& dir, const std::string& part) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return "";
  const bool disk_bytes = IsDiskBytes(part);
  std::vector<std::string> found;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // A part in disk bytes is compared with the raw entry; a typed one with the entry as shown, so
    // that accented letters fold their case too.
    if (disk_bytes ? EqualNoCase(entry, part) : EqualNoCaseCp437(Utf8NameToCp437(entry), part)) {
      found.emplace_back(entry);
    }
  }
  ::closedir(d);
  // Linux allows "A.TXT" beside "a.txt". The entry picked most recently wins; with none picked,
  // the first that readdir gave. Picked paths are stored normalized, so the candidate must be too.
  if (found.size() > 1) {
    const std::vector<std::string>& picked = PickedPaths();
    for (auto p = picked.rbegin(); p != picked.rend(); ++p) {
      for (const std::string& entry : found)
        if (Normal(dir + entry) == *p) return entry;
    }
  }
  return found.empty() ? "" : found.front();
}
}  // namespace

void RememberPickedPath(const std::string& path) {
  constexpr size_t kKept = 16;
  std::vector<std::string>& picked = PickedPaths();
  picked.push_back(Normal(path));
  // The oldest goes first, which bounds the list at 16 entries.
  if (picked.size() > kKept) picked.erase(picked.begin());
}

// When some part cannot be found, the result is the whole name as converted, without the parts
// already matched, so a caller still has a path to create or to name in an error.
std::string ResolveName(std::string_view name) {
  const std::string written = FromDosName(name);
  const std::string path = Cp437NameToUtf8(written);
  if (path.empty() || FileExists(path)) return path;
  if (written != path && FileExists(written)) return written;
  // Walk the path part by part: each as converted, as its bytes stand, or found by its shown
  // name case-insensitively.
  std::string done = written[0] == '/' ? "/" : "";
  size_t pos = written[0] == '/' ? 1 : 0;
  while (pos <= written.size()) {
    size_t next = written.find('/', pos);
    if (next == std::string::npos) next = written.size();
    std::string part = written.substr(pos, next - pos);
    if (!part.empty()) {
      std::string candidate = done + Cp437NameToUtf8(part);
      // The second test assigns candidate as it runs, so whichever spelling exists is the one held
      // afterwards.
      if (!FileExists(candidate) && !FileExists(candidate = done + part)) {
        std::string found = FindEntry(done, part);
        if (found.empty()) return path;
        candidate = done + found;
      }
      done = candidate;
      // FindEntry needs its directory to end in "/", as the next part is joined straight onto it.
      if (next < written.size()) done += "/";
    }
    pos = next + 1;
  }
  return done;
}

bool MatchMask(std::string_view name, std::string_view mask) {
  // DOS takes "*.*" as every file, with or without an extension.
  if (mask == "*.*" || mask == "*") return true;
  // star_m is the last "*" met and star_n the place in name where the text after it is being
  // tried. For "aab" against "*ab", the first try fails at the second "a"; star_n moves to 1, and
  // "ab" then matches to the end.
  size_t n = 0, m = 0, star_m = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (m < mask.size() &&
        (mask[m] == '?' || std::tolower(static_cast<unsigned char>(mask[m])) ==
                               std::tolower(static_cast<unsigned char>(name[n])))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star_m = m++;
      star_n = n;
    } else if (star_m != std::string_view::npos) {
      // Lets the star take one more character and tries the rest of the mask again; only the last
      // star ever needs this.
      m = star_m + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  // Leftover stars match nothing and were skipped; any other leftover fails, so "abc" does not
  // match "abc?".
  return m == mask.size();
}

}  // namespace tw::platform
