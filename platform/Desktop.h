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

// The running window system's desktop: on Linux the platform chosen for the session
// (platform/linux/PlatformChoice.cpp), on Windows platform/win32. The program's desktop is made
// with it unless a test made another (TApplication's makers, widgets/Application.h).
std::unique_ptr<TDesktop> CreateSystemDesktop();
