// The system's desktop is the one chosen for the session. Kept in a file of its own, so that a
// test program may define CreateSystemDesktop itself and wrap the chosen desktop.

#include "platform/Desktop.h"
#include "platform/linux/SystemDesktop.h"

std::unique_ptr<TDesktop> CreateSystemDesktop() {
  return CreateChosenDesktop();
}
