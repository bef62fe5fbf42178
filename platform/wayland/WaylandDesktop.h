#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Desktop.h"

// The desktop of a Wayland compositor built on wlroots (sway, Hyprland, river, labwc, Wayfire),
// on a connection of its own to the compositor of WAYLAND_DISPLAY. Points are positions in the
// compositor's layout, in logical pixels. Throws EScreenError when there is no such compositor
// or it lacks a protocol the desktop needs. With the program's event loop, a check's read waits
// for the compositor there (ReadPixel), not in a call; without it, every read waits in its call.
std::unique_ptr<TDesktop> CreateWaylandDesktop(bool onEventLoop = false);

// The protocols the desktop needs that the compositor of WAYLAND_DISPLAY lacks; empty when it
// has them all. Throws EScreenError when there is no compositor to ask.
std::vector<std::string> MissingWaylandProtocols();

// The bytes of screen copies `desktop` (made by CreateWaylandDesktop) has received so far, for
// the benchmarks and tests; 0 for any other desktop.
std::uint64_t WaylandBytesCopied(TDesktop& desktop);
