#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of the test's own, removed with everything in it when the test ends.
class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kolorwart-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
