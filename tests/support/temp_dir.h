#pragma once
// A temporary directory that is removed with everything in it; optionally the current
// directory while it lives.
#include <string>

namespace tw::testing {

class TempDir {
 public:
  explicit TempDir(bool enter = false);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
  std::string previous_cwd_;
};

}  // namespace tw::testing
