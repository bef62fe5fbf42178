#include "platform/Instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <thread>
#include <utility>

#include "platform/posix/EventLoop.h"
#include "platform/posix/Fd.h"

// The place is a listening Unix socket named after the display, in a folder only this user may
// enter: the runtime folder when it is the user's own with mode 0700, otherwise one the program
// makes. A later start, or a command from the command line, connects and sends one line, the
// command's word; the instance answers "ok", or "refused" and the reason. A start that finds a
// socket nobody listens on (left by an instance that ended) replaces it; the check and the
// replacement happen under a lock, so starts racing each other end with one window.

namespace {

using std::chrono::milliseconds;
using TClock = std::chrono::steady_clock;

constexpr milliseconds kAnswerTime{5000};  // for a running instance to answer
constexpr milliseconds kLockTime{5000};    // for a racing start to finish its check
constexpr milliseconds kAskerTime{2000};   // for a connection to say what it wants
constexpr std::size_t kMaxAskers = 16;     // connections waiting at once; older ones dropped
constexpr std::size_t kMaxLine = 64;       // a longer line is no command

std::string Said(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Whether `folder` is a folder of this user that nobody else may enter; why not otherwise.
std::string PrivateFolderProblem(const std::string& folder) {
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return Said(folder);
  if (!S_ISDIR(status.st_mode)) return folder + " is not a folder";
  if (status.st_uid != ::geteuid())
    return folder + " belongs to user " + std::to_string(status.st_uid);
  if ((status.st_mode & 0777) != 0700) return folder + " may be entered by other users";
  return {};
}

// The folder for the socket: the runtime folder when it is private, or else a private folder
// under the temporary folder, made when missing.
struct TFolder {
  std::string Path;
  std::string Problem;  // why there is none
};
TFolder SocketFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime == '/') {
    std::string folder = runtime;
    struct stat status {};
    // The runtime folder may be reached through a link; what counts is the folder itself.
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::geteuid() && (status.st_mode & 0777) == 0700)
      return {folder, {}};
  }
  const char* temporary = std::getenv("TMPDIR");
  std::string folder = temporary != nullptr && *temporary == '/' ? temporary : "/tmp";
  folder += "/kolorwart-" + std::to_string(::geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {{}, Said(folder)};
  std::string problem = PrivateFolderProblem(folder);
  return {problem.empty() ? folder : std::string{}, problem};
}

std::uint64_t Fnv1a(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// The display the window goes to, as one name whatever way it was written: a Wayland socket by
// its full path (a bare name is in the runtime folder), an X display without its screen and
// with "unix" as no host.
std::string DisplayName() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland != nullptr && *wayland != '\0') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = *wayland == '/' || runtime == nullptr ? std::string(wayland)
                                                             : std::string(runtime) + "/" + wayland;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) path = resolved;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(path)));
    return std::string("wayland-") + hex;
  }
  const char* x = std::getenv("DISPLAY");
  const std::string display = x != nullptr ? x : "";
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return "x-" + std::to_string(Fnv1a(display) % 100000);
  std::string host = display.substr(0, colon);
  if (host == "unix") host.clear();
  for (char& c : host)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
  if (host.size() > 40) host = std::to_string(Fnv1a(host));
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  return "x" + host + "-" + number;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// The user on the other end of a connected socket.
std::optional<uid_t> PeerUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return std::nullopt;
  return peer.uid;
}

// What came of sending a command to the socket at a path.
struct TExchange {
  enum class TResult {
    Answered,     // `Line` is the answer
    NoSocket,     // nothing there
    NobodyThere,  // a socket nobody listens on: left behind
    Foreign,      // another user listens there
    Silent,       // it took the connection but gave no answer in time
    Failed,       // the connection failed otherwise; `Line` says why
  } Result;
  std::string Line;
};

