#pragma once
// Files with DOS error numbers. Every operation that fails raises RunError carrying the number
// the exit handler reports ("Error: 2 - File not found"); main catches it.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tw::platform {

struct RunError : std::runtime_error {
  RunError(int code_, const std::string& what) : std::runtime_error(what), code(code_) {}
  int code;
};

// The DOS error number for an errno value; writing selects 101 for unlisted write failures.
int DosErrorFromErrno(int err, bool writing);

class File {
 public:
  enum class Mode { kRead, kReadWrite, kCreate };
  File() = default;
  File(const std::string& path, Mode mode);
  // A file of the program's own memory with no name on disk, open for reading and writing, for
  // code that writes through a File what is wanted only in memory; path() is name.
  static File InMemory(const std::string& name);
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }
  // Reads exactly n bytes; a short read raises 100 ("Disk read error").
  void Read(void* buf, size_t n);
  // Reads up to n bytes; returns how many.
  size_t ReadSome(void* buf, size_t n);
  void Write(const void* buf, size_t n);
  void Write(std::string_view s) { Write(s.data(), s.size()); }
  void Seek(uint64_t pos);
  uint64_t Tell();
  uint64_t Size();
  void Close();
  // Makes the file's bytes durable.
  void Sync();

 private:
  friend class FileReplacement;
  // Takes over an open descriptor.
  File(int fd, const std::string& path) : fd_(fd), path_(path) {}

  int fd_ = -1;
  std::string path_;
};

std::string ReadWholeFile(const std::string& path);

// The directory a path names its file in: "books/ch1.txt" gives "books", "/ch1.txt" gives "/"
// and "ch1.txt" gives ".".
std::string DirectoryOf(std::string_view path);
// The path before the file's own name, for another name to be joined to: "books/ch1.txt"
// gives "books/", "/ch1.txt" gives "/" and "ch1.txt" gives "".
std::string DirectoryPrefix(std::string_view path);

// Writes data to a temporary file beside path and renames it over path, so the old file
// stays whole until the new one is complete. mode applies to the new file.
void ReplaceFile(const std::string& path, std::string_view data, unsigned mode = 0644);

// A file written piece by piece into a temporary file beside path (".tw-XXXXXX" in the same
// directory, so the rename stays within one file system), which Commit makes durable, gives
// mode and renames over path. Until then, and when Commit is never reached or fails, the old
// file stays as it was and the temporary one is removed. A temporary file that cannot be made
// raises RunError naming path.
class FileReplacement {
 public:
  // With early_writeback, the system is asked to start putting the written bytes on the disk
  // after every few megabytes written rather than when Commit syncs the file, which then has
  // less to wait for: for large files. (A few large requests cost the system less than one for
  // every piece written.)
  explicit FileReplacement(const std::string& path, unsigned mode = 0644,
                           bool early_writeback = false);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  void Write(const void* data, size_t n);
  void Write(std::string_view data) { Write(data.data(), data.size()); }
  // The temporary file itself, for writers that seek or read back what they wrote.
  File& file() { return file_; }
  // Makes the file durable and renames it over path; a failure removes the temporary file.
  void Commit();

 private:
  // Removes the temporary file unless it was renamed into place.
  void Drop();

  std::string path_;
  std::string temp_;
  unsigned mode_;
  bool early_writeback_;
  // With early_writeback, the writeback is asked for once this much has been written since.
  static constexpr uint64_t kWritebackPiece = uint64_t{2} << 20;
  uint64_t unrequested_ = 0;  // bytes written since the last request
  File file_;
  bool done_ = false;
};

// Deletes a file; a failure raises RunError. A file that is not there is no failure when
// missing_is_fine.
void RemoveFile(const std::string& path, bool missing_is_fine = false);

// What a path names, from one look at it: nothing that can be reached, a directory, or a file
// of another kind.
enum class PathKind { kMissing, kDirectory, kOther };
PathKind KindOfPath(const std::string& path);
bool FileExists(const std::string& path);  // anything that can be reached
bool IsDirectory(const std::string& path);
// The size of the file at path, from one look at it, without opening it; a path that cannot be
// reached raises RunError as opening it for reading would.
uint64_t FileSizeOf(const std::string& path);

// The running program's own file (the kernel's link, so it is right wherever it was started).
std::string OwnExecutablePath();

// A name written the DOS way ("C:\BOOKS\CH1.TXT") as a Linux path ("/BOOKS/CH1.TXT").
std::string FromDosName(std::string_view name);

// Names typed or picked in the kit are CP437; the file system's are UTF-8. These two are
// where a kit name becomes a path.
//
// The path a kit name stands for, for a file about to be made: written the Linux way, its
// characters beyond ASCII in UTF-8 (Cp437NameToUtf8). Nothing is looked up.
std::string PathOfName(std::string_view name);
// The path of a file the user or an author named: the name as PathOfName writes it if that
// exists, else its CP437 bytes as they are (a file named by a DOS copy of the kit), else, part
// by part, the entry of its directory whose shown name (Utf8NameToCp437) matches
// case-insensitively, é with É as a with A; when nothing matches, PathOfName's path.
std::string ResolveName(std::string_view name);
// Keeps the on-disk path of a file chosen in the directory picker. Two names that CP437
// cannot show ("日本.txt", "中文.txt") look alike in the kit ("??.txt"); ResolveName then
// takes the one picked last.
void RememberPickedPath(const std::string& path);
// DOS wild-card match ("*", "?"), case-insensitive: "*.EXE" matches "book.exe".
bool MatchMask(std::string_view name, std::string_view mask);

}  // namespace tw::platform
