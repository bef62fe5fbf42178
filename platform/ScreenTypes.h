#pragma once

#include <cstdint>

// A point in the window system's screen coordinates: device pixels, origin at the top-left
// corner of the primary monitor, negative on monitors left of or above it.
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
