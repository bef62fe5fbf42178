// A test window for the Windows end-to-end tests, filled with RGB(0x20, 0x40, 0xA0) but for its
// black top-left pixel, and titled "ClickTarget N", where N counts the left-button presses it
// has received.
//
// Usage: click_target [LOG [X Y [pattern]]]
//   LOG      a file that gets one line per left-button event, "press MS X Y" or "release MS X Y":
//            the event's own time (GetMessageTime, milliseconds) and where it hit the window
//   X Y      a 200 x 200 window without a frame with its top-left pixel at X, Y, instead of a
//            framed one at 700, 300
//   pattern  instead of the fill, each pixel of the window tells where it is: pixel x,y (from
//            the window's top-left) is red 7x, green 5y, blue 3(x xor y), mod 256, as in
//            tests/wayland/pattern.py; a read one pixel off or with channels swapped shows
//            another colour (the top-left pixel is black all the same). The title then ends
//            in " at X,Y", where the pointer last moved on the window: wine keeps the pointer's
//            place from X's events, so a test waits for that before it asks another program
//            for the pointer.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int presses = 0;
FILE* eventLog = nullptr;
bool pattern = false;

// Paints the pattern over the whole inside of the window.
void PaintPattern(HWND window, HDC dc) {
  RECT inside;
  GetClientRect(window, &inside);
  const int width = inside.right;
  const int height = inside.bottom;
  std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)] =
          static_cast<DWORD>(((7 * x) & 255) << 16 | ((5 * y) & 255) << 8 | ((3 * (x ^ y)) & 255));
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(format.bmiHeader);
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;  // 0x00RRGGBB
  format.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                    static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
}

POINT pointer{-1, -1};  // where the pointer last moved on the window

void ShowCount(HWND window) {
  std::wstring title = L"ClickTarget " + std::to_wstring(presses);
  if (pattern && pointer.x >= 0)
    title += L" at " + std::to_wstring(pointer.x) + L"," + std::to_wstring(pointer.y);
  SetWindowTextW(window, title.c_str());
}

void Note(const char* what, LPARAM at) {
  if (eventLog == nullptr) return;
  std::fprintf(eventLog, "%s %lu %d %d\n", what, static_cast<unsigned long>(GetMessageTime()),
               static_cast<int>(static_cast<short>(LOWORD(at))),
               static_cast<int>(static_cast<short>(HIWORD(at))));
  std::fflush(eventLog);
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      ++presses;
      Note("press", lParam);
      ShowCount(window);
      return 0;
    case WM_LBUTTONUP:
      Note("release", lParam);
      return 0;
    case WM_MOUSEMOVE:
      if (pattern) {
        pointer = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ShowCount(window);
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT: {  // the top-left pixel is black, as a bare screen's corner often is
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (pattern) PaintPattern(window, dc);
      SetPixelV(dc, 0, 0, RGB(0, 0, 0));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc >= 2) eventLog = _wfopen(argv[1], L"wb");
  HBRUSH fill = CreateSolidBrush(RGB(0x20, 0x40, 0xA0));
  WNDCLASSW type{};
  type.lpfnWndProc = TargetProc;
  type.hInstance = instance;
  type.hbrBackground = fill;
  type.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  type.lpszClassName = L"ClickTarget";
  RegisterClassW(&type);
  DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  int x = 700;
  int y = 300;
  RECT r{0, 0, 200, 200};
  if (argc >= 4) {
    style = WS_POPUP | WS_VISIBLE;
    x = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
    y = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    pattern = argc >= 5 && std::wstring(argv[4]) == L"pattern";
  } else {
    AdjustWindowRect(&r, style, FALSE);
  }
  LocalFree(argv);
  HWND window = CreateWindowW(L"ClickTarget", L"", style, x, y, r.right - r.left, r.bottom - r.top,
                              nullptr, nullptr, instance, nullptr);
  ShowCount(window);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  if (eventLog != nullptr) std::fclose(eventLog);
  DeleteObject(fill);
  return 0;
}
