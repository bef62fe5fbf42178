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

// What a button message seen by a low-level mouse hook is to a pick. The hook sees the physical
// buttons, before the system swaps them: with swapped buttons (SM_SWAPBUTTON) the user's
// primary button is the physical right one.
enum class TPickButton { PrimaryDown, PrimaryUp, SecondaryDown, SecondaryUp, None };
constexpr TPickButton PickButton(bool swapped, WPARAM message) {
  switch (message) {
    case WM_LBUTTONDOWN:
      return swapped ? TPickButton::SecondaryDown : TPickButton::PrimaryDown;
    case WM_LBUTTONUP:
      return swapped ? TPickButton::SecondaryUp : TPickButton::PrimaryUp;
    case WM_RBUTTONDOWN:
      return swapped ? TPickButton::PrimaryDown : TPickButton::SecondaryDown;
    case WM_RBUTTONUP:
      return swapped ? TPickButton::PrimaryUp : TPickButton::SecondaryUp;
    default:
      return TPickButton::None;
  }
}
