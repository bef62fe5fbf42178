#pragma once

#include <X11/Xlib.h>

#include "platform/ScreenTypes.h"

// The physical button the server's pointer mapping turns into the user's left (logical 1)
// button: 3 after `xmodmap -e "pointer = 3 2 1"`. 0 when no button is mapped to it. One round
// trip; the mapping is read afresh at each call, as the user may change it at any time.
unsigned LeftButtonNumber(Display* display);

// Presses or releases physical button `button` through XTest and waits until the server has
// taken it. Throws EScreenError "Cannot click at X=.. , Y=.." (`at`) when it refuses.
void SendButton(Display* display, unsigned button, bool pressed, TPoint at);
