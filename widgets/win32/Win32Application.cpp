#include "widgets/win32/Win32Support.h"  // windows.h first

#include <commctrl.h>
#include "widgets/Peers.h"
#include "widgets/win32/Win32Support.h"

namespace {

class TWin32Application : public TApplicationPeer {
 public:
  TWin32Application() {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
  }

  void Run() override { RunMessageLoop(nullptr); }
  void Terminate() override { PostQuitMessage(0); }
  void ProcessMessages() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  // Over the main window while it is shown; with the main window hidden in the tray, a box of
  // its own, brought to the front, where the user sees it.
  void ShowError(const std::string& text, const std::string& caption, bool information) override {
    const HWND main = MainFormWindow();
    const bool shown = main != nullptr && IsWindowVisible(main) && !IsIconic(main);
    MessageBoxW(
        shown ? main : nullptr, Widen(text).c_str(), Widen(caption).c_str(),
        MB_OK | (information ? MB_ICONINFORMATION : MB_ICONERROR) | (shown ? 0 : MB_SETFOREGROUND));
  }
};

}  // namespace

std::unique_ptr<TApplicationPeer> CreateApplicationPeer() {
  return std::make_unique<TWin32Application>();
}
