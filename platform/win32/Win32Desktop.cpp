/*
 * Reads pixels and the cursor through GDI and the window manager, and clicks by injecting mouse
 * input. Each screen context owns one screen DC and copies a pixel through a memory bitmap made
 * for that single read. Press and release go through one sender, which asks whether the buttons
 * are swapped at each call. A pick is handed to TWin32Pick, which the desktop keeps until the next
 * pick or its own end. Failed calls mostly surface as EScreenError.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/Desktop.h"
#include "platform/PointText.h"
#include "platform/win32/PrimaryButton.h"
#include "platform/win32/SystemReason.h"
#include "platform/win32/Win32Pick.h"

namespace {

struct TDcDeleter {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct TObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};

// The screen's device context for one probe: GetDC(NULL) when made, ReleaseDC when destroyed.
class TWin32ScreenDC : public TScreenDC {
 public:
  TWin32ScreenDC() : screen_(GetDC(nullptr)) {
    if (screen_ == nullptr) throw EScreenError("Cannot reach the screen");
  }
  ~TWin32ScreenDC() override { ReleaseDC(nullptr, screen_); }
  TWin32ScreenDC(const TWin32ScreenDC&) = delete;
  TWin32ScreenDC& operator=(const TWin32ScreenDC&) = delete;

  // The pixel, stretched 1 x 1 into a 32-bit bitmap and read back from it.
  TColorRef CopyPixel(TPoint at) override {
    // A point in a gap between monitors or beyond them is refused first, so that no colour is
    // reported for a place no monitor shows.
    if (MonitorFromPoint(POINT{at.X, at.Y}, MONITOR_DEFAULTTONULL) == nullptr)
      throw EScreenError(CannotReadPixelText(at));
    std::unique_ptr<std::remove_pointer_t<HDC>, TDcDeleter> memory(CreateCompatibleDC(screen_));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    std::unique_ptr<std::remove_pointer_t<HBITMAP>, TObjectDeleter> bitmap(
        CreateDIBSection(screen_, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap) throw EScreenError(CannotReadPixelText(at));
    const HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    const BOOL copied = StretchBlt(memory.get(), 0, 0, 1, 1, screen_, at.X, at.Y, 1, 1, SRCCOPY);
    // CLR_INVALID is 0xFFFFFFFF, while a real colour has a zero top byte, so one value can stand
    // for both a failed copy and a failed read.
    const COLORREF color = copied ? GetPixel(memory.get(), 0, 0) : CLR_INVALID;
    // `bitmap` is declared after `memory` and so is destroyed first; GDI does not delete a bitmap
    // still selected into a DC, hence the old one goes back before that.
    SelectObject(memory.get(), old);
    if (color == CLR_INVALID) throw EScreenError(CannotReadPixelText(at));
    return static_cast<TColorRef>(color);
  }

 private:
  HDC screen_;
};

class TWin32Desktop : public TDesktop {
 public:
  TPoint CursorPos() override {
    POINT point{};
    if (!GetCursorPos(&point)) throw EScreenError("Cannot read the cursor position");
    return TPoint{point.x, point.y};
  }
  std::optional<TPoint> PointerPos() override {
    POINT point{};
    if (!GetCursorPos(&point)) return std::nullopt;
    return TPoint{point.x, point.y};
  }
  std::unique_ptr<TScreenDC> GetScreenDC() override { return std::make_unique<TWin32ScreenDC>(); }
  void SetCursorPos(TPoint at) override {
    if (!::SetCursorPos(at.X, at.Y))
      throw EScreenError("Cannot move the cursor to " + PointText(at));
  }
  // The primary button, pressed or released where the cursor is, as the mouse itself would.
  void PressLeftButton() override { Send(true); }
  void ReleaseLeftButton() override { Send(false); }

  bool MouseButtonHeld() override {
    // The 0x8000 bit is set while a button is down; the low bit, which tells of an earlier press,
    // is masked out.
    for (const int key : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2})
      if ((GetAsyncKeyState(key) & 0x8000) != 0) return true;
    return false;
  }

  void StartPick(std::chrono::milliseconds timeout, TPickDone done) override {
    // The old pick must go before the new one is made. Both use the same global state, so an old
    // pick destroyed after the assignment would tear down the new one.
    pick_.reset();
    pick_ = std::make_unique<TWin32Pick>(timeout, std::move(done));
  }

 private:
  static void Send(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = PrimaryButtonFlags(GetSystemMetrics(SM_SWAPBUTTON) != 0, down);
    if (SendInput(1, &input, sizeof input) == 1) return;
    // The error code is read before GetCursorPos, which could overwrite it.
    const std::string reason = SystemReason(GetLastError());
    POINT at{};
    GetCursorPos(&at);
    throw EScreenError(CannotClickText(TPoint{at.x, at.y}) + ": " +
                       (reason.empty() ? "the system took no input" : reason));
  }

  std::unique_ptr<TWin32Pick> pick_;  // the last pick, ended or running
};

}  // namespace

std::unique_ptr<TDesktop> CreateSystemDesktop() {
  return std::make_unique<TWin32Desktop>();
}
