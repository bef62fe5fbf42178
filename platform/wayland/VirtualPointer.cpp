/*
 * Turns the program's pointer actions into requests on one virtual pointer, which the constructor
 * makes on the connection's seat. Each action sends a motion or button request stamped by Now(),
 * then a frame that marks the event complete, then flushes, so the request leaves at once instead
 * of waiting in the client's buffer.
 */
#include "platform/wayland/VirtualPointer.h"

#include <linux/input-event-codes.h>

#include <chrono>

#include "platform/Desktop.h"
#include "platform/PointText.h"

namespace {

// Event times are milliseconds of an arbitrary clock that only goes forwards.
std::uint32_t Now() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits, so the value starts again from 0 after about 49.7 days of the
  // clock.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

TVirtualPointer::TVirtualPointer(TConnection& connection)
    : connection_(connection),
      pointer_(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(connection.VirtualPointers(),
                                                                      connection.Seat())) {
  connection_.Flush();
}

void TVirtualPointer::MoveTo(TPoint at) {
  // Events already received are handled first, so that the check and the motion below work from
  // the same up-to-date layout. A point no output shows throws before any request is sent.
  connection_.DispatchPending();
  if (connection_.OutputAt(at) == nullptr) throw EScreenError(CannotClickText(at));
  const TPointerMotion motion = PointerMotionTo(connection_.Layout(), at);
  zwlr_virtual_pointer_v1_motion_absolute(pointer_.get(), Now(), motion.x, motion.y, motion.xExtent,
                                          motion.yExtent);
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  connection_.Flush();
}

void TVirtualPointer::LeftButton(bool pressed) {
  zwlr_virtual_pointer_v1_button(
      pointer_.get(), Now(), BTN_LEFT,
      pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  connection_.Flush();
}

void TVirtualPointer::Stir() {
  zwlr_virtual_pointer_v1_motion(pointer_.get(), Now(), wl_fixed_from_int(0), wl_fixed_from_int(0));
  zwlr_virtual_pointer_v1_frame(pointer_.get());
  connection_.Flush();
}