TExchange Exchange(const std::string& path, TInstanceCommand command) {
  using R = TExchange::TResult;
  const TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.Get() < 0) return {R::Failed, Said("socket")};
  const sockaddr_un address = AddressOf(path);
  const TClock::time_point deadline = TClock::now() + kAnswerTime;
  // A full queue of connections (a flood, or an instance still starting) is waited out.
  while (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (errno == ENOENT) return {R::NoSocket, {}};
    if (errno == ECONNREFUSED) return {R::NobodyThere, {}};
    if (errno != EAGAIN && errno != EINTR) return {R::Failed, Said(path)};
    if (TClock::now() > deadline) return {R::Silent, {}};
    std::this_thread::sleep_for(milliseconds(20));
  }
  const std::optional<uid_t> peer = PeerUser(fd.Get());
  if (!peer || *peer != ::geteuid())
    return {R::Foreign, peer ? "user " + std::to_string(*peer) : Said("SO_PEERCRED")};
  const std::string line = std::string(CommandWord(command)) + "\n";
  if (::send(fd.Get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
    return {R::Silent, {}};
  std::string answer;
  for (;;) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - TClock::now()).count();
    pollfd wait{fd.Get(), POLLIN, 0};
    if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0) return {R::Silent, {}};
    char buffer[256];
    const ssize_t got = ::recv(fd.Get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) return {R::Silent, {}};
    answer.append(buffer, static_cast<std::size_t>(got));
    if (const std::size_t end = answer.find('\n'); end != std::string::npos)
      return {R::Answered, answer.substr(0, end)};
    if (answer.size() > 4096) return {R::Silent, {}};
  }
}

// A lock on a file beside the socket, held while a start checks the socket and replaces it.
class TStartLock {
 public:
  explicit TStartLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_.Get() < 0) {
      problem_ = Said(path);
      return;
    }
    const TClock::time_point deadline = TClock::now() + kLockTime;
    while (::flock(fd_.Get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        problem_ = Said(path);
        return;
      }
      if (TClock::now() > deadline) {
        problem_ = path + " stayed locked by another start";
        return;
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
  }
  const std::string& Problem() const { return problem_; }

 private:
  TFd fd_;  // closing it lets go of the lock
  std::string problem_;
};

// The holder's side: takes connections without ever waiting on one, reads one line from each
// and answers it.
class TSocketPlace : public TInstancePlace {
 public:
  TSocketPlace(TFd&& listening, std::string path, TCommandHandler carryOut)
      : path_(std::move(path)), listening_(listening.Release()), carryOut_(std::move(carryOut)) {
    watch_ = WatchReadable(listening_.Get(), [this] { TakeConnections(); });
  }
  ~TSocketPlace() override {
    watch_.reset();
    askers_.clear();
    ::unlink(path_.c_str());
  }

 private:
  struct TAsker {
    explicit TAsker(int fd) : Fd(fd) {}
    TFd Fd;
    std::string Line;
    std::unique_ptr<TLoopWatch> Readable, Deadline;
  };
  using TAskers = std::list<std::unique_ptr<TAsker>>;

  void TakeConnections() {
    for (;;) {
      const int fd = ::accept4(listening_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) return;
      auto asker = std::make_unique<TAsker>(fd);
      if (PeerUser(fd) != ::geteuid()) continue;  // only this user's commands count
      if (askers_.size() >= kMaxAskers) askers_.pop_front();
      TAsker* const raw = asker.get();
      askers_.push_back(std::move(asker));
      const auto at = std::prev(askers_.end());
      raw->Readable = WatchReadable(fd, [this, at] { Read(at); });
      raw->Deadline = CallLater(kAskerTime, [this, at] { askers_.erase(at); });
    }
  }

  void Read(TAskers::iterator at) {
    TAsker& asker = **at;
    char buffer[kMaxLine];
    const ssize_t got = ::recv(asker.Fd.Get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got <= 0) {
      askers_.erase(at);
      return;
    }
    asker.Line.append(buffer, static_cast<std::size_t>(got));
    const std::size_t end = asker.Line.find('\n');
    if (end == std::string::npos) {
      if (asker.Line.size() >= kMaxLine) askers_.erase(at);  // no command: ignored
      return;
    }
    // Out of the list before the command runs, which may handle other connections meanwhile.
    std::unique_ptr<TAsker> answering = std::move(*at);
    askers_.erase(at);
    const std::optional<TInstanceCommand> command = CommandFromWord(answering->Line.substr(0, end));
    if (!command) return;  // not a command: ignored
    const std::optional<std::string> refusal = carryOut_(*command);
    std::string answer = refusal ? "refused " + *refusal : "ok";
    for (char& c : answer)
      if (c == '\n') c = ' ';
    answer += '\n';
    static_cast<void>(
        ::send(answering->Fd.Get(), answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT));
  }

