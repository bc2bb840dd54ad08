// A fresh temporary folder for one store test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace lorvik::testing {

class StoreTestFolder {
 public:
  StoreTestFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "lorvik_store_XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~StoreTestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // Every regular file below the folder.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_))
      if (e.is_regular_file()) files.push_back(e.path().string());
    return files;
  }

 private:
  std::string path_;
};

}  // namespace lorvik::testing
