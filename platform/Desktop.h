#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/ScreenTypes.h"

// The screen for the length of one probe: taken when created, given back when destroyed.
class TScreenDC {
 public:
  virtual ~TScreenDC() = default;
  // The colour of the screen pixel at `at`. Throws EScreenError when the pixel cannot be read
  // (off every screen, or the copy failed); never returns a stale value.
  virtual TColorRef CopyPixel(TPoint at) = 0;
};

// The window system's screen, cursor and input services.
class TDesktop {
 public:
  TDesktop() = default;
  TDesktop(const TDesktop&) = delete;
  TDesktop& operator=(const TDesktop&) = delete;
  virtual ~TDesktop() = default;

  // Where the mouse cursor is now, in screen coordinates.
  virtual TPoint CursorPos() = 0;
  // The whole screen, for reading pixels until the returned object is destroyed.
  virtual std::unique_ptr<TScreenDC> GetScreenDC() = 0;
  // Puts the mouse cursor on `at`.
  virtual void SetCursorPos(TPoint at) = 0;
  // Presses and releases the user's left (primary) button where the cursor is, as a user's
  // mouse does; each is sent to the window system (flushed, not waited for) before the call
  // returns. Throws EScreenError when the window system refuses it.
  virtual void PressLeftButton() = 0;
  virtual void ReleaseLeftButton() = 0;
  // Whether the user holds any mouse button down at this moment (a drag, a click in progress).
  virtual bool MouseButtonHeld() = 0;

  // What a pick ends with: the point the user clicked, or none when they gave it up.
  using TPickDone = std::function<void(std::optional<TPoint>)>;
  // Starts a pick and returns at once: the pointer shows a crosshair over the whole screen and
  // the next left click anywhere is taken for the pick, never passed to the window under it.
  // Once the screen is the user's again, `done` gets the clicked point from the event loop; Esc,
  // a right click or `timeout` without a click give it none. A pick started while another runs
  // ends that one, whose `done` is then never called. Throws EScreenError when the pick cannot
  // start (another program holds the pointer or the keyboard, or the platform cannot pick).
  virtual void StartPick(std::chrono::milliseconds timeout, TPickDone done);
};

// Raised when the screen or the cursor cannot be read.
class EScreenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The desktop the program works on. The system's own unless another was installed first.
TDesktop& Desktop();
// Puts `desktop` in place of the current one (tests install a scripted one).
void InstallDesktop(std::unique_ptr<TDesktop> desktop);
// The running window system's desktop; provided by the platform backend that is built.
std::unique_ptr<TDesktop> CreateSystemDesktop();
