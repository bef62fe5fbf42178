/*
 * Lets the user pick a screen point with a click while low-level hooks keep that input from other
 * programs. The constructor sets both hooks and a time limit, then shares the state through
 * `running`. A click, a secondary click, Escape or the time limit leads to End, which removes the
 * hooks and sets a short timer; its callback, Report, hands the result to `done`. Destroying the
 * object earlier drops the pick without calling `done`.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "platform/win32/Win32Pick.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/PrimaryButton.h"
#include "platform/win32/SystemReason.h"

namespace {

// The running pick. The hooks are called with no data of their own, on the thread that set
// them, from its message loop.
struct TPickState {
  // Also tells whether the pick is still open: Release sets it to null, and the hooks and End then
  // do nothing more with the pick.
  HHOOK mouse = nullptr;
  HHOOK keyboard = nullptr;
  UINT_PTR timeout = 0;
  UINT_PTR report = 0;
  std::optional<TPoint> leftPressedAt;
  bool rightPressed = false;
  std::optional<TPoint> picked;
  TDesktop::TPickDone done;
};
TPickState* running = nullptr;

// Can be called again, or on a pick only partly set up, because it skips what is null or 0 and
// clears what it has removed.
void Release(TPickState& pick) {
  if (pick.mouse != nullptr) UnhookWindowsHookEx(pick.mouse);
  if (pick.keyboard != nullptr) UnhookWindowsHookEx(pick.keyboard);
  if (pick.timeout != 0) KillTimer(nullptr, pick.timeout);
  pick.mouse = pick.keyboard = nullptr;
  pick.timeout = 0;
}

void CALLBACK Report(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
  // SetTimer timers repeat, so this one is stopped at its first call. An id other than the current
  // pick's report is then ignored.
  KillTimer(nullptr, id);
  if (running == nullptr || running->report != id) return;
  running->report = 0;
  // `done` is moved out and `picked` copied before the call, so nothing here touches `running`
  // afterwards, even if `done` destroys the TWin32Pick and the state with it.
  const TDesktop::TPickDone done = std::exchange(running->done, nullptr);
  const std::optional<TPoint> picked = running->picked;
  if (done) done(picked);
}

// The input is the user's again at once; the one who waits hears of it from the message loop.
void End(std::optional<TPoint> picked) {
  // Only the first end counts: once the hooks are gone, a later one cannot replace the result.
  if (running == nullptr || running->mouse == nullptr) return;
  Release(*running);
  running->picked = picked;
  running->report = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, Report);
}

void CALLBACK TimeUp(HWND /*window*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
  End(std::nullopt);
}

LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM data) {
  if (code != HC_ACTION || running == nullptr || running->mouse == nullptr)
    return CallNextHookEx(nullptr, code, message, data);
  const POINT at = reinterpret_cast<const MSLLHOOKSTRUCT*>(data)->pt;
  switch (PickButton(GetSystemMetrics(SM_SWAPBUTTON) != 0, message)) {
    case TPickButton::PrimaryDown:
      // The press sets the point and the release only confirms it: pressed at (100, 50) and
      // released at (104, 52), the pick gives (100, 50).
      running->leftPressedAt = TPoint{at.x, at.y};
      return 1;
    case TPickButton::PrimaryUp:
      // A release whose press came before the pick began does not end it. Returning 1 keeps the
      // event from the other programs.
      if (running->leftPressedAt) End(running->leftPressedAt);
      return 1;
    case TPickButton::SecondaryDown:
      running->rightPressed = true;
      return 1;
    case TPickButton::SecondaryUp:
      if (running->rightPressed) End(std::nullopt);
      return 1;
    case TPickButton::None:
      // Moves, the wheel and other buttons pass on, so the pointer still follows the mouse.
      break;
  }
  return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && running != nullptr && running->mouse != nullptr &&
      reinterpret_cast<const KBDLLHOOKSTRUCT*>(data)->vkCode == VK_ESCAPE) {
    if (message == WM_KEYDOWN) End(std::nullopt);
    return 1;
  }
  return CallNextHookEx(nullptr, code, message, data);
}

// `error`: the failing call's own, read before anything else can change it.
[[noreturn]] void Refused(const char* what, DWORD error) {
  const std::string reason = SystemReason(error);
  throw EScreenError(std::string("Cannot pick a point by clicking: ") + what +
                     (reason.empty() ? "" : ": " + reason));
}

}  // namespace

TWin32Pick::TWin32Pick(std::chrono::milliseconds timeout, TDesktop::TPickDone done) {
  auto pick = std::make_unique<TPickState>();
  pick->done = std::move(done);
  const HINSTANCE module = GetModuleHandleW(nullptr);
  pick->mouse = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, module, 0);
  if (pick->mouse == nullptr)
    Refused("the system refused to pass the mouse through Kolorwart", GetLastError());
  pick->keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, module, 0);
  if (pick->keyboard == nullptr) {
    // Saved before Release, whose own system calls could replace the error.
    const DWORD error = GetLastError();
    Release(*pick);
    Refused("the system refused to pass the keyboard through Kolorwart", error);
  }
  pick->timeout = SetTimer(nullptr, 0, static_cast<UINT>(timeout.count()), TimeUp);
  if (pick->timeout == 0) {
    const DWORD error = GetLastError();
    Release(*pick);
    Refused("no timer to end it", error);
  }
  // From here the destructor owns the state; on the throws above, the unique_ptr frees it.
  running = pick.release();
}

TWin32Pick::~TWin32Pick() {
  if (running == nullptr) return;
  Release(*running);
  // Covers a pick that has ended but not yet reported: Release leaves this timer alone.
  if (running->report != 0) KillTimer(nullptr, running->report);
  delete running;
  running = nullptr;
}
