#pragma once

#include "widgets/ImgList.h"
#include "widgets/win32/Win32Support.h"

// The notification area's icon of `image`, its size kept: its colours with their alpha, and a
// mask of its transparent pixels. None of its pixels is fully transparent; those that are in
// `image` are black with an alpha of 1 in 255, which looks the same on any background. A fully
// transparent pixel makes wine's tray cut the icon's X window to the picture's outline at every
// frame, and the X server and the panel then redraw the space around it several times over.
TIconHandle MakeTrayIcon(const TImage& image);
