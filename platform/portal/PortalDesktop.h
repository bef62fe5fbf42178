#pragma once

#include <chrono>
#include <memory>

#include "platform/Desktop.h"
#include "platform/portal/PortalSession.h"
#include "platform/portal/ScreenStream.h"

// How the portal desktop works; the defaults are the program's.
struct TPortalOptions {
  TPortalTimeouts timeouts;
  // How long a probe waits for the compositor to paint a fresh frame.
  std::chrono::milliseconds frameWait{3000};
  TScreenStream::TMode streamMode = TScreenStream::TMode::PausedBetweenProbes;
};

// The desktop seen through the desktop portal (GNOME, KDE and others on Wayland): the screen
// from the portal's PipeWire stream of one monitor, the cursor from that stream's metadata, the
// pointer through the portal's remote-desktop session. The session is opened at the first call
// that needs it (the user approves it then), not when the desktop is created. When it ends, the
// next call raises an error and the call after that opens a new one.
std::unique_ptr<TDesktop> CreatePortalDesktop();
std::unique_ptr<TDesktop> CreatePortalDesktop(const TPortalOptions& options);
