// The portal hook when the desktop portal platform is not built in (KOLORWART_PORTAL=OFF).

#include "platform/linux/PortalHook.h"

bool PortalDesktopAvailable() {
  return false;
}

std::unique_ptr<TDesktop> CreatePortalDesktop() {
  throw EScreenError("This Kolorwart is built without the desktop portal platform");
}
