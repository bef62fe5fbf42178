// Where the portal's restore token is kept between runs, that it comes back as it was left, and
// that whatever else lies in its place is ignored without blocking or filling the memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/portal/RestoreToken.h"

namespace {

class RestoreToken : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kolorwart-token.XXXXXX";
    folder_ = mkdtemp(pattern);
    Keep("HOME");
    Keep("XDG_STATE_HOME");
    setenv("HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : kept_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    std::filesystem::remove_all(folder_);
  }
  void Keep(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::string folder_;
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

TEST_F(RestoreToken, LivesInTheStateFolder) {
  struct TCase {
    const char* stateHome;  // nullptr: unset
    std::string expected;
  };
  const TCase cases[] = {
      {nullptr, folder_ + "/.local/state/kolorwart/portal-restore-token"},
      {"", folder_ + "/.local/state/kolorwart/portal-restore-token"},
      {"relative/state", folder_ + "/.local/state/kolorwart/portal-restore-token"},
      {"/srv/state", "/srv/state/kolorwart/portal-restore-token"},
  };
  for (const TCase& c : cases) {
    c.stateHome ? setenv("XDG_STATE_HOME", c.stateHome, 1) : unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(RestoreTokenPath(), c.expected) << (c.stateHome ? c.stateHome : "(unset)");
  }
}

TEST_F(RestoreToken, ComesBackAsSavedAndGoesWhenEmptied) {
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(LoadRestoreToken(), "");
  SaveRestoreToken("5f2a-token");
  EXPECT_EQ(LoadRestoreToken(), "5f2a-token");
  SaveRestoreToken("second");
  EXPECT_EQ(LoadRestoreToken(), "second");
  SaveRestoreToken("");
  EXPECT_FALSE(std::filesystem::exists(RestoreTokenPath()));
  EXPECT_EQ(LoadRestoreToken(), "");
}

TEST_F(RestoreToken, IsKeptForTheUserAlone) {
  unsetenv("XDG_STATE_HOME");
  SaveRestoreToken("mine");
  struct stat info {};
  ASSERT_EQ(stat(RestoreTokenPath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Something else in the token's place reads as no token, at once (a FIFO nobody writes to would
// block an ordinary open for good), and a new token then takes its place.
TEST_F(RestoreToken, AnythingButASmallFileInItsPlaceIsNoToken) {
  unsetenv("XDG_STATE_HOME");
  const std::filesystem::path path = RestoreTokenPath();
  struct TCase {
    const char* what;
    void (*make)(const std::filesystem::path&);
  };
  const TCase cases[] = {
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a 10 MB file of one line",
       [](const std::filesystem::path& p) {
         std::ofstream(p) << std::string(10 << 20, 'x') << '\n';
       }},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"a link to a token",
       [](const std::filesystem::path& p) {
         std::ofstream(p.string() + ".elsewhere") << "linked\n";
         std::filesystem::create_symlink(p.string() + ".elsewhere", p);
       }},
  };
  for (const TCase& c : cases) {
    std::filesystem::remove_all(path.parent_path());
    std::filesystem::create_directories(path.parent_path());
    c.make(path);
    EXPECT_EQ(LoadRestoreToken(), "") << c.what;
    SaveRestoreToken("new");
    EXPECT_EQ(LoadRestoreToken(), c.what == std::string("a folder") ? "" : "new") << c.what;
  }
}

}  // namespace
