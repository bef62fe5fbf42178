#pragma once

// The monitors of an X screen as rectangles of its root window, and which of them shows a
// pixel. Arithmetic only, apart from the Xlib calls that read the list (X11Monitors.h), so that
// it is tested as tables.
//
// Points are device pixels of the root window from its top-left corner. Monitors may lie
// anywhere in it: apart, with gaps or uncovered corners between them, overlapping (a mirrored
// pair), or of no size at all (a monitor whose output is switched off).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ScreenTypes.h"

struct TMonitorArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The first monitor in `areas` that shows the pixel at `at`, by its place there; nothing where
// none does.
std::optional<std::size_t> MonitorAt(const std::vector<TMonitorArea>& areas, TPoint at);

// Whether a monitor shows the pixel at `at`. Where there are no monitors at all (the server
// gives none), the whole root window counts as shown.
bool Shown(const std::vector<TMonitorArea>& areas, TPoint at);
