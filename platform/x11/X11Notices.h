#pragma once

#include <X11/Xlib.h>

// A small X connection of our own for what the server announces: changes of the screen, its
// CRTCs and outputs (RandR, once asked for), and changes of the pointer's button mapping
// (MappingNotify, which the server sends to every client unasked). The caller's (Qt's)
// connection hands every event to its owner, so these come here. Seeing whether one came costs a
// non-blocking read, not a round trip. Where the connection cannot be opened, nothing is known
// and every question answers "may have changed".
class TX11Notices {
 public:
  explicit TX11Notices(Display* display);
  ~TX11Notices();
  TX11Notices(const TX11Notices&) = delete;
  TX11Notices& operator=(const TX11Notices&) = delete;

  // The connection, for reading what changed; null when it could not be opened.
  Display* Connection() const { return notices_; }
  // Asks the server for RandR's notices of the screen, its CRTCs and outputs.
  void WatchScreenChanges();

  // Whether the screen's monitors, or the button mapping, may have changed since the last time
  // this was asked.
  bool ScreenChanged();
  bool PointerMappingChanged();

 private:
  void Drain();

  Display* notices_ = nullptr;
  bool screenChanged_ = false;
  bool pointerMappingChanged_ = false;
};
