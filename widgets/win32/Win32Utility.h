#pragma once

#include <functional>

#include "widgets/win32/Win32Support.h"

// A hidden window that hands the messages it gets to its handler, which returns true for those
// it has dealt with. Timers and the tray icon receive their messages through one.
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
