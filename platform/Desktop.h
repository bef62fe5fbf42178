#pragma once

#include <memory>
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
};

// Raised when the screen or the cursor cannot be read.
class EScreenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when the user refused the window system's request to share the screen (cancelled its
// dialog): nothing can be read or clicked until the user asks again.
class EScreenRefused : public EScreenError {
 public:
  using EScreenError::EScreenError;
};

// The desktop the program works on. The system's own unless another was installed first.
TDesktop& Desktop();
// Puts `desktop` in place of the current one (tests install a scripted one).
void InstallDesktop(std::unique_ptr<TDesktop> desktop);
// The running window system's desktop; provided by the platform backend that is built.
std::unique_ptr<TDesktop> CreateSystemDesktop();
