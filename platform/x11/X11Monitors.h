#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "platform/ScreenTypes.h"
#include "platform/x11/MonitorAreas.h"
#include "platform/x11/X11Notices.h"

// The parts of the root window that monitors show: RandR 1.5 monitors, or Xinerama screens where
// RandR has none to give. The RandR list is read at start and again whenever the server reports
// a change of the screen, a CRTC or an output, as `notices` tell (and read on their connection).
class TX11Monitors {
 public:
  TX11Monitors(Display* display, TX11Notices& notices);
  ~TX11Monitors() = default;
  TX11Monitors(const TX11Monitors&) = delete;
  TX11Monitors& operator=(const TX11Monitors&) = delete;

  // Whether a monitor shows the root window's pixel at `at`. Where the server gives no monitor
  // at all (no RandR nor Xinerama, or every CRTC switched off), the whole root window counts.
  bool Covers(TPoint at);

 private:
  void ReadRandR();
  void ReadXinerama();

  Display* display_;
  TX11Notices& notices_;
  bool randr_ = false;
  std::vector<TMonitorArea> areas_;
};
