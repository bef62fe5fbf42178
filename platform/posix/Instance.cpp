#include "platform/Instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/posix/EventLoop.h"
#include "platform/posix/Fd.h"

// The place is a listening Unix socket in the user's runtime folder, named after the display the
// window goes to: a later start on the same display connects to it, which is the request to come
// forward. A socket left behind by an instance that ended takes no connection and is replaced.

namespace {

// The socket's path, or nothing when the user has no runtime folder or the name does not fit.
std::string SocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return {};
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x = std::getenv("DISPLAY");
  std::string display = wayland != nullptr && *wayland != '\0' ? wayland : x != nullptr ? x : "";
  for (char& c : display)
    if (c == '/') c = '_';
  std::string path = std::string(runtime) + "/kolorwart-" + display + ".sock";
  if (path.size() >= sizeof(sockaddr_un::sun_path)) return {};
  return path;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Whether an instance listens at `path`; connecting is the request to come forward.
bool AskRunningToComeForward(const std::string& path) {
  const TFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) return false;
  const sockaddr_un address = AddressOf(path);
  return ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

class TSocketPlace : public TInstancePlace {
 public:
  TSocketPlace(TFd&& listening, std::string path, std::function<void()> comeForward)
      : path_(std::move(path)), listening_(listening.Release()) {
    watch_ = WatchReadable(listening_.Get(), [this, comeForward = std::move(comeForward)] {
      const TFd asker(::accept4(listening_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (asker.Get() >= 0) comeForward();
    });
  }
  ~TSocketPlace() override {
    watch_.reset();
    ::unlink(path_.c_str());
  }

 private:
  std::string path_;
  TFd listening_;
  std::unique_ptr<TLoopWatch> watch_;
};

}  // namespace

std::unique_ptr<TInstancePlace> TakeInstancePlace(std::function<void()> comeForward) {
  const std::string path = SocketPath();
  if (path.empty()) return std::make_unique<TInstancePlace>();
  if (AskRunningToComeForward(path)) return nullptr;
  TFd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (listening.Get() < 0) return std::make_unique<TInstancePlace>();
  const sockaddr_un address = AddressOf(path);
  ::unlink(path.c_str());  // left behind: nothing answered on it
  if (::bind(listening.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listening.Get(), 4) != 0)
    return std::make_unique<TInstancePlace>();
  return std::make_unique<TSocketPlace>(std::move(listening), path, std::move(comeForward));
}
