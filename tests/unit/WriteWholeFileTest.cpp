// The dump file written on every kind of path a user's home may hold. Each row builds its path
// on a small file system of its own (mounting needs root, as the tests run).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// Gives an empty string for a file that cannot be opened, so a missing file fails the comparison
// with the expected text.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Uses lstat, so a link is described itself and not its target. If the call fails, the test is
// marked as failed and the caller gets a zeroed struct.
struct stat StatOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// A folder of the row's own on a 64 KiB tmpfs, with whatever the row mounts inside it;
// everything is unmounted, innermost first, and removed at the end.
class TPlace {
 public:
  // dir_ is declared before root_, so it already exists when root_ is built from it. A failed
  // mount leaves mounted_ empty, which is what Ready() tests.
  TPlace() : root_(dir_.Path() / "fs") {
    fs::create_directory(root_);
    if (mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=64k") == 0) mounted_.push_back(root_);
  }
  // A copy would close the same reader and unmount the same points a second time.
  TPlace(const TPlace&) = delete;
  TPlace& operator=(const TPlace&) = delete;
  ~TPlace() {
    if (reader_ >= 0) close(reader_);
    // This body runs before dir_ is destroyed, so the removal of the folder comes after the
    // unmounting and does not walk into a mounted tree.
    for (auto point = mounted_.rbegin(); point != mounted_.rend(); ++point)
      umount2(point->c_str(), MNT_DETACH);
  }

  bool Ready() const { return !mounted_.empty(); }
  const fs::path& Root() const { return root_; }
  fs::path operator/(const char* name) const { return root_ / name; }

  void Mount(const char* source, const fs::path& where, const char* type, unsigned long flags,
             const char* data) {
    // Only a mount that worked is recorded, so the destructor does not unmount what was never
    // mounted.
    if (mount(source, where.c_str(), type, flags, data) == 0)
      mounted_.push_back(where);
    else
      ADD_FAILURE() << "cannot mount on " << where;
  }
  void BindFile(const fs::path& file, const fs::path& onto) {
    Mount(file.c_str(), onto, nullptr, MS_BIND, nullptr);
  }
  // Call this last in a row's setup: nothing can be created on the file system afterwards.
  void MakeReadOnly() {
    ASSERT_EQ(mount(nullptr, root_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
  }
  // Writes blocks of 4096 bytes until one is refused. The limit of 64 KiB has room for at most 16
  // of them, so the loop ends quickly.
  void FillUp() {
    std::ofstream filler(root_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  // Opens a reader on a named pipe, as a program that reads the dump there would have.
  void OpenReader(const fs::path& pipe) {
    // Without O_NONBLOCK this open would wait for a writer, and the write under test comes only
    // later in the same thread.
    reader_ = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader_, 0);
  }
  std::string ReadPipe() const {
    char buffer[256];
    // A single read is enough for the few bytes written here. End of file and an error both give
    // an empty string.
    const ssize_t n = read(reader_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
  }
  // Runs the write as a user who is not root (nobody), so permission bits count.
  bool WriteAsNobody = false;
  // The old file's details, stored by a row's make so that its check can compare them after the
  // write.
  struct stat Before {};

 private:
  TTempDir dir_;
  fs::path root_;
  // In the order of mounting, the tmpfs itself first.
  std::vector<fs::path> mounted_;
  int reader_ = -1;
};

void WriteFile(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// Temporary files are named after the file with a leading dot.
std::vector<std::string> LeftOvers(const fs::path& root) {
  std::vector<std::string> found;
  // Walks the whole tree, because a temporary file could lie beside a link's target, as in
  // elsewhere/, and not beside the link.
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
  return found;
}

// One row of the table: make prepares the path, the test writes "new" to it, and check looks at
// the result in the same TPlace.
struct TPathCase {
  const char* kind;
  // Builds the path to write in `place` and returns it.
  std::function<fs::path(TPlace& place)> make;
  // The result WriteWholeFile must return.
  bool written;
  // What must hold afterwards, besides no temporary file left behind.
  std::function<void(TPlace& place, const fs::path& path)> check;
};

TEST(WriteWholeFileTest, EachKindOfPathIsWrittenOrRefusedAsAPlainWriteWouldBe) {
  const std::vector<TPathCase> cases = {
      {"no file yet", [](TPlace& p) { return p / "myfile.bmp"; }, true,
       [](TPlace&, const fs::path& path) {
         EXPECT_EQ(Read(path), "new");
         EXPECT_EQ(StatOf(path).st_mode & 07777, 0644u);  // under umask 022
       }},
      {"a plain file of mode 0600 owned by another user",
       [](TPlace& p) {
         // Longer than "new" on purpose: overwriting without cutting the file short would leave
         // "newolder and longer content".
         WriteFile(p / "myfile.bmp", "an older and longer content");
         chmod((p / "myfile.bmp").c_str(), 0600);
         // Neither id is root's 0, so a replacement file that did not take over the owner and
         // group would be noticed.
         EXPECT_EQ(chown((p / "myfile.bmp").c_str(), 1234, 5678), 0);
         p.Before = StatOf(p / "myfile.bmp");
         return p / "myfile.bmp";
       },
       true,
       [](TPlace& p, const fs::path& path) {
         EXPECT_EQ(Read(path), "new");
         const struct stat after = StatOf(path);
         EXPECT_EQ(after.st_mode & 07777, 0600u);
         EXPECT_EQ(after.st_uid, 1234u);
         EXPECT_EQ(after.st_gid, 5678u);
         EXPECT_NE(after.st_ino, p.Before.st_ino) << "replaced in one step, not rewritten";
       }},
      {"a link to a plain file elsewhere",
       [](TPlace& p) {
         fs::create_directory(p / "elsewhere");
         WriteFile(p / "elsewhere/dump.bmp", "old");
         fs::create_symlink(p / "elsewhere/dump.bmp", p / "myfile.bmp");
         return p / "myfile.bmp";
       },
       true,
       [](TPlace& p, const fs::path& path) {
         // Renaming a new file onto the link's own name would lose the link and leave "old" in the
         // target.
         EXPECT_TRUE(fs::is_symlink(path));
         EXPECT_EQ(Read(p / "elsewhere/dump.bmp"), "new");
       }},
      {"a link to a character device",
       [](TPlace& p) {
         EXPECT_EQ(mknod((p / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
         fs::create_symlink(p / "null", p / "myfile.bmp");
         return p / "myfile.bmp";
       },
       true,
       [](TPlace& p, const fs::path& path) {
         EXPECT_TRUE(fs::is_symlink(path));
         const struct stat device = StatOf(p / "null");
         EXPECT_TRUE(S_ISCHR(device.st_mode)) << "the device node was replaced";
         EXPECT_EQ(device.st_rdev, makedev(1, 3));
       }},
      {"a link to a named pipe with a reader",
       [](TPlace& p) {
         EXPECT_EQ(mkfifo((p / "pipe").c_str(), 0600), 0);
         // The reader has to be there before the write, or this row would be the same as the next
         // one, where the write is refused.
         p.OpenReader(p / "pipe");
         fs::create_symlink(p / "pipe", p / "myfile.bmp");
         return p / "myfile.bmp";
       },
       true,
       [](TPlace& p, const fs::path&) {
         EXPECT_TRUE(S_ISFIFO(StatOf(p / "pipe").st_mode));
         EXPECT_EQ(p.ReadPipe(), "new");
       }},
      {"a named pipe with no reader (refused, not waited on)",
       [](TPlace& p) {
         // An ordinary blocking open for writing would hang the test here, as nobody ever opens
         // the other end.
         EXPECT_EQ(mkfifo((p / "myfile.bmp").c_str(), 0600), 0);
         return p / "myfile.bmp";
       },
       false, [](TPlace&, const fs::path& path) { EXPECT_TRUE(S_ISFIFO(StatOf(path).st_mode)); }},
      {"a file with a second name",
       [](TPlace& p) {
         WriteFile(p / "myfile.bmp", "old");
         fs::create_hard_link(p / "myfile.bmp", p / "other.bmp");
         return p / "myfile.bmp";
       },
       true,
       [](TPlace& p, const fs::path& path) {
         // Both names must still lead to one file. Replacing it by a rename would leave "old"
         // under other.bmp and a link count of 1.
         EXPECT_EQ(Read(p / "other.bmp"), "new");
         EXPECT_EQ(StatOf(path).st_nlink, 2u);
       }},
      {"a link to a writable file in a folder the user cannot write",
       [](TPlace& p) {
         fs::create_directory(p / "locked");
         WriteFile(p / "locked/dump.bmp", "old");
         chmod((p / "locked/dump.bmp").c_str(), 0666);
         // Root owns the folder, so with mode 0755 nobody can enter it but not create or rename
         // anything there. Only writing into the existing file can work, which also keeps its
         // owner.
         chmod((p / "locked").c_str(), 0755);
         fs::create_symlink(p / "locked/dump.bmp", p / "myfile.bmp");
         p.WriteAsNobody = true;
         return p / "myfile.bmp";
       },
       true,
       [](TPlace& p, const fs::path&) {
         EXPECT_EQ(Read(p / "locked/dump.bmp"), "new");
         EXPECT_EQ(StatOf(p / "locked/dump.bmp").st_uid, 0u);
       }},
      {"a file mounted over its name",
       [](TPlace& p) {
         WriteFile(p / "source.bmp", "old");
         // A file can only be bound onto an existing file. A mount point cannot be replaced by a
         // rename, so the bytes must go through it into source.bmp.
         WriteFile(p / "myfile.bmp", "");
         p.BindFile(p / "source.bmp", p / "myfile.bmp");
         return p / "myfile.bmp";
       },
       true, [](TPlace& p, const fs::path&) { EXPECT_EQ(Read(p / "source.bmp"), "new"); }},
      {"a link to nowhere",
       [](TPlace& p) {
         fs::create_symlink(p / "nowhere/file.bmp", p / "myfile.bmp");
         return p / "myfile.bmp";
       },
       false,
       [](TPlace& p, const fs::path& path) {
         EXPECT_TRUE(fs::is_symlink(path));
         EXPECT_FALSE(fs::exists(p / "nowhere"));
       }},
      {"a missing folder", [](TPlace& p) { return p / "missing/myfile.bmp"; }, false,
       [](TPlace& p, const fs::path&) { EXPECT_FALSE(fs::exists(p / "missing")); }},
      {"a folder in the file's place",
       [](TPlace& p) {
         fs::create_directory(p / "myfile.bmp");
         WriteFile(p / "myfile.bmp/inside", "kept");
         return p / "myfile.bmp";
       },
       false,
       [](TPlace&, const fs::path& path) {
         EXPECT_TRUE(fs::is_directory(path));
         EXPECT_EQ(Read(path / "inside"), "kept");
       }},
      {"a full disk",
       [](TPlace& p) {
         WriteFile(p / "myfile.bmp", "old dump");
         // The dump is written before the space runs out. Its old content must survive the failed
         // write, so it may not be emptied before the new bytes are stored.
         p.FillUp();
         return p / "myfile.bmp";
       },
       false, [](TPlace&, const fs::path& path) { EXPECT_EQ(Read(path), "old dump"); }},
      {"a read-only mount",
       [](TPlace& p) {
         WriteFile(p / "myfile.bmp", "old dump");
         p.MakeReadOnly();
         return p / "myfile.bmp";
       },
       false, [](TPlace&, const fs::path& path) { EXPECT_EQ(Read(path), "old dump"); }},
  };

  for (const TPathCase& c : cases) {
    SCOPED_TRACE(c.kind);
    TPlace place;
    // Leaves the whole test at the first row, not just this row.
    if (!place.Ready()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const fs::path path = c.make(place);

    // Fixes the mode of a newly created file whatever mask the tests were started with: 0666
    // without 022 is 0644.
    const mode_t oldMask = umask(022);
    if (place.WriteAsNobody) {
      // These change only the ids used for file access, so the process can return to root
      // afterwards. While the user id here is not 0, Linux also withholds root's right to bypass
      // permission bits.
      setfsgid(65534);
      setfsuid(65534);
    }
    const bool written = WriteWholeFile(path.string(), AsBytes("new"));
    if (place.WriteAsNobody) {
      setfsuid(0);
      setfsgid(0);
    }
    umask(oldMask);

    EXPECT_EQ(written, c.written);
    c.check(place, path);
    // Checked for refused writes too: a failure must clean up after itself.
    EXPECT_EQ(LeftOvers(place.Root()), std::vector<std::string>{});
  }
}

TEST(DumpFilePathTest, IsMyfileInTheHomeFolder) {
  const char* saved = std::getenv("HOME");
  // Copied because the setenv calls below may invalidate the pointer from getenv; after them,
  // saved only tells whether HOME was set.
  const std::string restore = saved != nullptr ? saved : "";
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  // Copied at once, since a later getpwuid call may overwrite the record that user points to.
  const std::string fromDatabase = fs::path(user->pw_dir) / "myfile.bmp";

  struct THomeCase {
    const char* home;  // nullptr: HOME unset
    std::string dump;
  };
  // Only the path text is compared, so these folders need not exist. A trailing slash must not be
  // doubled, and an empty HOME counts as unset.
  for (const THomeCase& c : {THomeCase{"/home/someone", "/home/someone/myfile.bmp"},
                             THomeCase{"/home/someone/", "/home/someone/myfile.bmp"},
                             THomeCase{"", fromDatabase}, THomeCase{nullptr, fromDatabase}}) {
    if (c.home != nullptr)
      setenv("HOME", c.home, 1);
    else
      unsetenv("HOME");
    EXPECT_EQ(DumpFilePath(), c.dump) << "HOME=" << (c.home != nullptr ? c.home : "(unset)");
  }

  // The last row leaves HOME unset, so there is something to put back only if it was set before.
  if (saved != nullptr) setenv("HOME", restore.c_str(), 1);
}

}  // namespace
