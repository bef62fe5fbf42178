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

// What the font mapper made of a font: its face, whether it is a bitmap face, and its
// characters' height without the internal leading (what CreateFont's negative height asks).
struct TMadeFont {
  std::wstring Face;
  bool Bitmap = false;
  int EmHeight = 0;
};

TMadeFont Inspect(HFONT font) {
  TMadeFont made;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return made;
  const HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  made.Face = face;
  made.Bitmap = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) == 0;
  made.EmHeight = metrics.tmHeight - metrics.tmInternalLeading;
  return made;
}

}  // namespace

// A bitmap face comes in a few sizes only; asked for another, the mapper gives the nearest one,
// and the text would stop growing with the screen's scale. There the designed face gives way to
// an outline face drawn to the same metrics: the system's TrueType sans serif, or else a
// TrueType face under the designed name.
TFontHandle MakeFont(const TFontDesc& font, UINT dpi) {
  const int height = Scale(font.Height, dpi);
  const std::wstring designed = Widen(font.Name);
  TFontHandle made = CreateFace(designed, height, font.Bold, OUT_DEFAULT_PRECIS);
  if (!made) return made;
  const TMadeFont got = Inspect(made.get());
  if (!got.Bitmap || got.EmHeight == height) return made;
  for (const wchar_t* outline : {L"Microsoft Sans Serif", designed.c_str()}) {
    TFontHandle scalable = CreateFace(outline, height, font.Bold, OUT_TT_ONLY_PRECIS);
    if (!scalable) continue;
    const TMadeFont tried = Inspect(scalable.get());
    if (!tried.Bitmap && lstrcmpiW(tried.Face.c_str(), outline) == 0) return scalable;
  }
  return made;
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
