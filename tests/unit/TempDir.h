#pragma once

#include <filesystem>
#include <random>
#include <string>

// A folder of the test's own, removed with everything in it when the test ends.
class TTempDir {
 public:
  TTempDir() {
    std::random_device seed;
    for (;;) {
      path_ = std::filesystem::temp_directory_path() / ("kolorwart-" + std::to_string(seed()));
      if (std::filesystem::create_directory(path_)) break;
    }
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
