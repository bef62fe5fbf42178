/*
 * Delivers a TTimer's ticks as WM_TIMER messages to a hidden window of its own, so owner.Timer()
 * runs from the message loop of the thread that made it.
 */
#include "widgets/Controls.h"
#include "widgets/Peers.h"
#include "widgets/win32/Win32Utility.h"

namespace {

constexpr UINT_PTR kTimerId = 1;

class TWin32Timer : public TTimerPeer {
 public:
  explicit TWin32Timer(TTimer& owner)
      : window_([&owner](UINT message, WPARAM wParam, LPARAM /*lParam*/) {
          if (message != WM_TIMER || wParam != kTimerId) return false;
          owner.Timer();
          return true;
        }) {}
  ~TWin32Timer() override { KillTimer(window_.Get(), kTimerId); }

  void Set(bool enabled, unsigned intervalMs) override {
    // Stops a running timer first: for a disabled one that is all, and an enabled one starts
    // afresh.
    KillTimer(window_.Get(), kTimerId);
    if (enabled && SetTimer(window_.Get(), kTimerId, intervalMs, nullptr) == 0)
      throw Exception("Not enough timers available");
  }

 private:
  TUtilityWindow window_;
};

}  // namespace

std::unique_ptr<TTimerPeer> CreateTimerPeer(TTimer& timer) {
  return std::make_unique<TWin32Timer>(timer);
}
