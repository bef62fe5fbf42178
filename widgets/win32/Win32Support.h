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
TFontHandle MakeFont(const TFontDesc& font);

// Runs events until `done` is true (or the program is ending) : the loop of the program and of
// every modal window, with Enter and Tab handled as the class library's windows expect.
void RunMessageLoop(const bool* done);

// Throws Exception with `what` and the system's reason for the last error.
[[noreturn]] void ThrowLastError(const std::string& what);
