// WriteWholeFile on Windows: the whole new content or nothing, and no temporary file left over.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace {

namespace fs = std::filesystem;

class WindowsFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("kolorwart-files-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  fs::path dir_;
};

const std::vector<std::byte> kBytes = {std::byte{'B'}, std::byte{'M'}, std::byte{'!'}};

TEST_F(WindowsFilesTest, ReplacesTheFileAndLeavesNothingElse) {
  const fs::path file = dir_ / "myfile.bmp";
  std::ofstream(file) << "an older and longer content";
  ASSERT_TRUE(WriteWholeFile(file.string(), kBytes));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "BM!");
  EXPECT_EQ(Entries(), std::vector<std::string>{"myfile.bmp"});
}

// A target that cannot be replaced (a folder holds its name): the renaming fails after the
// temporary file was written and closed; that file is removed again.
TEST_F(WindowsFilesTest, AFailedRenameLeavesNoTemporaryFile) {
  fs::create_directory(dir_ / "myfile.bmp");
  EXPECT_FALSE(WriteWholeFile((dir_ / "myfile.bmp").string(), kBytes));
  EXPECT_EQ(Entries(), std::vector<std::string>{"myfile.bmp"});
  EXPECT_TRUE(fs::is_directory(dir_ / "myfile.bmp"));
}

TEST_F(WindowsFilesTest, AMissingFolderIsRefused) {
  EXPECT_FALSE(WriteWholeFile((dir_ / "gone" / "myfile.bmp").string(), kBytes));
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
