/*
 * Gives each TUtilityWindow a hidden window and routes its messages to the handler. The window's
 * user data holds the object's address for UtilityProc; what the handler declines goes to
 * DefWindowProcW.
 */
#include "widgets/win32/Win32Utility.h"

#include <utility>

namespace {

const wchar_t* const kUtilityClass = L"KolorwartUtility";

LRESULT CALLBACK UtilityProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null during CreateWindowExW and after the destructor clears it; messages then get default
  // handling.
  auto* utility = reinterpret_cast<TUtilityWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (utility != nullptr && utility->Get() == window && utility->Handle(message, wParam, lParam))
    return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterUtilityClass() {
  // Registers once, at the first window; a failure is kept and throws for later windows too.
  static const bool registered = [] {
    WNDCLASSEXW utility{};
    utility.cbSize = sizeof utility;
    utility.lpfnWndProc = UtilityProc;
    utility.hInstance = GetModuleHandleW(nullptr);
    utility.lpszClassName = kUtilityClass;
    return RegisterClassExW(&utility) != 0;
  }();
  if (!registered) ThrowLastError("Cannot register the hidden windows' class");
}

}  // namespace

TUtilityWindow::TUtilityWindow(THandler handler) : handler_(std::move(handler)) {
  RegisterUtilityClass();
  window_.reset(CreateWindowExW(0, kUtilityClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr));
  if (!window_) ThrowLastError("Cannot create a hidden window");
  SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TUtilityWindow::~TUtilityWindow() {
  // Runs before window_ destroys the window, so messages sent by DestroyWindow skip the handler.
  if (window_) SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

bool TUtilityWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  return handler_ && handler_(message, wParam, lParam);
}
