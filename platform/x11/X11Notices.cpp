#include "platform/x11/X11Notices.h"

#include <X11/extensions/Xrandr.h>

#include <utility>

TX11Notices::TX11Notices(Display* display) : notices_(XOpenDisplay(DisplayString(display))) {}

TX11Notices::~TX11Notices() {
  if (notices_ != nullptr) XCloseDisplay(notices_);
}

void TX11Notices::WatchScreenChanges() {
  if (notices_ == nullptr) return;
  XRRSelectInput(notices_, DefaultRootWindow(notices_),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  XSync(notices_, False);
}

bool TX11Notices::ScreenChanged() {
  if (notices_ == nullptr) return true;
  Drain();
  return std::exchange(screenChanged_, false);
}

bool TX11Notices::PointerMappingChanged() {
  if (notices_ == nullptr) return true;
  Drain();
  return std::exchange(pointerMappingChanged_, false);
}

// Every event here is a notice of a change: MappingNotify of the pointer's mapping, or one of
// the RandR events asked for (the keyboard's mappings concern nobody here).
void TX11Notices::Drain() {
  while (XPending(notices_) > 0) {
    XEvent event{};
    XNextEvent(notices_, &event);
    if (event.type == MappingNotify) {
      if (event.xmapping.request == MappingPointer) pointerMappingChanged_ = true;
    } else {
      screenChanged_ = true;
    }
  }
}
