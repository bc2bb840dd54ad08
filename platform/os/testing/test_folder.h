// For tests: a fresh folder under the temporary folder, removed with everything in it when the
// object goes, also when an assertion ends the test early. Header only, for every test program.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/host.h"

namespace lorvik::testing {

class TestFolder {
 public:
  // Makes "<temporary folder>/<prefix>_XXXXXX" with a unique ending, private to the user;
  // throws std::runtime_error when it cannot.
  explicit TestFolder(std::string_view prefix = "lorvik_test") {
    std::string name(prefix);
    for (char& c : name)
      if (c == '/') c = '_';  // a parameterised test's name
    std::string tmpl = os::TempFolder() + "/" + name + "_XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a test folder from " + tmpl);
    path_ = tmpl;
  }
  ~TestFolder() {
    std::error_code ec;
    if (!keep_) std::filesystem::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return path_; }
  // A name inside the folder.
  std::filesystem::path operator/(std::string_view name) const { return std::filesystem::path(path_) / name; }
  // Leaves the folder in place, to look at after a failure.
  void Keep() { keep_ = true; }
  // Every regular file below the folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_))
      if (e.is_regular_file()) files.push_back(e.path().string());
    return files;
  }

 private:
  std::string path_;
  bool keep_ = false;
};

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The permission bits of `file` itself (a link is not followed); kNoFileMode when it cannot be
// read, which no expected mode equals.
inline constexpr unsigned kNoFileMode = ~0u;
inline unsigned FileMode(const std::filesystem::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : kNoFileMode;
}

}  // namespace lorvik::testing
