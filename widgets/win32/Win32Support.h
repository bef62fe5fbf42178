#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "platform/win32/WideText.h"
#include "widgets/FormDesc.h"

// Owners of the handles the class library takes from Windows.
struct TWindowCloser {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using TWindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, TWindowCloser>;

struct TGdiDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using TFontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, TGdiDeleter>;
using TBrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, TGdiDeleter>;
using TBitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, TGdiDeleter>;

struct TIconDestroyer {
  void operator()(HICON icon) const { DestroyIcon(icon); }
};
using TIconHandle = std::unique_ptr<std::remove_pointer_t<HICON>, TIconDestroyer>;

COLORREF ToColorRef(TColor color);

// Form descriptions are in pixels of a 96-dpi screen; a window on a screen of `dpi` dots per
// inch gets `value` * dpi / 96 pixels, rounded.
int Scale(int value, UINT dpi);
// And back: the 96-dpi units of `pixels` on a screen of `dpi`.
int Unscale(int pixels, UINT dpi);
// The screen's dots per inch where `window` is (96 before Windows 10 knew of it).
UINT DpiOf(HWND window);
// The font of `font` for a screen of `dpi`.
TFontHandle MakeFont(const TFontDesc& font, UINT dpi);

// The window of the program's main form; null before it is made.
HWND MainFormWindow();

// Runs events until `done` is true (or the program is ending) : the loop of the program and of
// every modal window, with Enter and Tab handled as the class library's windows expect.
void RunMessageLoop(const bool* done);

// Throws Exception with `what` and the system's reason for the last error.
[[noreturn]] void ThrowLastError(const std::string& what);
