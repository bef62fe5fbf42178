/*
 * Runs one pick through two low-level hooks and two timers, which find their state in the global
 * `running`. The constructor sets the hooks and the time limit, then publishes the state. A left
 * or right click, Esc or the time limit leads to End, which gives the input back and arms a short
 * timer; Report then calls `done`. The destructor cancels what is left, including a report not yet
 * delivered. Nothing is locked: the pick must be made, run and destroyed on one thread that has a
 * message loop.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define OEMRESOURCE  // OCR_NORMAL
#include "platform/win32/Win32Pick.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/win32/SystemReason.h"

namespace {

// The running pick. The hooks are called with no data of their own, on the thread that set
// them, from its message loop.
struct TPickState {
  HHOOK mouse = nullptr;
  HHOOK keyboard = nullptr;
  // Timers set without a window get their ids from the system, so both ids are kept for KillTimer;
  // 0 means none is set.
  UINT_PTR timeout = 0;
  UINT_PTR report = 0;
  bool crosshair = false;
  // Set by a press seen during the pick, so that letting go of a button already down when it began
  // picks nothing.
  std::optional<TPoint> leftPressedAt;
  bool rightPressed = false;
  std::optional<TPoint> picked;
  TDesktop::TPickDone done;
};
TPickState* running = nullptr;

// Clears each field once its resource is given back, so a second call, as from the destructor
// after End, does nothing.
void Release(TPickState& pick) {
  if (pick.mouse != nullptr) UnhookWindowsHookEx(pick.mouse);
  if (pick.keyboard != nullptr) UnhookWindowsHookEx(pick.keyboard);
  if (pick.timeout != 0) KillTimer(nullptr, pick.timeout);
  if (pick.crosshair) SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0);  // the user's own
  pick.mouse = pick.keyboard = nullptr;
  pick.timeout = 0;
  pick.crosshair = false;
}

void CALLBACK Report(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
  KillTimer(nullptr, id);
  // KillTimer does not remove a timer message already queued, so a late one from an earlier pick
  // can still arrive; comparing the ids drops it.
  if (running == nullptr || running->report != id) return;
  running->report = 0;
  // The callback and the result are taken out first, because `done` may destroy this pick or start
  // another, and either deletes the state behind `running`.
  const TDesktop::TPickDone done = std::exchange(running->done, nullptr);
  const std::optional<TPoint> picked = running->picked;
  if (done) done(picked);
}

// The input is the user's again at once; the one who waits hears of it from the message loop.
void End(std::optional<TPoint> picked) {
  // A null mouse hook marks a pick that has ended, so the first outcome stands and later ones are
  // ignored.
  if (running == nullptr || running->mouse == nullptr) return;
  Release(*running);
  running->picked = picked;
  // The system holds up input until a low-level hook returns, so `done` is left to a timer instead
  // of being called from inside the hook.
  running->report = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, Report);
}

void CALLBACK TimeUp(HWND /*window*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
  End(std::nullopt);
}

LRESULT CALLBACK MouseHook(int code, WPARAM message, LPARAM data) {
  if (code != HC_ACTION || running == nullptr || running->mouse == nullptr)
    return CallNextHookEx(nullptr, code, message, data);
  const POINT at = reinterpret_cast<const MSLLHOOKSTRUCT*>(data)->pt;
  switch (message) {
    case WM_LBUTTONDOWN:
      running->leftPressedAt = TPoint{at.x, at.y};
      return 1;
    case WM_LBUTTONUP:
      // The result is where the button went down: pressed at (100, 200) and released at (140,
      // 200), it picks (100, 200).
      if (running->leftPressedAt) End(running->leftPressedAt);
      return 1;
    case WM_RBUTTONDOWN:
      running->rightPressed = true;
      return 1;
    case WM_RBUTTONUP:
      // Giving up waits for the release; with the hooks gone at the press, the window below would
      // get a release without its press.
      if (running->rightPressed) End(std::nullopt);
      return 1;
    default:
      return CallNextHookEx(nullptr, code, message, data);
  }
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM message, LPARAM data) {
  if (code == HC_ACTION && running != nullptr && running->mouse != nullptr &&
      reinterpret_cast<const KBDLLHOOKSTRUCT*>(data)->vkCode == VK_ESCAPE) {
    if (message == WM_KEYDOWN) End(std::nullopt);
    return 1;
  }
  return CallNextHookEx(nullptr, code, message, data);
}

[[noreturn]] void Refused(const char* what) {
  const std::string reason = SystemReason(GetLastError());
  throw EScreenError(std::string("Cannot pick a point by clicking: ") + what +
                     (reason.empty() ? "" : ": " + reason));
}

}  // namespace

TWin32Pick::TWin32Pick(std::chrono::milliseconds timeout, TDesktop::TPickDone done) {
  auto pick = std::make_unique<TPickState>();
  pick->done = std::move(done);
  const HINSTANCE module = GetModuleHandleW(nullptr);
  pick->mouse = SetWindowsHookExW(WH_MOUSE_LL, MouseHook, module, 0);
  if (pick->mouse == nullptr) Refused("the system refused to pass the mouse through Kolorwart");
  pick->keyboard = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, module, 0);
  if (pick->keyboard == nullptr) {
    Release(*pick);
    Refused("the system refused to pass the keyboard through Kolorwart");
  }
  pick->timeout = SetTimer(nullptr, 0, static_cast<UINT>(timeout.count()), TimeUp);
  if (pick->timeout == 0) {
    Release(*pick);
    Refused("no timer to end it");
  }
  // The crosshair stands in for the arrow until the pick ends; where the system keeps the
  // arrow, the pick works all the same.
  if (HCURSOR cross = CopyCursor(LoadCursorW(nullptr, IDC_CROSS)); cross != nullptr) {
    pick->crosshair = SetSystemCursor(cross, OCR_NORMAL) != FALSE;  // takes the copy
    if (!pick->crosshair) DestroyCursor(cross);
  }
  // Published last, when nothing more can throw; until here the unique_ptr frees the state on
  // failure.
  running = pick.release();
}

TWin32Pick::~TWin32Pick() {
  if (running == nullptr) return;
  Release(*running);
  // A pick destroyed between End and Report never calls `done`.
  if (running->report != 0) KillTimer(nullptr, running->report);
  delete running;
  running = nullptr;
}
