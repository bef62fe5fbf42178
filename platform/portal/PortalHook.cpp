// The desktop portal platform in the platform choice's hook.
#include "platform/linux/PortalHook.h"

#include "platform/portal/PortalDesktop.h"

bool PortalDesktopAvailable() {
  return PortalHasRemoteDesktop();
}
