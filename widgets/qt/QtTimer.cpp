#include <QTimer>
#include <algorithm>
#include <climits>

#include "widgets/Controls.h"
#include "widgets/Peers.h"

namespace {

// Each tick's handler runs from the event loop, just after the toolkit's own call of the timer
// has returned. Qt does not call a timer again while an earlier call of it still runs, and a
// handler may open a modal box (an error, nobody at the screen to answer it): called straight
// from the timer, every later tick would wait for that box's OK. A tick whose handler has not run
// yet when the timer is stopped or set again is given up, so a fresh period stays fresh.
class TQtTimer : public TTimerPeer {
 public:
  explicit TQtTimer(TTimer& owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, &owner] {
      QMetaObject::invokeMethod(
          &timer_,
          [this, &owner, setting = setting_] {
            if (setting == setting_ && timer_.isActive()) owner.Timer();
          },
          Qt::QueuedConnection);
    });
  }

  void Set(bool enabled, unsigned intervalMs) override {
    ++setting_;
    if (!enabled) {
      timer_.stop();
      return;
    }
    timer_.start(static_cast<int>(std::min<unsigned>(intervalMs, INT_MAX)));
    if (!timer_.isActive()) throw Exception("Not enough timers available");
  }

 private:
  QTimer timer_;
  unsigned long setting_ = 0;  // counts the timer's settings
};

}  // namespace

std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer& timer) {
  return std::make_unique<TQtTimer>(timer);
}
