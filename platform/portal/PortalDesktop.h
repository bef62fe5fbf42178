#pragma once

#include <chrono>
#include <memory>

#include "platform/Desktop.h"
#include "platform/portal/PortalSession.h"

// How the portal desktop works; the defaults are the program's.
struct TPortalOptions {
  TPortalTimeouts timeouts;
  // How long a new session's stream may take to bring its first picture.
  std::chrono::milliseconds frameWait{5000};
};

// The desktop seen through the desktop portal (GNOME, KDE and others on Wayland): the screen
// from the portal's PipeWire stream of one monitor, the cursor from that stream's metadata, the
// pointer through the portal's remote-desktop session. The session is opened at the first call
// that needs it (the user approves it then), not when the desktop is created. When it ends (the
// portal closes it, restarts or refuses it, its stream stops), the next call raises an error
// that says so and the call after that opens a new one. A call that opens a session the user
// refuses raises EScreenRefused.
std::unique_ptr<TDesktop> CreatePortalDesktop();
std::unique_ptr<TDesktop> CreatePortalDesktop(const TPortalOptions& options);
