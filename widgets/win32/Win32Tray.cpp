#include "widgets/win32/Win32Tray.h"  // windows.h before shellapi.h

#include <shellapi.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <vector>

#include "widgets/ImgList.h"
#include "widgets/Peers.h"
#include "widgets/TrayIcon.h"
#include "widgets/win32/Win32Utility.h"

namespace {

// The message the tray icon sends to its hidden window about the mouse on it.
constexpr UINT WM_KOLORWART_TRAY = WM_APP + 2;

// `image` drawn `side` pixels square, each pixel taken from the nearest one of `image`.
TImage Resized(const TImage& image, int side) {
  if (image.Width == side && image.Height == side) return image;
  TImage resized;
  resized.Width = side;
  resized.Height = side;
  resized.Pixels.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      resized.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(side) +
                     static_cast<std::size_t>(x)] =
          image.At(x * image.Width / side, y * image.Height / side);
  return resized;
}

// The size of the notification area's icons at the system's scale.
int TrayIconSide() {
  return GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForSystem());
}

class TWin32Tray : public TTrayPeer {
 public:
  explicit TWin32Tray(TCoolTrayIcon& owner)
      : taskbarCreated_(RegisterWindowMessageW(L"TaskbarCreated")),
        window_([this, &owner](UINT message, WPARAM /*wParam*/, LPARAM lParam) {
          if (message == WM_KOLORWART_TRAY) {
            if (LOWORD(lParam) == WM_LBUTTONDBLCLK) owner.DblClick();
            if (LOWORD(lParam) == WM_RBUTTONUP) ShowMenu(owner);
            return true;
          }
          // The taskbar came back, or came only now (a start at logon, before the shell): the
          // icon goes (back) in.
          if (message == taskbarCreated_ && wanted_) {
            added_ = false;
            SetVisible(true);
            return true;
          }
          return false;
        }) {}

  ~TWin32Tray() override { SetVisible(false); }

  // Each picture is made into an icon once, at its first showing, and kept.
  void SetIcon(const TImage& image) override {
    auto found = icons_.find(&image);
    if (found == icons_.end())
      found = icons_.emplace(&image, MakeTrayIcon(Resized(image, TrayIconSide()))).first;
    current_ = found->second.get();
    if (added_) Notify(NIM_MODIFY, NIF_ICON);
  }
  void SetHint(const std::string& hint) override {
    hint_ = Widen(hint);
    if (added_) Notify(NIM_MODIFY, NIF_TIP);
  }
  void SetMenu(const std::vector<TTrayMenuItem>& items) override {
    lines_.clear();
    for (const TTrayMenuItem& item : items) lines_.push_back({Widen(item.Caption), item.Enabled});
  }
  void SetVisible(bool visible) override {
    wanted_ = visible;
    if (visible && !added_) added_ = Notify(NIM_ADD);
    if (!visible && added_) {
      Notify(NIM_DELETE);
      added_ = false;
    }
  }
  bool Available() const override {
    return added_ || FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
  }

 private:
  struct TLine {
    std::wstring Caption;
    bool Enabled;
  };

  // The menu at the pointer, made as the lines are now. The hidden window goes to the front
  // first and is sent a message after, as the system asks of a notification icon's menu, so
  // that a click elsewhere closes it.
  void ShowMenu(TCoolTrayIcon& owner) {
    if (lines_.empty()) return;
    const std::unique_ptr<std::remove_pointer_t<HMENU>, decltype(&DestroyMenu)> menu(
        CreatePopupMenu(), &DestroyMenu);
    if (!menu) return;
    for (std::size_t i = 0; i < lines_.size(); ++i)
      AppendMenuW(menu.get(), MF_STRING | (lines_[i].Enabled ? MF_ENABLED : MF_GRAYED), i + 1,
                  lines_[i].Caption.c_str());
    POINT at{};
    GetCursorPos(&at);
    SetForegroundWindow(window_.Get());
    owner.SetMenuOpen(true);  // the menu runs its own loop until it closes; timers tick meanwhile
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON,
                                         at.x, at.y, 0, window_.Get(), nullptr));
    owner.SetMenuOpen(false);
    PostMessageW(window_.Get(), WM_NULL, 0, 0);
    if (chosen != 0) owner.MenuClick(chosen - 1);
  }

  // Adds the icon with all it has, or changes only what `changed` names: a frame of the
  // animation sends its picture alone, not the unchanged tooltip and message again, each of
  // which the notification area would take in anew.
  bool Notify(DWORD what, UINT changed = NIF_MESSAGE | NIF_ICON | NIF_TIP) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_.Get();
    data.uID = 1;
    data.uFlags = changed;
    data.uCallbackMessage = WM_KOLORWART_TRAY;
    data.hIcon = current_;
    lstrcpynW(data.szTip, hint_.c_str(), static_cast<int>(std::size(data.szTip)));
    return Shell_NotifyIconW(what, &data) != FALSE;
  }

  UINT taskbarCreated_;
  bool wanted_ = false;  // shown, as far as the program is concerned
  bool added_ = false;   // in the taskbar's notification area now
  HICON current_ = nullptr;
  std::wstring hint_;
  std::vector<TLine> lines_;
  std::map<const TImage*, TIconHandle> icons_;
  TUtilityWindow window_;  // last: it goes first, before the icons it shows
};

}  // namespace

TIconHandle MakeTrayIcon(const TImage& image) {
  // Black, and as good as transparent: 1 in 255 of black over the panel.
  constexpr std::uint32_t kAlmostTransparent = 0x01000000;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = image.Width;
  info.bmiHeader.biHeight = -image.Height;  // top-down, like TImage
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const TBitmapHandle colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!colour || bits == nullptr) ThrowLastError("Cannot draw the tray icon");
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (const std::uint32_t pixel : image.Pixels)
    *pixels++ = (pixel >> 24) == 0 ? kAlmostTransparent : pixel;
  const int maskRow = ((image.Width + 15) / 16) * 2;
  std::vector<BYTE> maskBits(static_cast<std::size_t>(maskRow * image.Height), 0);
  for (int y = 0; y < image.Height; ++y)
    for (int x = 0; x < image.Width; ++x)
      if ((image.At(x, y) >> 24) == 0)
        maskBits[static_cast<std::size_t>(y) * static_cast<std::size_t>(maskRow) +
                 static_cast<std::size_t>(x / 8)] |= static_cast<BYTE>(0x80 >> (x % 8));
  const TBitmapHandle mask(CreateBitmap(image.Width, image.Height, 1, 1, maskBits.data()));
  if (!mask) ThrowLastError("Cannot draw the tray icon");
  ICONINFO icon{TRUE, 0, 0, mask.get(), colour.get()};
  TIconHandle handle(CreateIconIndirect(&icon));
  if (!handle) ThrowLastError("Cannot draw the tray icon");
  return handle;
}

std::unique_ptr<TTrayPeer> CreateTrayPeer(TCoolTrayIcon& icon) {
  return std::make_unique<TWin32Tray>(icon);
}
