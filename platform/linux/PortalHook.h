#pragma once

// The hook through which the platform choice reaches the desktop portal platform
// (platform/portal; filled in platform/portal/PortalHook.cpp).

#include <memory>

#include "platform/Desktop.h"

// Whether this session's desktop portal offers what the portal platform needs (remote desktop
// and screen cast). Asked at start, before the window exists; must not ask the user anything.
bool PortalDesktopAvailable();

// The portal platform's desktop, made at the first read of the screen. Throws EScreenError when
// it cannot be had.
std::unique_ptr<TDesktop> CreatePortalDesktop();
