#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "platform/ScreenTypes.h"

// The parts of the root window that monitors show: RandR 1.5 monitors, or Xinerama screens where
// RandR has none to give. The RandR list is read at start and again whenever the server reports
// a change of the screen, a CRTC or an output: those notices come on a small connection of our
// own, since the caller's (Qt's) connection hands every event to its owner. Seeing whether one
// came costs a non-blocking read, not a round trip.
class TX11Monitors {
 public:
  explicit TX11Monitors(Display* display);
  ~TX11Monitors();
  TX11Monitors(const TX11Monitors&) = delete;
  TX11Monitors& operator=(const TX11Monitors&) = delete;

  // Whether a monitor shows the root window's pixel at `at`. Where the server gives no monitor
  // at all (no RandR nor Xinerama, or every CRTC switched off), the whole root window counts.
  bool Covers(TPoint at);

 private:
  struct TArea {
    int x, y, width, height;
  };
  void ReadRandR();
  void ReadXinerama();
  void DrainNotices();

  Display* display_;
  Display* notices_ = nullptr;  // our own connection, for RandR change events
  bool randr_ = false;
  std::vector<TArea> areas_;
};
