#include "platform/Files.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/posix/Fd.h"

namespace {

bool WriteAll(int fd, std::span<const std::byte> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the folder's new entry durable; the file itself was synced before the rename.
void SyncFolder(const std::string& folder) {
  TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) static_cast<void>(::fsync(dir.Get()));
}

// How the atomic replace ended.
enum class TReplace {
  Done,
  Failed,      // the old file is as it was; writing it in place would fare no better
  CannotHere,  // the folder cannot take a new file or this one cannot be renamed over: the old
               // file is as it was, and writing it in place may still work
};

// Writes a new file next to `path` and renames it over `path`. `old`, when given, is the regular
// file being replaced: its mode and owner go to the new one.
TReplace ReplaceAtomically(const std::string& path, const struct stat* old,
                           std::span<const std::byte> bytes) {
  const std::string folder = FolderOf(path);
  const std::string stem = folder + "/." + BaseName(path) + ".";
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    const std::string temp = stem + suffix;
    TFd file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
      if (errno == EEXIST) continue;
      const bool folderUnwritable = errno == EACCES || errno == EPERM || errno == EROFS;
      return folderUnwritable && old != nullptr ? TReplace::CannotHere : TReplace::Failed;
    }
    TReplace result = TReplace::Failed;
    if (old != nullptr && (::fchown(file.Get(), old->st_uid, old->st_gid) != 0 ||
                           ::fchmod(file.Get(), old->st_mode & 07777) != 0)) {
      result = TReplace::CannotHere;  // a new file would change hands: write the old one
    } else if (WriteAll(file.Get(), bytes) && ::fsync(file.Get()) == 0 && file.Close()) {
      if (::rename(temp.c_str(), path.c_str()) == 0) {
        SyncFolder(folder);
        return TReplace::Done;
      }
      // A file mounted over its name (a bind mount) cannot be renamed over.
      if (errno == EBUSY || errno == EXDEV) result = TReplace::CannotHere;
    }
    ::unlink(temp.c_str());
    return result;
  }
  return TReplace::Failed;
}

// Writes into the existing node, as an ordinary create-and-truncate does: a device or pipe gets
// the bytes, a file keeps its inode, links, mode and owner. A pipe with no reader is refused
// rather than waited on.
bool WriteInPlace(const std::string& path, const struct stat& node,
                  std::span<const std::byte> bytes) {
  const bool regular = S_ISREG(node.st_mode);
  const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (regular ? O_TRUNC : 0) |
                    (S_ISFIFO(node.st_mode) ? O_NONBLOCK : 0);
  TFd file(::open(path.c_str(), flags));
  if (file.Get() < 0) return false;
  if (S_ISFIFO(node.st_mode)) {
    const int fl = ::fcntl(file.Get(), F_GETFL);
    if (fl < 0 || ::fcntl(file.Get(), F_SETFL, fl & ~O_NONBLOCK) != 0) return false;
  }
  if (!WriteAll(file.Get(), bytes)) return false;
  if (regular && ::fsync(file.Get()) != 0) return false;
  return file.Close();
}

}  // namespace

bool WriteWholeFile(const std::string& requested, std::span<const std::byte> bytes) {
  std::string path = requested;
  // A symbolic link the user made keeps pointing where it did: what it names is written.
  // A link that names nothing is refused rather than replaced by a file.
  struct stat node {};
  if (::lstat(path.c_str(), &node) == 0 && S_ISLNK(node.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return false;
    path = resolved;
  }
  if (::stat(path.c_str(), &node) != 0) {
    if (errno != ENOENT) return false;
    return ReplaceAtomically(path, nullptr, bytes) == TReplace::Done;
  }
  if (S_ISDIR(node.st_mode)) return false;
  // Only a plain file with no other names is replaced whole; anything else is written in place.
  if (S_ISREG(node.st_mode) && node.st_nlink == 1) {
    const TReplace replaced = ReplaceAtomically(path, &node, bytes);
    if (replaced != TReplace::CannotHere) return replaced == TReplace::Done;
  }
  return WriteInPlace(path, node, bytes);
}

std::string DumpFilePath() {
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
    home = env;
  } else if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
    home = user->pw_dir;
  }
  if (home.empty()) home = "/";
  if (home.back() != '/') home += '/';
  return home + "myfile.bmp";
}
