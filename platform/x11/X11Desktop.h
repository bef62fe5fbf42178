#pragma once

#include <memory>

#include "platform/Desktop.h"

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for Display

// The desktop of the X server behind `display`: the root window of its default screen, read
// with 1 x 1 XGetImage and XQueryPointer. The display stays the caller's.
std::unique_ptr<TDesktop> CreateX11Desktop(
    _XDisplay* display);  // NOLINT(bugprone-reserved-identifier)
