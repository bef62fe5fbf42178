#pragma once

// Which platform serves this Linux session: chosen once at start from what the session offers.

#include <functional>
#include <string>

enum class TPlatform {
  X11,      // Xlib and XTest on the window's X connection (platform/x11)
  Wayland,  // the wlroots protocols (platform/wayland)
  Portal,   // the desktop portal's remote desktop and screen cast (platform/portal)
};

// What the session offers, as far as the choice needs it. The two questions that cost a
// connection are asked only when the choice needs their answers.
struct TSession {
  std::string requested;  // KOLORWART_PLATFORM: "x11", "wayland", "portal", or empty to choose
  bool x11 = false;       // DISPLAY is set
  bool wayland = false;   // WAYLAND_DISPLAY is set
  // What the Wayland compositor lacks of the wlroots protocols, as a list of names; empty when
  // it has them all. Throws EScreenError when the compositor cannot be asked.
  std::function<std::string()> wlrootsMissing;
  // Whether the desktop portal platform can serve this session.
  std::function<bool()> portal;
};

struct TChoice {
  TPlatform platform = TPlatform::X11;
  std::string notice;  // what the user must know about the choice; empty when nothing
};

// The platform for `session`: X11 in an X11 session; in a Wayland session the wlroots protocols
// when the compositor has them, else the desktop portal, else X11 through XWayland with a
// notice. `requested` overrides. Throws EScreenError, with the text for the user, when nothing
// can serve.
TChoice ChoosePlatform(const TSession& session);

// The session Kolorwart runs in, from its environment.
TSession ReadSession();
