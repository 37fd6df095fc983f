/*
 * Gives a test its own directory on disk, with helpers for writing and reading files as bytes.
 */
#include "support/temp_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tw::testing {

TempDir::TempDir(bool enter) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tw-test-XXXXXX").string();
  // mkdtemp puts the name it chose over the six X's, so it needs a writable buffer.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  if (enter) {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr || chdir(path_.c_str()) != 0)
      throw std::runtime_error("chdir failed");
    // Left empty when the directory was not entered, which tells the destructor to stay where it
    // is.
    previous_cwd_ = cwd;
  }
}

TempDir::~TempDir() {
  // Going back comes before removal; if it fails, later tests would run in the wrong directory.
  if (!previous_cwd_.empty() && chdir(previous_cwd_.c_str()) != 0) std::abort();
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string path = *this / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<std::string> TempDir::Names() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Hex(std::string_view text) {
  std::string out;
  // The first digit of a pair, or -1 between pairs: "2F" gives 2, then 2 * 16 + 15 = 47.
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

}  // namespace tw::testing
