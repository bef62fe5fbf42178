#pragma once

#include <memory>

#include "platform/Desktop.h"

// Where the platform meets Qt on Linux, in one place (SystemDesktop.cpp): the platform is chosen
// before Qt starts, Qt's window is put on the matching window system, and the X11 platform
// shares Qt's X connection.

// Chooses the platform for this session (see PlatformChoice.h) and tells Qt which window system
// to put the window on, unless QT_QPA_PLATFORM already says. Says on standard error what the
// user must know about the choice. Call it once, before the QApplication is made. Throws
// EScreenError when nothing can serve the session; when QT_QPA_PLATFORM is set (tests draw
// offscreen), that error waits for the first read of the screen instead.
void PrepareSystemDesktop();

// The desktop of the platform chosen for this session. Throws EScreenError when there is none.
std::unique_ptr<TDesktop> CreateChosenDesktop();
