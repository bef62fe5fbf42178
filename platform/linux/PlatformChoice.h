#pragma once

// Which platform serves this Linux session: chosen once at start, from what the session offers,
// by walking the table of platforms in PlatformChoice.cpp. That file is also the one place where
// the platform meets Qt: the window is put on the matching window system, and the X11 platform
// shares Qt's X connection.

#include <functional>
#include <memory>
#include <string>

#include "platform/Desktop.h"

// What the session offers, as far as the choice needs it. The two questions that cost a
// connection are asked only when the choice needs their answers, and each at most once.
struct TSession {
  std::string requested;  // KOLORWART_PLATFORM: a platform's name, or empty to choose
  bool x11 = false;       // DISPLAY is set
  bool wayland = false;   // WAYLAND_DISPLAY is set
  // What the Wayland compositor lacks of the wlroots protocols, as a list of names; empty when
  // it has them all. Throws EScreenError when the compositor cannot be asked.
  std::function<std::string()> wlrootsMissing;
  // Whether the desktop portal platform can serve this session.
  std::function<bool()> portal;
};

struct TPlatform;

struct TChoice {
  const TPlatform* platform = nullptr;
  std::string notice;  // what the user must know about the choice; empty when nothing
};

// The platform for `session`: X11 in an X11 session; in a Wayland session the wlroots protocols
// when the compositor has them, else the desktop portal, else X11 through XWayland with a
// notice. `requested` picks a platform by its name instead. Throws EScreenError, with the text
// for the user, when nothing can serve.
TChoice ChoosePlatform(const TSession& session);

// The name KOLORWART_PLATFORM gives `platform` ("x11", "wayland", "portal").
const char* PlatformName(const TPlatform& platform);

// The session Kolorwart runs in, from its environment.
TSession ReadSession();

// Chooses the platform for this session and tells Qt which window system to put the window on,
// unless QT_QPA_PLATFORM already says; an X display that cannot be opened is reported here, as
// an error, before Qt would abort on it. Says on standard error what the user must know about
// the choice. Call it once, before the QApplication is made. Throws EScreenError when nothing
// can serve the session; when QT_QPA_PLATFORM is set (tests draw offscreen), that error waits
// for the first read of the screen instead (CreateSystemDesktop, platform/Desktop.h).
void PrepareSystemDesktop();
