#pragma once

#include "platform/wayland/Connection.h"

// A pointer device of the program's own in the compositor's seat (wlr-virtual-pointer): it moves
// to absolute points of the layout and presses and releases the left button.
class TVirtualPointer {
 public:
  explicit TVirtualPointer(TConnection& connection);

  // Moves to `at`, a point of the layout. Throws EScreenError when no output shows it.
  void MoveTo(TPoint at);
  // Presses or releases the left button where the pointer is.
  void LeftButton(bool pressed);
  // Moves by nothing: the pointer stays where it is, and the compositor looks again at what is
  // under it. A surface shown under a resting pointer gets the pointer's enter only then on some
  // compositors (sway 1.10), which look only when the pointer moves.
  void Stir();

 private:
  TConnection& connection_;
  TProxy<zwlr_virtual_pointer_v1> pointer_;
};