  std::string path_;
  TFd listening_;
  TCommandHandler carryOut_;
  TAskers askers_;
  std::unique_ptr<TLoopWatch> watch_;
};

void SayNoPlace(const std::string& why) {
  std::fprintf(stderr,
               "kolorwart: cannot check for another Kolorwart on this display (%s); this one "
               "opens on its own\n",
               why.c_str());
}

std::string SocketPath(const std::string& folder) {
  return folder + "/kolorwart-" + DisplayName() + ".sock";
}

}  // namespace

std::unique_ptr<TInstancePlace> TakeInstancePlace(TCommandHandler carryOut) {
  const TFolder folder = SocketFolder();
  if (folder.Path.empty()) {
    SayNoPlace(folder.Problem);
    return std::make_unique<TInstancePlace>();
  }
  const std::string path = SocketPath(folder.Path);
  if (path.size() >= sizeof(sockaddr_un::sun_path)) {
    SayNoPlace(path + " is too long for a socket");
    return std::make_unique<TInstancePlace>();
  }
  using R = TExchange::TResult;
  std::unique_ptr<TFd> listening;
  {
    const TStartLock lock(path.substr(0, path.size() - 5) + ".lock");
    if (!lock.Problem().empty()) {
      SayNoPlace(lock.Problem());
      return std::make_unique<TInstancePlace>();
    }
    const TExchange found = Exchange(path, TInstanceCommand::Show);
    switch (found.Result) {
      case R::Answered:
        return nullptr;  // it came forward
      case R::Foreign:
        SayNoPlace(path + " is held by " + found.Line);
        return std::make_unique<TInstancePlace>();
      case R::Silent:
        SayNoPlace(path + " took the request but did not answer");
        return std::make_unique<TInstancePlace>();
      case R::Failed:
        SayNoPlace(found.Line);
        return std::make_unique<TInstancePlace>();
      case R::NobodyThere:
        ::unlink(path.c_str());  // left behind: nothing listens on it
        break;
      case R::NoSocket:
        break;
    }
    listening =
        std::make_unique<TFd>(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = AddressOf(path);
    if (listening->Get() < 0 ||
        ::bind(listening->Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
            0) {
      SayNoPlace(Said(path));
      return std::make_unique<TInstancePlace>();
    }
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(listening->Get(), 16) != 0) {
      SayNoPlace(Said(path));
      ::unlink(path.c_str());
      return std::make_unique<TInstancePlace>();
    }
  }
  return std::make_unique<TSocketPlace>(std::move(*listening), path, std::move(carryOut));
}

TCommandSent SendToRunningInstance(TInstanceCommand command) {
  using R = TCommandSent::TResult;
  const TFolder folder = SocketFolder();
  if (folder.Path.empty()) return {R::NoneRunning, folder.Problem};
  const std::string path = SocketPath(folder.Path);
  const TExchange sent = Exchange(path, command);
  switch (sent.Result) {
    case TExchange::TResult::Answered:
      if (sent.Line == "ok") return {R::Done, {}};
      if (sent.Line.rfind("refused ", 0) == 0) return {R::Refused, sent.Line.substr(8)};
      return {R::NoneRunning, path + " gave an answer that is not Kolorwart's"};
    case TExchange::TResult::NoSocket:
    case TExchange::TResult::NobodyThere:
      return {R::NoneRunning, "no Kolorwart runs on this display"};
    case TExchange::TResult::Foreign:
      return {R::NoneRunning, path + " is held by " + sent.Line};
    case TExchange::TResult::Silent:
      return {R::NoneRunning, "the Kolorwart at " + path + " did not answer"};
    case TExchange::TResult::Failed:
      break;
  }
  return {R::NoneRunning, sent.Line};
}
