#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

// A handler of an event that carries no data. Every handler runs through DispatchEvent
// (widgets/Dispatch.h), which catches what it raises.
using TNotifyEvent = std::function<void()>;

// An error meant for the user: its message is shown as it stands by the default error handler.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that could not be created or replaced.
class EFCreateError : public Exception {
 public:
  explicit EFCreateError(const std::string& fileName);
};

// The text the default error handler shows for `message`: a full stop is appended when the
// message's last character comes after '.' in character order.
std::string MessageWithFullStop(std::string message);

// Anything a form owns by name: its controls, menu items and timers.
class TComponent {
 public:
  explicit TComponent(std::string name) : name_(std::move(name)) {}
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  virtual ~TComponent() = default;

  const std::string& Name() const { return name_; }

 protected:
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};
