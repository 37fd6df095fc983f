#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tw::testing {

TempDir::TempDir(bool enter) {
  char tmpl[] = "/tmp/tw-test-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  if (enter) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(path_.c_str()) != 0) throw std::runtime_error("chdir failed");
    previous_cwd_ = cwd;
  }
}

TempDir::~TempDir() {
  if (!previous_cwd_.empty() && chdir(previous_cwd_.c_str()) != 0) std::abort();
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(*this / name, std::ios::binary) << bytes;
}

}  // namespace tw::testing
