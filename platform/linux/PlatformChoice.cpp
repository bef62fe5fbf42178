#include "platform/linux/PlatformChoice.h"

#include <cstdlib>

#include "platform/Desktop.h"
#include "platform/linux/PortalHook.h"
#include "platform/wayland/WaylandDesktop.h"

namespace {

const char* const kX11Only =
    "Kolorwart works through XWayland: it can read and click only the windows of X11 programs; "
    "the windows of Wayland programs read as black and take no clicks.";

// What the compositor lacks, or why it could not be asked.
std::string WlrootsMissing(const TSession& session) {
  try {
    return session.wlrootsMissing();
  } catch (const EScreenError& error) {
    return error.what();
  }
}

TChoice Requested(const TSession& session) {
  const std::string& name = session.requested;
  if (name == "x11") {
    if (!session.x11) throw EScreenError("KOLORWART_PLATFORM=x11, but DISPLAY is not set");
    return {TPlatform::X11, session.wayland ? kX11Only : ""};
  }
  if (name == "wayland") {
    if (!session.wayland)
      throw EScreenError("KOLORWART_PLATFORM=wayland, but WAYLAND_DISPLAY is not set");
    const std::string missing = WlrootsMissing(session);
    if (!missing.empty())
      throw EScreenError("KOLORWART_PLATFORM=wayland, but the Wayland compositor lacks " + missing);
    return {TPlatform::Wayland, ""};
  }
  if (name == "portal") {
    if (!session.portal())
      throw EScreenError("KOLORWART_PLATFORM=portal, but the desktop portal is not available");
    return {TPlatform::Portal, ""};
  }
  throw EScreenError("KOLORWART_PLATFORM must be x11, wayland or portal, not \"" + name + "\"");
}

}  // namespace

TChoice ChoosePlatform(const TSession& session) {
  if (!session.requested.empty()) return Requested(session);
  if (session.wayland) {
    const std::string missing = WlrootsMissing(session);
    if (missing.empty()) return {TPlatform::Wayland, ""};
    if (session.portal()) return {TPlatform::Portal, ""};
    const std::string why = "The Wayland compositor offers neither the wlroots protocols (" +
                            missing + ") nor the desktop portal";
    if (session.x11) return {TPlatform::X11, why + ". " + kX11Only};
    throw EScreenError(why +
                       ", and there is no XWayland (DISPLAY is not set): Kolorwart "
                       "cannot read or click the screen");
  }
  if (session.x11) return {TPlatform::X11, ""};
  throw EScreenError("There is no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
}

TSession ReadSession() {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  TSession session;
  if (const char* requested = std::getenv("KOLORWART_PLATFORM")) session.requested = requested;
  session.x11 = set("DISPLAY");
  session.wayland = set("WAYLAND_DISPLAY");
  session.wlrootsMissing = [] {
    std::string names;
    for (const std::string& name : MissingWaylandProtocols())
      names += (names.empty() ? "" : ", ") + name;
    return names;
  };
  session.portal = [] { return PortalDesktopAvailable(); };
  return session;
}
