// The Linux platforms' later calls, on Qt's event loop.

#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <utility>

#include "platform/posix/EventLoop.h"

namespace {

// A Qt object that calls back. Destroyed from within its own call, it goes once the call has
// returned; otherwise at once.
class TQtWatch : public TLoopWatch {
 public:
  TQtWatch(QObject* object, std::shared_ptr<bool> calling)
      : object_(object), calling_(std::move(calling)) {}
  ~TQtWatch() override {
    object_->disconnect();
    // A file descriptor is often closed right after its watch: the notifier lets go of it now.
    if (auto* notifier = qobject_cast<QSocketNotifier*>(object_)) notifier->setEnabled(false);
    if (*calling_)
      object_->deleteLater();
    else
      delete object_;
  }

 private:
  QObject* object_;
  std::shared_ptr<bool> calling_;
};

// The slot: marks the call while it runs, on a copy of the function that outlives the watch.
template <class Object, class Signal>
std::unique_ptr<TLoopWatch> Connect(Object* object, Signal signal, std::function<void()> call) {
  auto calling = std::make_shared<bool>(false);
  QObject::connect(object, signal, [calling, call = std::move(call)] {
    const std::function<void()> run = call;
    *calling = true;
    run();
    *calling = false;
  });
  return std::make_unique<TQtWatch>(object, calling);
}

}  // namespace

std::unique_ptr<TLoopWatch> WatchReadable(int fd, std::function<void()> ready) {
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
  return Connect(notifier, &QSocketNotifier::activated, std::move(ready));
}

std::unique_ptr<TLoopWatch> CallLater(std::chrono::milliseconds delay, std::function<void()> due) {
  auto* timer = new QTimer;
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  auto watch = Connect(timer, &QTimer::timeout, std::move(due));
  timer->start(delay);
  return watch;
}
