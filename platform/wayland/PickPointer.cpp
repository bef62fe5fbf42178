/*
 * Turns pointer events into a pick's actions: Enter sets the origin without which Motion and
 * Button do nothing, and a click ends the pick at its release.
 */
#include "platform/wayland/PickPointer.h"

#include <linux/input-event-codes.h>

void TPickPointer::Enter(std::uint32_t serial, std::optional<TPoint> origin, TPoint onSurface) {
  origin_ = origin;
  if (!origin_) return;
  enterSerial_ = serial;
  Motion(onSurface);
  if (actions_.ShowCrosshair) actions_.ShowCrosshair(enterSerial_);
}

void TPickPointer::Motion(TPoint onSurface) {
  // An origin of (1920, 0) and a surface point of (10, 20) give (1930, 20).
  if (origin_) at_ = TPoint{origin_->X + onSurface.X, origin_->Y + onSurface.Y};
}

// The button's own serial names the press, not the pointer's stay on the surface.
void TPickPointer::Button(std::uint32_t /*serial*/, std::uint32_t button, bool pressed) {
  if (!origin_) return;
  if (button == BTN_LEFT && pressed) {
    leftPressedAt_ = at_;
    if (actions_.HideImage) actions_.HideImage(enterSerial_);
    if (actions_.PressedAt) actions_.PressedAt(at_);
  } else if (button == BTN_LEFT && leftPressedAt_) {
    // The press's point goes out, not the release's, so a drag cannot part it from the colour read
    // there.
    if (actions_.End) actions_.End(leftPressedAt_);
  } else if (button == BTN_RIGHT && pressed) {
    rightPressed_ = true;
  } else if (button == BTN_RIGHT && rightPressed_) {
    if (actions_.End) actions_.End(std::nullopt);
  }
}
