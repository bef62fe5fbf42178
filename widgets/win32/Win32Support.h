#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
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

// A hidden window that hands the messages it gets to its handler, which returns true for those
// it has dealt with.
class TUtilityWindow {
 public:
  using THandler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
  explicit TUtilityWindow(THandler handler);
  TUtilityWindow(const TUtilityWindow&) = delete;
  TUtilityWindow& operator=(const TUtilityWindow&) = delete;
  ~TUtilityWindow();
  HWND Get() const { return window_.get(); }
  bool Handle(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  THandler handler_;
  TWindowHandle window_;
};

// Window classes of the class library, registered once.
extern const wchar_t* const kFormClass;     // forms
extern const wchar_t* const kPanelClass;    // TPanel: a raised bevel filled with its colour
extern const wchar_t* const kUtilityClass;  // hidden windows for timers and the tray icon
void RegisterWindowClasses();

// Messages of the class library's own.
constexpr UINT WM_KOLORWART_MINIMIZED = WM_APP + 1;
constexpr UINT WM_KOLORWART_TRAY = WM_APP + 2;

// Runs events until `done` is true (or the program is ending) : the loop of the program and of
// every modal window, with Enter and Tab handled as the class library's windows expect.
void RunMessageLoop(const bool* done);

// Throws Exception with `what` and the system's reason for the last error.
[[noreturn]] void ThrowLastError(const std::string& what);
