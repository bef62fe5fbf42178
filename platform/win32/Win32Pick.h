#pragma once

#include <chrono>

#include "platform/Desktop.h"

// A pick on Windows: low-level mouse and keyboard hooks take the next left click, its press and
// its release, before any window sees it; Esc, a right click or the time running out give up.
// The system's pointers stay as the user has them: a change of them would outlive a pick that
// ends with the process. The primary button picks, the physical right one when the user has
// swapped them. The hooks go before `done` is called from the message loop, and when the pick is
// destroyed.
// One pick at a time: the hooks know no other.
class TWin32Pick {
 public:
  // Throws EScreenError when the system refuses a hook.
  TWin32Pick(std::chrono::milliseconds timeout, TDesktop::TPickDone done);
  ~TWin32Pick();
  TWin32Pick(const TWin32Pick&) = delete;
  TWin32Pick& operator=(const TWin32Pick&) = delete;
};
