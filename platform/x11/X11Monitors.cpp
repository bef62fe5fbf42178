/*
 * Keeps a list of monitor rectangles and tests points against it. The constructor settles the
 * source once: RandR from 1.5 on, otherwise Xinerama, whose list is read that one time. With
 * RandR, Covers first asks the notices whether the screen changed and rereads the list if so.
 */
#include "platform/x11/X11Monitors.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include "platform/x11/X11ErrorTrap.h"

TX11Monitors::TX11Monitors(Display* display, TX11Notices& notices)
    : display_(display), notices_(notices) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  randr_ = XRRQueryExtension(display_, &eventBase, &errorBase) != 0 &&
           XRRQueryVersion(display_, &major, &minor) != 0 &&
           (major > 1 || (major == 1 && minor >= 5));
  if (!randr_) {
    ReadXinerama();
    return;
  }
  // Watching starts before the list is read, so a change during the read still leaves a notice for
  // the next Covers.
  notices_.WatchScreenChanges();
  notices_.ScreenChanged();  // what came before the list is read is in it
  ReadRandR();
}

bool TX11Monitors::Covers(TPoint at) {
  // Without a connection for notices, the list is read at every look.
  if (randr_ && notices_.ScreenChanged()) ReadRandR();
  return Shown(areas_, at);
}

void TX11Monitors::ReadRandR() {
  Display* display = notices_.Connection() != nullptr ? notices_.Connection() : display_;
  // Cleared before the query, so a failed one leaves an empty list, not a stale one.
  areas_.clear();
  // Must trap the connection the request goes out on, which may not be `display_`.
  TX11ErrorTrap trap(display);
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  if (monitors == nullptr) return;
  for (int i = 0; i < count; ++i)
    areas_.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
  XRRFreeMonitors(monitors);
}

void TX11Monitors::ReadXinerama() {
  int eventBase = 0;
  int errorBase = 0;
  if (XineramaQueryExtension(display_, &eventBase, &errorBase) == 0 ||
      XineramaIsActive(display_) == 0)
    return;
  TX11ErrorTrap trap(display_);
  int count = 0;
  XineramaScreenInfo* screens = XineramaQueryScreens(display_, &count);
  if (screens == nullptr) return;
  for (int i = 0; i < count; ++i)
    areas_.push_back({screens[i].x_org, screens[i].y_org, screens[i].width, screens[i].height});
  XFree(screens);
}
