#pragma once

#include <X11/Xlib.h>

// Catches the X errors of the requests sent on `display` while it lives, whatever error handler
// the process has installed (Qt's, which ignores errors, or Xlib's default, which ends the
// process). Errors of earlier requests, or of other displays, go to that handler as before.
// When destroyed, it waits for the server to handle what was sent meanwhile, then puts the
// previous handler back. One thread only (the one that talks to the X server).
class TX11ErrorTrap {
 public:
  explicit TX11ErrorTrap(Display* display);
  // The same for the requests sent since the one numbered `firstRequest` (NextRequest() before
  // it was sent), which must be unanswered still: nothing has read the server's answers since.
  TX11ErrorTrap(Display* display, unsigned long firstRequest);
  ~TX11ErrorTrap();
  TX11ErrorTrap(const TX11ErrorTrap&) = delete;
  TX11ErrorTrap& operator=(const TX11ErrorTrap&) = delete;

  // Whether any request sent since the trap was set has failed. Waits for the server (XSync)
  // unless a reply has already shown that it handled them all.
  bool Failed();
  // The number of the first request that failed; 0 while none has.
  unsigned long FirstFailed();

 private:
  static int Handler(Display* display, XErrorEvent* error);
  void WaitForServer();

  Display* display_;
  unsigned long first_;  // the serial number of the first request the trap covers
  int errors_ = 0;
  unsigned long firstFailed_ = 0;
  XErrorHandler previous_;
  TX11ErrorTrap* outer_;
};
