#pragma once

#include <optional>

#include "platform/wayland/Connection.h"
#include "platform/wayland/ScreenCopy.h"

// Where the pointer is, and the colour under it.
struct TPointerSpot {
  TPoint at;
  std::optional<TColorRef> color;  // none when the pixel could not be read then
};

// Finds where the pointer is. Wayland tells a program where the pointer is only over its own
// surfaces, so for a moment every output gets a fully transparent overlay (wlr-layer-shell) that
// takes no keys; the compositor reports the pointer entering it, and the overlay goes again.
// While the pointer is over the overlay its image is hidden and the pixel under it is read:
// a compositor that draws the pointer into the screen (no hardware cursor) would otherwise give
// the pointer's own colour.
class TPointerOverlay {
 public:
  TPointerOverlay(TConnection& connection, TScreenCopy& copy)
      : connection_(connection), copy_(copy) {}

  // The pointer's position in the layout and the colour there. Throws EScreenError when the
  // seat has no pointer or the compositor reports none in time.
  TPointerSpot Locate();

 private:
  TConnection& connection_;
  TScreenCopy& copy_;
};
