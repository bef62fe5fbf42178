// The global key on Windows: a hot key of the session, registered for a message-only window of
// the program's own.

#include <windows.h>

#include <cstdio>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/GlobalKey.h"
#include "platform/win32/SystemReason.h"

namespace {

constexpr wchar_t kWindowClass[] = L"Kolorwart.GlobalKey";
constexpr int kHotKeyId = 1;

struct TWindowDestroyer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using TWindow = std::unique_ptr<std::remove_pointer_t<HWND>, TWindowDestroyer>;

class TWin32GlobalKey : public TGlobalKey {
 public:
  explicit TWin32GlobalKey(std::function<void()> pressed) : pressed_(std::move(pressed)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // The procedure is static, so the object travels as the last argument of CreateWindowExW and
    // is stored with the window when WM_NCCREATE arrives.
    windowClass.lpfnWndProc = &TWin32GlobalKey::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    window_.reset(CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, this));
  }
  ~TWin32GlobalKey() override {
    // This body runs before the members are destroyed, so the window the key was registered for
    // still exists here.
    if (registered_) UnregisterHotKey(window_.get(), kHotKeyId);
  }

  // Registers the key; the system's reason when it cannot.
  DWORD Register() {
    // A null window means the constructor's CreateWindowExW failed. Its error is still the
    // thread's last one only if Register is called right after construction, as TakeGlobalKey
    // does.
    if (!window_) return GetLastError();
    // Ctrl+Alt+Shift+K. MOD_NOREPEAT makes a held key count as one press, so `pressed` is not
    // called again by keyboard repeat.
    registered_ = RegisterHotKey(window_.get(), kHotKeyId,
                                 MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_NOREPEAT, 'K') != 0;
    return registered_ ? 0 : GetLastError();
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Must still go on to DefWindowProcW below: its TRUE answer to WM_NCCREATE lets the creation
    // continue, while returning 0 would make CreateWindowExW fail.
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == WM_HOTKEY && wParam == kHotKeyId) {
      // Runs on the thread that made the window, from its message loop, so `pressed` is called
      // there and not on a thread of its own.
      if (auto* key = reinterpret_cast<TWin32GlobalKey*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        key->pressed_();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  std::function<void()> pressed_;
  bool registered_ = false;
  TWindow window_;  // last: its messages reach what is above
};

}  // namespace

std::unique_ptr<TGlobalKey> TakeGlobalKey(std::function<void()> pressed) {
  auto key = std::make_unique<TWin32GlobalKey>(std::move(pressed));
  if (const DWORD error = key->Register(); error != 0) {
    std::fprintf(stderr,
                 "kolorwart: %s is taken by another program (%s); Start and Stop stay on the "
                 "window, the tray icon's menu and kolorwart --toggle\n",
                 kGlobalKeyName, SystemReason(error).c_str());
    // A plain TGlobalKey stands in for the refused key, so the caller gets an object and not null;
    // `key` is destroyed on return, and its window with it.
    return std::make_unique<TGlobalKey>();
  }
  return key;
}
