// Where the portal's restore token is kept between runs, and that it comes back as it was left.
#include <gtest/gtest.h>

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

}  // namespace
