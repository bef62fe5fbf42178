/*
 * Waits for one click anywhere on the screen by grabbing the input on a second X connection, then
 * reports the outcome through the event loop. The constructor takes both grabs before it sets up
 * the callbacks that read events and watch the time. ReadEvents turns presses and releases into an
 * outcome for End, which gives everything back through Release and only then queues the call of
 * `done`. A null own_ marks the grab as over: it stops the reading loop and makes a further
 * Release return early.
 */
#include "platform/x11/X11Pick.h"

#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <exception>
#include <string>
#include <utility>

namespace {

std::string GrabRefusedText(const char* what, int status) {
  const std::string start = std::string("Cannot pick a point by clicking: ");
  if (status == AlreadyGrabbed)
    return start + "another program holds the " + what +
           " (it is grabbed); close its menu or drag, or rest the mouse on the point and press "
           "Enter";
  if (status == GrabFrozen) return start + "the " + what + " is frozen by another program";
  return start + "the X server refused to grab the " + what;
}

}  // namespace

TX11Pick::TX11Pick(Display* display, std::chrono::milliseconds timeout,
                   std::function<void(TPoint)> pressed, TDesktop::TPickDone done)
    : pressed_(std::move(pressed)), done_(std::move(done)) {
  own_ = XOpenDisplay(DisplayString(display));
  if (own_ == nullptr)
    throw EScreenError(std::string("Cannot pick a point by clicking: cannot connect to the X "
                                   "display ") +
                       DisplayString(display));
  root_ = DefaultRootWindow(own_);
  const Window root = root_;
  crosshair_ = XCreateFontCursor(own_, XC_crosshair);
  const int pointer = XGrabPointer(own_, root, False, ButtonPressMask | ButtonReleaseMask,
                                   GrabModeAsync, GrabModeAsync, None, crosshair_, CurrentTime);
  if (pointer != GrabSuccess) {
    // The destructor does not run for an object whose constructor throws, so the connection and
    // the cursor are given back here by hand.
    Release();
    throw EScreenError(GrabRefusedText("pointer", pointer));
  }
  const int keyboard = XGrabKeyboard(own_, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (keyboard != GrabSuccess) {
    // The pointer is already grabbed at this point, and Release frees it too.
    Release();
    throw EScreenError(GrabRefusedText("keyboard", keyboard));
  }
  events_ = WatchReadable(ConnectionNumber(own_), [this] { ReadEvents(); });
  timeout_ = CallLater(timeout, [this] { End(std::nullopt); });
  // Events read from the socket with the grabs' replies are in Xlib's queue already.
  if (XEventsQueued(own_, QueuedAlready) > 0) report_ = CallLater({}, [this] { ReadEvents(); });
}

TX11Pick::~TX11Pick() {
  Release();
}

void TX11Pick::ReadEvents() {
  // own_ is tested again on each round because End, called below, closes the connection and clears
  // it. XPending counts the events at hand without waiting, so XNextEvent never blocks the loop.
  while (own_ != nullptr && XPending(own_) > 0) {
    XEvent event;
    XNextEvent(own_, &event);
    if (event.type == ButtonPress && event.xbutton.button == Button1) {
      // The grab hears of presses on the display's other screens too, in their coordinates.
      pressedElsewhere_ = event.xbutton.same_screen == False || event.xbutton.root != root_;
      if (!pressedElsewhere_) {
        leftPressedAt_ = TPoint{event.xbutton.x_root, event.xbutton.y_root};
        if (pressed_) pressed_(*leftPressedAt_);
      }
    } else if (event.type == ButtonRelease && event.xbutton.button == Button1 &&
               pressedElsewhere_) {
      End(TDesktop::TPicked(std::make_exception_ptr(EScreenError(
          "Cannot pick a point by clicking: the click was on another screen of the display; click "
          "on the screen that shows the program, or rest the mouse on the point and press "
          "Enter"))));
    } else if (event.type == ButtonPress && event.xbutton.button == Button3) {
      // The release counts only after a press seen here, so letting go of a button that was down
      // before the grab does not end the pick.
      rightPressed_ = true;
    } else if (event.type == ButtonRelease && event.xbutton.button == Button1 && leftPressedAt_) {
      End(leftPressedAt_);  // the press's point: the release may come a pixel further on
    } else if ((event.type == ButtonRelease && event.xbutton.button == Button3 && rightPressed_) ||
               (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape)) {
      End(std::nullopt);  // a right click or Esc gives up
    }
  }
}

// The screen is the user's again before anyone hears of the pick.
void TX11Pick::End(TDesktop::TPicked picked) {
  Release();
  report_ = CallLater({}, [this, picked = std::move(picked)] {
    // Moving the callback into a local empties done_, so it is called at most once, and keeps it
    // alive even if the call destroys this pick.
    const TDesktop::TPickDone done = std::exchange(done_, nullptr);
    if (done) done(picked);
  });
}

void TX11Pick::Release() {
  // The watch goes before the connection closes, so the loop is not left watching a closed
  // descriptor.
  events_.reset();
  timeout_.reset();
  if (own_ == nullptr) return;
  XUngrabKeyboard(own_, CurrentTime);
  XUngrabPointer(own_, CurrentTime);
  if (crosshair_ != 0) XFreeCursor(own_, crosshair_);
  XCloseDisplay(own_);  // sends what is left first
  own_ = nullptr;
  crosshair_ = 0;
}
