#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/ScreenTypes.h"

// How the four bytes of one pixel of a screen frame are laid out in memory, first byte first
// (PipeWire's names: BGRx is blue, green, red, unused).
enum class TPixelLayout { BGRx, BGRA, RGBx, RGBA, xRGB, ARGB, xBGR, ABGR };

// One frame of the screen stream as it lies in memory: rows of 32-bit pixels.
struct TFrameView {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // bytes from one row to the next
  TPixelLayout layout = TPixelLayout::BGRx;
};

// The colour of the pixel at column x, row y of `frame` (inside it), as 0x00BBGGRR.
TColorRef FramePixel(const TFrameView& frame, int x, int y);

// Where the streamed monitor lies on the desktop, as the portal describes it, and how large its
// frames are. The program's screen points on this platform are the monitor's position plus a
// pixel offset into its frame: device pixels, so nothing is lost on a scaled monitor.
struct TStreamArea {
  TPoint position;     // the monitor's top-left corner in the desktop's layout
  int frameWidth = 0;  // the frames' size in pixels
  int frameHeight = 0;
};

// The frame pixel that shows the screen point `at`, or nothing when `at` is off the monitor.
std::optional<TPoint> FramePixelOf(const TStreamArea& area, TPoint at);
// The screen point of the frame pixel `pixel` (as the cursor's metadata gives it).
TPoint ScreenPointOf(const TStreamArea& area, TPoint pixel);
