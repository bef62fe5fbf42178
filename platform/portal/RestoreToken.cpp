#include "platform/portal/RestoreToken.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return {};
}

}  // namespace

std::string RestoreTokenPath() {
  std::filesystem::path state;
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
    state = xdg;
  } else {
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    state = std::filesystem::path(home) / ".local" / "state";
  }
  return (state / "kolorwart" / "portal-restore-token").string();
}

std::string LoadRestoreToken() {
  const std::string path = RestoreTokenPath();
  if (path.empty()) return {};
  std::ifstream file(path);
  std::string token;
  std::getline(file, token);
  return token;
}

void SaveRestoreToken(const std::string& token) {
  const std::filesystem::path path = RestoreTokenPath();
  if (path.empty()) return;
  std::error_code error;
  if (token.empty()) {
    std::filesystem::remove(path, error);
    return;
  }
  std::filesystem::create_directories(path.parent_path(), error);
  const std::filesystem::path temporary = path.string() + ".new";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << token << '\n';
    if (!file.flush()) {
      std::filesystem::remove(temporary, error);
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
}
