#include "platform/portal/RestoreToken.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// A token is a few dozen characters; a file larger than this is not one.
constexpr ssize_t kMaxTokenFile = 4096;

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
  // Whatever lies in the token's place is read only when it is a small regular file: a FIFO or
  // a device would block the program, a huge file would fill its memory. Opened without
  // blocking and without following a final symbolic link, then looked at through that opening.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  struct TClose {
    int fd;
    ~TClose() { close(fd); }
  } closer{fd};
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxTokenFile) return {};
  char text[kMaxTokenFile + 1];
  ssize_t size = 0;
  for (ssize_t got = 1; got > 0 && size <= kMaxTokenFile; size += got) {
    got = read(fd, text + size, sizeof(text) - static_cast<std::size_t>(size));
    if (got < 0) return {};
  }
  if (size > kMaxTokenFile) return {};  // it grew while being read
  std::string token(text, static_cast<std::size_t>(size));
  token.erase(std::min(token.find('\n'), token.size()));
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
  // Written beside it and renamed into its place, which replaces whatever was there (a FIFO, a
  // huge file). Made afresh, readable by the user alone.
  const std::string temporary = path.string() + ".new";
  std::filesystem::remove(temporary, error);
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = token + '\n';
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  if (close(fd) != 0 || !written) {
    std::filesystem::remove(temporary, error);
    return;
  }
  std::filesystem::rename(temporary, path, error);
  if (error) std::filesystem::remove(temporary, error);
}
