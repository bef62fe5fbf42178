#include "platform/x11/X11ErrorTrap.h"

namespace {
TX11ErrorTrap* innermost = nullptr;
}  // namespace

TX11ErrorTrap::TX11ErrorTrap(Display* display)
    : display_(display),
      first_(NextRequest(display)),
      previous_(XSetErrorHandler(&TX11ErrorTrap::Handler)),
      outer_(innermost) {
  innermost = this;
}

TX11ErrorTrap::~TX11ErrorTrap() {
  WaitForServer();
  innermost = outer_;
  XSetErrorHandler(previous_);
}

bool TX11ErrorTrap::Failed() {
  WaitForServer();
  return errors_ != 0;
}

void TX11ErrorTrap::WaitForServer() {
  if (LastKnownRequestProcessed(display_) + 1 < NextRequest(display_)) XSync(display_, False);
}

int TX11ErrorTrap::Handler(Display* display, XErrorEvent* error) {
  TX11ErrorTrap* outermost = nullptr;
  for (TX11ErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ == display && error->serial >= trap->first_) {
      ++trap->errors_;
      return 0;
    }
    outermost = trap;
  }
  return outermost != nullptr ? outermost->previous_(display, error) : 0;
}
