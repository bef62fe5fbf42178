#include "platform/Instance.h"

#include <windows.h>

#include <memory>
#include <type_traits>
#include <utility>

// The place is a named mutex of the session; its holder keeps a message-only window of a class
// of its own, to which a later start posts the request to come forward, letting the holder take
// the foreground (the later start has it, being the program the user just started).

namespace {

constexpr wchar_t kMutexName[] = L"Local\\Kolorwart.Instance";
constexpr wchar_t kWindowClass[] = L"Kolorwart.Instance";
constexpr UINT kComeForward = WM_APP + 1;

struct THandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using THandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, THandleCloser>;
struct TWindowDestroyer {
  void operator()(HWND window) const { DestroyWindow(window); }
};
using TWindow = std::unique_ptr<std::remove_pointer_t<HWND>, TWindowDestroyer>;

class TMutexPlace : public TInstancePlace {
 public:
  TMutexPlace(THandle mutex, std::function<void()> comeForward)
      : mutex_(std::move(mutex)), comeForward_(std::move(comeForward)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TMutexPlace::Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);
    window_.reset(CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  windowClass.hInstance, this));
  }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == kComeForward) {
      if (auto* place = reinterpret_cast<TMutexPlace*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
        place->comeForward_();
      return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  THandle mutex_;
  std::function<void()> comeForward_;
  TWindow window_;  // last: its messages reach what is above
};

}  // namespace

std::unique_ptr<TInstancePlace> TakeInstancePlace(std::function<void()> comeForward) {
  THandle mutex(CreateMutexW(nullptr, FALSE, kMutexName));
  if (!mutex) return std::make_unique<TInstancePlace>();
  if (GetLastError() != ERROR_ALREADY_EXISTS)
    return std::make_unique<TMutexPlace>(std::move(mutex), std::move(comeForward));
  // The holder may still be starting: its window comes a moment after its mutex.
  for (int tries = 0; tries < 50; ++tries) {
    if (const HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, kWindowClass, nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(holder, &process);
      AllowSetForegroundWindow(process);
      PostMessageW(holder, kComeForward, 0, 0);
      break;
    }
    Sleep(100);
  }
  return nullptr;
}
