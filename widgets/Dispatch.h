#pragma once

#include "widgets/Classes.h"

// The one way into the program's handlers, for the controls, timers and tray icons that raise
// events: runs `handler` through TApplication::Dispatch, so that an error it raises goes to the
// application's error handler and no further. Does nothing when `handler` is empty.
void DispatchEvent(const TNotifyEvent& handler) noexcept;
