#pragma once
// A temporary directory that is removed with everything in it; optionally the current
// directory while it lives.
#include <string>
#include <string_view>
#include <vector>

namespace tw::testing {

class TempDir {
 public:
  explicit TempDir(bool enter = false);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes a file of these bytes into the directory and returns its path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  // The names in the directory, sorted.
  std::vector<std::string> Names() const;

 private:
  std::string path_;
  std::string previous_cwd_;
};

// A file's bytes ("" when it cannot be read).
std::string ReadAll(const std::string& path);
// Bytes written as hex pairs, spaces ignored: Hex("01 10 2F").
std::string Hex(std::string_view text);

}  // namespace tw::testing
