// The desktop portal platform behind the platform choice's hook.

#include "platform/linux/PortalHook.h"

#include "platform/portal/PortalDesktop.h"

bool PortalDesktopAvailable() {
  return PortalHasRemoteDesktop();
}
