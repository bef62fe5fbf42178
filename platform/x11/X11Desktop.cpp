#include "platform/x11/X11Desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "platform/PointText.h"

namespace {

// One colour channel of a visual: where it sits in a pixel and how wide it is.
struct TChannel {
  unsigned long mask = 0;
  int shift = 0;
  unsigned long max = 0;

  explicit TChannel(unsigned long channelMask)
      : mask(channelMask),
        shift(channelMask != 0 ? std::countr_zero(channelMask) : 0),
        max(channelMask >> shift) {}

  std::uint32_t Read(unsigned long pixel) const {
    if (max == 0) return 0;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<std::uint32_t>(max == 255 ? value : (value * 255 + max / 2) / max);
  }
};

struct TImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

class TX11ScreenDC : public TScreenDC {
 public:
  TX11ScreenDC(Display* display, Window root, const Visual* visual)
      : display_(display),
        root_(root),
        red_(visual->red_mask),
        green_(visual->green_mask),
        blue_(visual->blue_mask) {}

  TColorRef CopyPixel(TPoint at) override {
    std::unique_ptr<XImage, TImageDeleter> image(
        XGetImage(display_, root_, at.X, at.Y, 1, 1, AllPlanes, ZPixmap));
    if (!image) throw EScreenError(CannotReadPixelText(at));
    const unsigned long pixel = XGetPixel(image.get(), 0, 0);
    return red_.Read(pixel) | (green_.Read(pixel) << 8) | (blue_.Read(pixel) << 16);
  }

 private:
  Display* display_;
  Window root_;
  TChannel red_;
  TChannel green_;
  TChannel blue_;
};

class TX11Desktop : public TDesktop {
 public:
  explicit TX11Desktop(Display* display)
      : display_(display),
        root_(DefaultRootWindow(display)),
        visual_(DefaultVisual(display, DefaultScreen(display))) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    xtest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor) != 0;
  }

  TPoint CursorPos() override {
    const TPointer pointer = QueryPointer();
    if (!pointer.onThisScreen)
      throw EScreenError("Cannot read the cursor position: it is on another screen");
    return pointer.at;
  }

  bool MouseButtonHeld() override {
    constexpr unsigned int kButtons =
        Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
    return (QueryPointer().buttons & kButtons) != 0;
  }

  std::unique_ptr<TScreenDC> GetScreenDC() override {
    return std::make_unique<TX11ScreenDC>(display_, root_, visual_);
  }

  void SetCursorPos(TPoint at) override {
    NeedXTest();
    XTestFakeMotionEvent(display_, DefaultScreen(display_), at.X, at.Y, CurrentTime);
    XFlush(display_);
  }

  void PressLeftButton() override { LeftButton(True); }
  void ReleaseLeftButton() override { LeftButton(False); }

 private:
  struct TPointer {
    bool onThisScreen = false;
    TPoint at;
    unsigned int buttons = 0;
  };

  TPointer QueryPointer() {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int winX = 0;
    int winY = 0;
    unsigned int mask = 0;
    TPointer pointer;
    pointer.onThisScreen =
        XQueryPointer(display_, root_, &root, &child, &rootX, &rootY, &winX, &winY, &mask) != 0;
    pointer.at = TPoint{rootX, rootY};
    pointer.buttons = mask;
    return pointer;
  }

  void LeftButton(Bool pressed) {
    NeedXTest();
    XTestFakeButtonEvent(display_, Button1, pressed, CurrentTime);
    XFlush(display_);
  }

  void NeedXTest() const {
    if (!xtest_) throw EScreenError("The X server cannot take clicks: it has no XTEST extension");
  }

  Display* display_;
  Window root_;
  const Visual* visual_;
  bool xtest_ = false;
};

}  // namespace

std::unique_ptr<TDesktop> CreateX11Desktop(_XDisplay* display) {
  if (display == nullptr) throw EScreenError("There is no X display");
  return std::make_unique<TX11Desktop>(display);
}
