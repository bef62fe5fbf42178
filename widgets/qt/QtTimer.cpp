/*
 * Drives a TTimer from a precise QTimer, whose timeouts call the owner's Timer().
 */
#include <QTimer>
#include <algorithm>
#include <climits>

#include "widgets/Controls.h"
#include "widgets/Peers.h"

namespace {

class TQtTimer : public TTimerPeer {
 public:
  explicit TQtTimer(TTimer& owner) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [&owner] { owner.Timer(); });
  }

  void Set(bool enabled, unsigned intervalMs) override {
    if (!enabled) {
      timer_.stop();
      return;
    }
    // QTimer takes an int, so longer intervals are capped at INT_MAX; calling this on a running
    // timer restarts it with the new interval.
    timer_.start(static_cast<int>(std::min<unsigned>(intervalMs, INT_MAX)));
    if (!timer_.isActive()) throw Exception("Not enough timers available");
  }

 private:
  QTimer timer_;
};

}  // namespace

std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer& timer) {
  return std::make_unique<TQtTimer>(timer);
}
