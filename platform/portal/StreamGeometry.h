#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/PixelLayouts.h"
#include "platform/ScreenTypes.h"

// One frame of the screen stream as it lies in memory: rows of pixels in `layout` (a row of
// platform/PixelLayouts.h with an SPA code).
struct TFrameView {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // bytes from one row to the next
  const TPixelLayout* layout = nullptr;
};

// The colour of the pixel at column x, row y of `frame` (inside it), as 0x00BBGGRR.
TColorRef FramePixel(const TFrameView& frame, int x, int y);

// Where the streamed monitor lies on the desktop, as the portal describes it, and how large its
// frames are. The program's screen points on this platform are the monitor's position (in the
// desktop's layout, logical pixels) plus a pixel offset into its frame: device pixels, so
// nothing is lost on a scaled monitor.
struct TStreamArea {
  TPoint position;     // the monitor's top-left corner in the desktop's layout
  int frameWidth = 0;  // the frames' size in pixels
  int frameHeight = 0;
  // The monitor's size in the layout (the stream's "size"); 0 when the portal did not say, and
  // then taken as the frames'.
  int logicalWidth = 0;
  int logicalHeight = 0;
};

// The frame pixel that shows the screen point `at`, or nothing when `at` is off the monitor.
std::optional<TPoint> FramePixelOf(const TStreamArea& area, TPoint at);
// The screen point of the frame pixel `pixel` (as the cursor's metadata gives it).
TPoint ScreenPointOf(const TStreamArea& area, TPoint pixel);

// A point of the stream in its logical coordinates, from its top-left corner: what the portal's
// absolute pointer motion takes.
struct TStreamPoint {
  double x = 0;
  double y = 0;
  bool operator==(const TStreamPoint&) const = default;
};
// Where the pointer goes to rest on the frame pixel that shows the screen point `at` (its
// top-left corner), or nothing when `at` is off the monitor.
std::optional<TStreamPoint> PointerTargetOf(const TStreamArea& area, TPoint at);
