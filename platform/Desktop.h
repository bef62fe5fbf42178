#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/ScreenTypes.h"

// The screen for the length of one probe: taken when created, given back when destroyed.
class TScreenDC {
 public:
  virtual ~TScreenDC() = default;
  // The colour of the screen pixel at `at`. Throws EScreenError when the pixel cannot be read
  // (off every screen, or the copy failed); never returns a stale value.
  virtual TColorRef CopyPixel(TPoint at) = 0;
};

// What a check's read of one screen pixel came to: the colour, or the error that ended it.
class TPixelRead {
 public:
  explicit TPixelRead(TColorRef colour) : colour_(colour) {}
  // NOLINTNEXTLINE(bugprone-throw-keyword-missing): kept, to be raised by Colour()
  explicit TPixelRead(std::exception_ptr error) : error_(std::move(error)) {}
  // The colour; raises the read's error instead when it failed.
  TColorRef Colour() const {
    if (error_) std::rethrow_exception(error_);
    return colour_;
  }

 private:
  TColorRef colour_ = 0;
  std::exception_ptr error_;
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

  // A read still under way; destroying it gives the read up, and its `done` is never called.
  class TPendingRead {
   public:
    virtual ~TPendingRead() = default;
  };
  using TPixelDone = std::function<void(const TPixelRead&)>;
  // Reads the screen pixel at `at` for a check, as GetScreenDC()->CopyPixel does, and gives
  // `done` what came of it. Where the screen is read without waiting (the default), `done` runs
  // before this returns, and nothing is returned. Where the window system copies the screen at
  // its next frame (wlroots), this returns at once and `done` runs from the event loop once the
  // copy is in, a picture the compositor made after this call: the window answers meanwhile.
  // Throws EScreenError when the read cannot start.
  virtual std::unique_ptr<TPendingRead> ReadPixel(TPoint at, TPixelDone done);

  // Where the pointer is now, asked often and cheaply to tell whether the user is moving it;
  // empty where the platform cannot tell without a capture of its own.
  virtual std::optional<TPoint> PointerPos() { return std::nullopt; }
  // Whether the pointer is now on another screen of the display than the one the program works
  // on (an X display of several screens): the user works there, and it is theirs.
  virtual bool PointerOnAnotherScreen() { return false; }

  // What a pick ends with: the point the user clicked, none when they gave it up, or the error
  // that ended it (a click where the program cannot take it).
  class TPicked {
   public:
    TPicked(std::optional<TPoint> point) : point_(point) {}  // NOLINT(google-explicit-constructor)
    TPicked(std::nullopt_t /*none*/) {}                      // NOLINT(google-explicit-constructor)
    // NOLINTNEXTLINE(bugprone-throw-keyword-missing): kept, to be raised by Point()
    explicit TPicked(std::exception_ptr error) : error_(std::move(error)) {}
    // The point; raises the pick's error instead when it ended with one.
    std::optional<TPoint> Point() const {
      if (error_) std::rethrow_exception(error_);
      return point_;
    }

   private:
    std::optional<TPoint> point_;
    std::exception_ptr error_;
  };
  using TPickDone = std::function<void(const TPicked&)>;
  // Starts a pick and returns at once: the pointer shows a crosshair over the whole screen and
  // the next left click anywhere is taken for the pick, never passed to the window under it.
  // Once the screen is the user's again, `done` gets the clicked point from the event loop; Esc,
  // a right click or `timeout` without a click give it none; a click the pick cannot take (on
  // another screen of the display) gives it an error saying so. A pick started while another runs
  // ends that one, whose `done` is then never called. Throws EScreenError when the pick cannot
  // start (another program holds the pointer or the keyboard, or the platform cannot pick).
  virtual void StartPick(std::chrono::milliseconds timeout, TPickDone done);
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

// Raised where nothing failed but the user has a step to take again (the desktop asked for the
// screen first, so nothing was captured yet): shown as information, not as an error.
class EScreenNotice : public EScreenError {
 public:
  using EScreenError::EScreenError;
};

// The running window system's desktop: on Linux the platform chosen for the session
// (platform/linux/PlatformChoice.cpp), on Windows platform/win32. The program's desktop is made
// with it unless a test made another (TApplication's makers, widgets/Application.h).
std::unique_ptr<TDesktop> CreateSystemDesktop();
