// A test window for the Windows end-to-end test: 200 x 200, filled with RGB(0x20, 0x40, 0xA0),
// titled "ClickTarget N" where N counts the left-button presses it has received.

#include <windows.h>

#include <string>

namespace {

int clicks = 0;

void ShowCount(HWND window) {
  SetWindowTextW(window, (L"ClickTarget " + std::to_wstring(clicks)).c_str());
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      ++clicks;
      ShowCount(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  HBRUSH fill = CreateSolidBrush(RGB(0x20, 0x40, 0xA0));
  WNDCLASSW type{};
  type.lpfnWndProc = TargetProc;
  type.hInstance = instance;
  type.hbrBackground = fill;
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.lpszClassName = L"ClickTarget";
  RegisterClassW(&type);
  RECT r{0, 0, 200, 200};
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window =
      CreateWindowW(L"ClickTarget", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 300,
                    r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
  ShowCount(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  DeleteObject(fill);
  return 0;
}
