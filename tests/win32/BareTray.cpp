// The tray animation alone, for bench/desktop-wine.sh: the program's sixteen tray pictures, made
// into icons as the program makes them, shown one after the other every 200 ms in a
// notification icon of this program's own, and nothing else (no form, no watching). What the
// desktop spends on it is what any program animating a tray icon at that pace costs there.
//
// Usage: bare_tray

#include "widgets/win32/Win32Tray.h"  // windows.h before shellapi.h

#include <shellapi.h>

#include <vector>

#include "widgets/ImgList.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*command*/, int /*show*/) {
  TComponentDesc frames;
  frames.Name = "ImageList4";
  frames.Kind = TComponentKind::ImageList;
  frames.Width = 16;
  frames.Height = 16;
  frames.Picture = "TrayFrames";
  const TImageList list(frames);
  std::vector<TIconHandle> icons;
  icons.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) icons.push_back(MakeTrayIcon(list.Image(i)));

  WNDCLASSW type{};
  type.lpfnWndProc = DefWindowProcW;
  type.hInstance = instance;
  type.lpszClassName = L"BareTray";
  RegisterClassW(&type);
  const TWindowHandle window(CreateWindowW(L"BareTray", L"BareTray", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                           nullptr, instance, nullptr));
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window.get();
  data.uID = 1;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = WM_APP + 2;
  data.hIcon = icons[14].get();
  lstrcpynW(data.szTip, L"BareTray", ARRAYSIZE(data.szTip));
  if (Shell_NotifyIconW(NIM_ADD, &data) == FALSE) return 1;
  data.uFlags = NIF_ICON;  // each frame: its picture alone
  std::size_t frame = 14;
  SetTimer(nullptr, 0, 200, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) {
      frame = (frame + 1) % icons.size();
      data.hIcon = icons[frame].get();
      Shell_NotifyIconW(NIM_MODIFY, &data);
    }
    DispatchMessageW(&message);
  }
  Shell_NotifyIconW(NIM_DELETE, &data);
  return 0;
}
