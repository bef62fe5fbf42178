#pragma once

#include <cstdint>

// A point of the screen, in the coordinates of the platform that gave it; a point is only ever
// handed back to the platform it came from.
//  - X11: device pixels of the X screen, from its top-left corner (every monitor is inside it).
//  - Windows: device pixels, from the top-left corner of the primary monitor, negative on
//    monitors left of or above it.
//  - Wayland on wlroots: the compositor's layout in logical pixels (xdg-output's positions),
//    negative on outputs left of or above 0,0; on a scaled output one point covers several
//    device pixels (platform/wayland/OutputGeometry.h).
//  - The desktop portal: the shared monitor's position in the desktop's layout plus device
//    pixels of its picture (platform/portal/StreamGeometry.h).
struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

// A colour as the screen gives it: 0x00BBGGRR, red in the low byte. Equal only when all 32 bits
// are equal.
using TColorRef = std::uint32_t;

// The colour of red, green and blue. (Windows' headers have a macro of this name that gives the
// same value; where it is there, it is used.)
#ifndef RGB
constexpr TColorRef RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<TColorRef>(r) | (static_cast<TColorRef>(g) << 8) |
         (static_cast<TColorRef>(b) << 16);
}
#endif
