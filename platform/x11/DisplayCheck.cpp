/*
 * Opens the display that DISPLAY names and closes it at once, throwing when the variable is unset
 * or empty or the connection fails.
 */
#include "platform/x11/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "platform/Desktop.h"

void CheckX11Display() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0')
    throw EScreenError("Cannot open an X display: DISPLAY is not set");
  Display* display = XOpenDisplay(name);
  if (display == nullptr)
    throw EScreenError(std::string("Cannot open the X display \"") + name + "\"");
  XCloseDisplay(display);
}
