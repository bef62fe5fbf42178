#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The SendInput flags that press (`down`) or release the user's primary button: the physical
// left button, or the right one when the user has swapped them (SM_SWAPBUTTON), since the
// system swaps injected buttons as it swaps the mouse's own.
constexpr DWORD PrimaryButtonFlags(bool swapped, bool down) {
  if (swapped) return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
  return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
}
