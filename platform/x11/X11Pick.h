#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Desktop.h"
#include "platform/posix/EventLoop.h"

// A pick on X11: the pointer and the keyboard are grabbed, with a crosshair cursor, on a
// connection of our own (the caller's, Qt's, hands every event to its owner). A left click, its
// press and its release, is taken whole, so the window under it sees neither; a click on another
// screen of the display is taken too, and ends the pick with an error that says so; Esc, a right
// click or the time running out give up. The grab ends before `done` is called, from the event
// loop, and when the pick is destroyed.
class TX11Pick {
 public:
  // Grabs on the X server of `display`. `pressed` hears of the left press on the program's
  // screen at once, while the button is still down (the colour there is the pick's). Throws
  // EScreenError when another program holds the pointer or the keyboard, or the server cannot be
  // reached.
  TX11Pick(Display* display, std::chrono::milliseconds timeout, std::function<void(TPoint)> pressed,
           TDesktop::TPickDone done);
  ~TX11Pick();
  TX11Pick(const TX11Pick&) = delete;
  TX11Pick& operator=(const TX11Pick&) = delete;

 private:
  void ReadEvents();
  void End(TDesktop::TPicked picked);
  void Release();

  Display* own_ = nullptr;
  Cursor crosshair_ = 0;
  std::function<void(TPoint)> pressed_;
  TDesktop::TPickDone done_;
  Window root_ = 0;  // the screen the program is on
  std::optional<TPoint> leftPressedAt_;
  bool pressedElsewhere_ = false;  // the left press was on another screen
  bool rightPressed_ = false;
  std::unique_ptr<TLoopWatch> events_;
  std::unique_ptr<TLoopWatch> timeout_;
  std::unique_ptr<TLoopWatch> report_;
};
