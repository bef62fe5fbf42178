#pragma once

// A go-between for the X connections of a test: it listens as a display of its own, passes
// everything both ways to the X server the test runs on (DISPLAY), and counts the round trips
// its clients make: each time a client that has sent requests gets a reply or an error back
// before it sends more. Events (the server's notices) are no round trips; the pointer mapping's
// MappingNotify events are counted apart, so that a test can wait until its clients have them.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class TRoundTripCounter {
 public:
  TRoundTripCounter() {
    if (pipe(wake_) != 0) throw std::runtime_error("no pipe for the X go-between");
    // An abstract socket named as display :N is where Xlib looks first; no file is left behind.
    for (int number = 600; number < 700 && listener_ < 0; ++number) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path + 1, name.data(), name.size());
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd, 8) == 0) {
        listener_ = fd;
        display_ = ":" + std::to_string(number);
      } else {
        close(fd);
      }
    }
    if (listener_ < 0) throw std::runtime_error("no free display number for the X go-between");
    thread_ = std::thread([this] { Run(); });
  }
  ~TRoundTripCounter() {
    const char stop = 0;
    if (write(wake_[1], &stop, 1) != 1) std::abort();
    thread_.join();
    for (const auto& link : links_) close(link->client), close(link->server);
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
  }
  TRoundTripCounter(const TRoundTripCounter&) = delete;
  TRoundTripCounter& operator=(const TRoundTripCounter&) = delete;

  // The display name that reaches the server through the go-between.
  const std::string& DisplayName() const { return display_; }
  // The round trips all clients made since the last Reset.
  int RoundTrips() const { return roundTrips_; }
  void Reset() { roundTrips_ = 0; }
  // How many MappingNotify events of the pointer's mapping the clients were sent, in all.
  int PointerMappingNotices() const { return pointerNotices_; }
  int Connections() const { return connections_; }

 private:
  struct TLink {
    int client = -1;
    int server = -1;
    bool asked = false;      // the client sent something it has had no answer to yet
    bool setUp = false;      // the server's answer to the connection set-up has passed
    std::string fromServer;  // the part of a message not passed yet
  };

  static int ConnectToServer() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] != ':') return -1;
    const std::string path =
        "/tmp/.X11-unix/X" + std::string(display + 1).substr(0, std::strcspn(display + 1, "."));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }

  static bool Take(int from, std::string& data) {
    char buffer[65536];
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got <= 0) return false;
    data.assign(buffer, static_cast<std::size_t>(got));
    return true;
  }

  static bool Give(int to, const std::string& data) {
    for (std::size_t sent = 0; sent < data.size();) {
      const ssize_t put = write(to, data.data() + sent, data.size() - sent);
      if (put <= 0) return false;
      sent += static_cast<std::size_t>(put);
    }
    return true;
  }

  static std::uint32_t Word(const std::string& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;  // little-endian clients, as on this machine
    for (std::size_t i = size; i-- > 0;)
      value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
  }

  // Reads the server's messages as they pass: the set-up answer, then replies and errors (each
  // the end of a round trip when the client had asked) and events.
  void Watch(TLink& link, const std::string& data) {
    link.fromServer += data;
    for (;;) {
      std::string& bytes = link.fromServer;
      if (!link.setUp) {
        if (bytes.size() < 8) return;
        const std::size_t size = 8 + 4 * std::size_t{Word(bytes, 6, 2)};
        if (bytes.size() < size) return;
        bytes.erase(0, size);
        link.setUp = true;
        link.asked = false;
        continue;
      }
      if (bytes.size() < 32) return;
      const int type = static_cast<unsigned char>(bytes[0]) & 0x7F;
      constexpr int kError = 0, kReply = 1, kMappingNotify = 34, kGenericEvent = 35;
      const std::size_t size =
          32 + (type == kReply || type == kGenericEvent ? 4 * std::size_t{Word(bytes, 4, 4)} : 0);
      if (bytes.size() < size) return;
      if ((type == kError || type == kReply) && link.asked) {
        link.asked = false;
        ++roundTrips_;
      }
      constexpr int kMappingPointer = 2;
      if (type == kMappingNotify && bytes[4] == kMappingPointer) ++pointerNotices_;
      bytes.erase(0, size);
    }
  }

  void Run() {
    for (;;) {
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const auto& link : links_) {
        fds.push_back({link->client, POLLIN, 0});
        fds.push_back({link->server, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents != 0) return;
      if (fds[1].revents != 0) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = client >= 0 ? ConnectToServer() : -1;
        if (server >= 0) {
          links_.push_back(std::make_unique<TLink>());
          links_.back()->client = client;
          links_.back()->server = server;
          ++connections_;
        } else if (client >= 0) {
          close(client);
        }
        continue;  // the list of descriptors has changed
      }
      std::string data;
      for (std::size_t i = 0; i < links_.size(); ++i) {
        TLink& link = *links_[i];
        const short fromClient = fds[2 + 2 * i].revents;
        const short fromServer = fds[3 + 2 * i].revents;
        bool open = true;
        if (fromClient != 0) {
          open = Take(link.client, data) && Give(link.server, data);
          link.asked = link.asked || (open && link.setUp);
        }
        if (open && fromServer != 0) {
          // The count is taken before the client can see the answer.
          open = Take(link.server, data);
          if (open) Watch(link, data);
          open = open && Give(link.client, data);
        }
        if (!open) {
          close(link.client);
          close(link.server);
          link.client = link.server = -1;
        }
      }
      std::erase_if(links_, [](const auto& link) { return link->client < 0; });
    }
  }

  int wake_[2] = {-1, -1};
  int listener_ = -1;
  std::string display_;
  std::thread thread_;
  std::vector<std::unique_ptr<TLink>> links_;
  std::atomic<int> roundTrips_{0};
  std::atomic<int> pointerNotices_{0};
  std::atomic<int> connections_{0};
};
