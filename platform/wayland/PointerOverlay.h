#pragma once

#include <chrono>
#include <functional>
#include <memory>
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
// Some compositors (sway 1.10) tell a surface shown under a resting pointer nothing until the
// pointer moves: once the overlays are up, `stir` moves the pointer by nothing (see
// TVirtualPointer::Stir), so that the enter comes while the user's mouse rests.
class TPointerOverlay {
 public:
  TPointerOverlay(TConnection& connection, TScreenCopy& copy, std::function<void()> stir);
  ~TPointerOverlay();
  TPointerOverlay(const TPointerOverlay&) = delete;
  TPointerOverlay& operator=(const TPointerOverlay&) = delete;

  // The pointer's position in the layout and the colour there. Throws EScreenError when the
  // seat has no pointer or the compositor reports none in time.
  TPointerSpot Locate();

  // A pick (see TDesktop::StartPick): the overlays stay, take the keyboard and show a crosshair
  // pointer. The next left click on them, its press and its release, is the pick; its point and
  // the colour there, read with the pointer's image hidden, go to `done` from the event loop,
  // after the overlays have gone. Esc, a right click and the time running out give none. A pick
  // started while one runs ends that one unheard. Throws EScreenError when the overlays cannot
  // be shown.
  using TPickDone = std::function<void(std::optional<TPointerSpot>)>;
  void StartPick(std::chrono::milliseconds timeout, TPickDone done);

 private:
  struct TPick;
  void EndPick(std::optional<TPoint> picked);
  void ReportPick();

  TConnection& connection_;
  TScreenCopy& copy_;
  std::function<void()> stir_;
  std::unique_ptr<TPick> pick_;
};
