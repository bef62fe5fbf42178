#include "widgets/win32/Win32Support.h"

#include <commctrl.h>

#include "platform/win32/SystemReason.h"
#include "widgets/Classes.h"

COLORREF ToColorRef(TColor color) {
  if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color & 0x00FFFFFF);
}

int Scale(int value, UINT dpi) {
  return MulDiv(value, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

int Unscale(int pixels, UINT dpi) {
  return MulDiv(pixels, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi));
}

UINT DpiOf(HWND window) {
  const UINT dpi = window != nullptr ? GetDpiForWindow(window) : 0;
  return dpi != 0 ? dpi : USER_DEFAULT_SCREEN_DPI;
}

TFontHandle MakeFont(const TFontDesc& font, UINT dpi) {
  return TFontHandle(CreateFontW(-Scale(font.Height, dpi), 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL,
                                 FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                 Widen(font.Name).c_str()));
}

[[noreturn]] void ThrowLastError(const std::string& what) {
  const std::string why = SystemReason(GetLastError());
  throw Exception(why.empty() ? what : what + ": " + why);
}

namespace {

bool IsButton(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return lstrcmpiW(name, WC_BUTTONW) == 0;
}

bool KeyDown(int key) {
  return (GetKeyState(key) & 0x8000) != 0;
}

// Enter with no Shift, Ctrl or Alt clicks the focused button; Tab moves between controls.
bool PreTranslate(MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && !KeyDown(VK_SHIFT) &&
      !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
    const HWND focus = GetFocus();
    if (focus != nullptr && IsButton(focus) && IsWindowEnabled(focus)) {
      SendMessageW(focus, BM_CLICK, 0, 0);
      return true;
    }
  }
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) return false;
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  return root != nullptr && IsDialogMessageW(root, &msg);
}

}  // namespace

void RunMessageLoop(const bool* done) {
  MSG msg;
  while (done == nullptr || !*done) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {  // WM_QUIT: pass it on to the loop outside, if any
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (got < 0) return;
    if (PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
