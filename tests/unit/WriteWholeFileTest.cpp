#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/unit/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::byte> AsBytes(const std::string& text) {
  std::vector<std::byte> out;
  for (const char c : text) out.push_back(static_cast<std::byte>(c));
  return out;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

TEST(WriteWholeFileTest, ReplacesTheWholeFileAndLeavesNothingElse) {
  const TTempDir dir;
  const fs::path file = dir.Path() / "myfile.bmp";
  std::ofstream(file) << "an older and longer content";

  const mode_t oldMask = umask(022);
  ASSERT_TRUE(WriteWholeFile(file.string(), AsBytes("new")));
  umask(oldMask);

  EXPECT_EQ(Read(file), "new");
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"myfile.bmp"});
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(WriteWholeFileTest, FailsWithoutTouchingADirectoryInTheFilesPlace) {
  const TTempDir dir;
  const fs::path file = dir.Path() / "myfile.bmp";
  fs::create_directory(file);
  std::ofstream(file / "inside") << "kept";

  EXPECT_FALSE(WriteWholeFile(file.string(), AsBytes("new")));

  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(Read(file / "inside"), "kept");
  EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"myfile.bmp"});
}

TEST(WriteWholeFileTest, ALinkKeepsPointingAtTheFileItNamesWhichIsReplaced) {
  const TTempDir dir;
  fs::create_directory(dir.Path() / "elsewhere");
  const fs::path target = dir.Path() / "elsewhere" / "dump.bmp";
  std::ofstream(target) << "old";
  const fs::path link = dir.Path() / "myfile.bmp";
  fs::create_symlink(target, link);

  ASSERT_TRUE(WriteWholeFile(link.string(), AsBytes("new")));

  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Entries(dir.Path() / "elsewhere"), std::vector<std::string>{"dump.bmp"});
}

TEST(DumpFilePathTest, IsMyfileInTheHomeFolder) {
  const char* saved = std::getenv("HOME");
  const std::string restore = saved != nullptr ? saved : "";

  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(DumpFilePath(), "/home/someone/myfile.bmp");
  setenv("HOME", "/home/someone/", 1);
  EXPECT_EQ(DumpFilePath(), "/home/someone/myfile.bmp");
  unsetenv("HOME");  // then the password database tells
  const std::string fromDatabase = DumpFilePath();
  EXPECT_TRUE(fromDatabase.ends_with("/myfile.bmp"));
  EXPECT_NE(fromDatabase, "/myfile.bmp.");

  if (saved != nullptr) setenv("HOME", restore.c_str(), 1);
}

}  // namespace
