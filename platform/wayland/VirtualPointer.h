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

 private:
  TConnection& connection_;
  TProxy<zwlr_virtual_pointer_v1> pointer_;
};
