/*
 * Finds the physical button mapped to logical button 1 and sends presses and releases through
 * XTest, with an error trap around each request to turn a refusal into 0 or an exception.
 */
#include "platform/x11/X11Buttons.h"

#include <X11/extensions/XTest.h>

#include <array>

#include "platform/Desktop.h"
#include "platform/PointText.h"
#include "platform/x11/X11ErrorTrap.h"

unsigned LeftButtonNumber(Display* display) {
  std::array<unsigned char, 256> map{};
  TX11ErrorTrap trap(display);
  const int buttons = XGetPointerMapping(display, map.data(), static_cast<int>(map.size()));
  if (trap.Failed()) return 0;
  // Buttons count from 1 and the map from 0: with the mapping 3 2 1, map[2] is 1 and the answer is
  // 3.
  for (int physical = 1; physical <= buttons; ++physical)
    if (map[static_cast<std::size_t>(physical - 1)] == 1) return static_cast<unsigned>(physical);
  return 0;
}

void SendButton(Display* display, unsigned button, bool pressed, TPoint at) {
  TX11ErrorTrap trap(display);
  const bool sent = XTestFakeButtonEvent(display, button, pressed ? True : False, CurrentTime) != 0;
  if (!sent || trap.Failed()) throw EScreenError(CannotClickText(at));
}
