/*
 * Charges each X error to the innermost live trap whose display and serial range fit it, walking
 * the chain that starts at `innermost`, so traps must be destroyed in reverse order of creation.
 */
#include "platform/x11/X11ErrorTrap.h"

namespace {
TX11ErrorTrap* innermost = nullptr;
}  // namespace

TX11ErrorTrap::TX11ErrorTrap(Display* display) : TX11ErrorTrap(display, NextRequest(display)) {}

TX11ErrorTrap::TX11ErrorTrap(Display* display, unsigned long firstRequest)
    : display_(display),
      first_(firstRequest),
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

unsigned long TX11ErrorTrap::FirstFailed() {
  WaitForServer();
  return firstFailed_;
}

void TX11ErrorTrap::WaitForServer() {
  // With request 7 processed and 8 the next to be sent, nothing is outstanding and the round trip
  // is saved.
  if (LastKnownRequestProcessed(display_) + 1 < NextRequest(display_)) XSync(display_, False);
}

int TX11ErrorTrap::Handler(Display* display, XErrorEvent* error) {
  TX11ErrorTrap* outermost = nullptr;
  for (TX11ErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
    if (trap->display_ == display && error->serial >= trap->first_) {
      if (trap->errors_++ == 0) trap->firstFailed_ = error->serial;
      return 0;
    }
    outermost = trap;
  }
  // Only the outermost trap saved the handler from before the traps; an inner one normally saved
  // Handler itself, which would recurse.
  return outermost != nullptr ? outermost->previous_(display, error) : 0;
}
