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

namespace {

TFontHandle CreateFace(const std::wstring& face, int height, bool bold, BYTE precision) {
  return TFontHandle(CreateFontW(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                 DEFAULT_CHARSET, precision, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_SWISS, face.c_str()));
}

// Whether the font mapper made `font` of a bitmap face, and that face's characters' height
// without the internal leading (what CreateFont's negative height asks for).
struct TMadeFont {
  bool Bitmap = false;
  int EmHeight = 0;
};

TMadeFont Inspect(HFONT font) {
  TMadeFont made;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return made;
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  made.Bitmap = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0;
  made.EmHeight = metrics.tmHeight - metrics.tmInternalLeading;
  return made;
}

// The system's outline sans serif: Windows has "Microsoft Sans Serif", drawn to the metrics of
// the bitmap "MS Sans Serif"; elsewhere (wine) the mapper stands a sans serif of its own in.
const wchar_t* const kOutlineFace = L"Microsoft Sans Serif";

}  // namespace

// A bitmap face comes in a few sizes only; asked for another, the mapper gives the nearest one,
// and the text would stop growing with the screen's scale. There the designed face gives way to
// the system's outline sans serif at the scaled size, rounded down: its letters run a little
// wider than the bitmap face's, and the text is to stay inside controls laid out for that face.
TFontHandle MakeFont(const TFontDesc& font, UINT dpi) {
  const int height = Scale(font.Height, dpi);
  TFontHandle made = CreateFace(Widen(font.Name), height, font.Bold, OUT_DEFAULT_PRECIS);
  if (!made) return made;
  const TMadeFont got = Inspect(made.get());
  if (!got.Bitmap || got.EmHeight == height) return made;
  const int outlineHeight = font.Height * static_cast<int>(dpi) / USER_DEFAULT_SCREEN_DPI;
  TFontHandle outline = CreateFace(kOutlineFace, outlineHeight, font.Bold, OUT_TT_PRECIS);
  if (!outline || Inspect(outline.get()).Bitmap) return made;
  return outline;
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
