#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/ScreenTypes.h"

// A pick's pointer, as the compositor reports it over the pick's overlays: where it is, the left
// click that picks, the right click that gives up, and the serial that the pointer's image is
// set with. wl_pointer.set_cursor takes the serial of the latest enter on a surface of ours; a
// compositor may ignore the request with any other (a button's, say), and then the crosshair
// would stay over the point and its colour be read instead of the point's.
class TPickPointer {
 public:
  struct TActions {
    std::function<void(std::uint32_t enterSerial)> ShowCrosshair;  // the pointer came onto us
    std::function<void(std::uint32_t enterSerial)> HideImage;      // before the press's read
    std::function<void(TPoint at)> PressedAt;                      // read the colour there
    std::function<void(std::optional<TPoint> picked)> End;         // the pick is over
  };
  explicit TPickPointer(TActions actions) : actions_(std::move(actions)) {}

  // The pointer entered a surface at `onSurface` on it: one of ours, whose top-left is at
  // `origin` in the layout, or (none) another one.
  void Enter(std::uint32_t serial, std::optional<TPoint> origin, TPoint onSurface);
  void Motion(TPoint onSurface);
  // A button (a Linux input code, BTN_LEFT...) went down or up.
  void Button(std::uint32_t serial, std::uint32_t button, bool pressed);

 private:
  TActions actions_;
  std::optional<TPoint> origin_;  // of the overlay the pointer is on
  std::uint32_t enterSerial_ = 0;
  TPoint at_;  // where in the layout
  std::optional<TPoint> leftPressedAt_;
  bool rightPressed_ = false;
};
