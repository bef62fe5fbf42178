#include "platform/x11/X11Desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/PointText.h"
#include "platform/x11/X11Buttons.h"
#include "platform/x11/X11Colours.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/X11Pick.h"

namespace {

struct TImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

class TX11ScreenDC : public TScreenDC {
 public:
  TX11ScreenDC(Display* display, const TX11Colours& colours, TX11Monitors& monitors)
      : display_(display), colours_(colours), monitors_(monitors) {}

  // A pixel no monitor shows is refused like one off the root window: it is nobody's colour.
  TColorRef CopyPixel(TPoint at) override {
    if (!monitors_.Covers(at)) throw EScreenError(CannotReadPixelText(at));
    TX11ErrorTrap trap(display_);
    const std::unique_ptr<XImage, TImageDeleter> image(
        XGetImage(display_, DefaultRootWindow(display_), at.X, at.Y, 1, 1, AllPlanes, ZPixmap));
    if (!image || trap.Failed()) throw EScreenError(CannotReadPixelText(at));
    const TColorRef colour = colours_.Of(XGetPixel(image.get(), 0, 0));
    if (trap.Failed()) throw EScreenError(CannotReadPixelText(at));
    return colour;
  }

 private:
  Display* display_;
  const TX11Colours& colours_;
  TX11Monitors& monitors_;
};

class TX11Desktop : public TDesktop {
 public:
  explicit TX11Desktop(Display* display)
      : display_(display),
        root_(DefaultRootWindow(display)),
        colours_(display),
        monitors_(display) {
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
    return std::make_unique<TX11ScreenDC>(display_, colours_, monitors_);
  }

  // Where the cursor goes, the click that follows lands: the point names the click's errors.
  void SetCursorPos(TPoint at) override {
    clickAt_ = at;
    NeedXTest(at);
    TX11ErrorTrap trap(display_);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), at.X, at.Y, CurrentTime);
    // The round trip that confirms the motion also reads the button mapping for the press
    // that follows, sparing the press a round trip of its own.
    nextButton_ = LeftButtonNumber(display_);
    if (trap.Failed()) throw EScreenError("Cannot move the cursor to " + PointText(at));
  }

  // The user's left button, whichever physical button that is now; the release lets go of
  // the button that was pressed, even should the mapping change in between.
  void PressLeftButton() override {
    const TPoint at = ClickPoint();
    NeedXTest(at);
    const unsigned button = nextButton_ ? *nextButton_ : LeftButtonNumber(display_);
    nextButton_.reset();
    if (button == 0)
      throw EScreenError(CannotClickText(at) + ": no mouse button is mapped to the left button");
    SendButton(display_, button, true, at);
    pressed_ = button;
  }

  void ReleaseLeftButton() override {
    const TPoint at = ClickPoint();
    NeedXTest(at);
    const unsigned button = pressed_ != 0 ? pressed_ : LeftButtonNumber(display_);
    if (button == 0)
      throw EScreenError(CannotClickText(at) + ": no mouse button is mapped to the left button");
    pressed_ = 0;
    SendButton(display_, button, false, at);
  }

  // The pick that runs now, if any, ends first: its grab goes with it.
  void StartPick(std::chrono::milliseconds timeout, TPickDone done) override {
    pick_.reset();
    pick_ = std::make_unique<TX11Pick>(display_, timeout, std::move(done));
  }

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

  TPoint ClickPoint() {
    if (!clickAt_) clickAt_ = QueryPointer().at;
    return *clickAt_;
  }

  // Checked once, when the desktop is made: without XTEST the program still captures, and
  // each click says why it cannot happen.
  void NeedXTest(TPoint at) const {
    if (!xtest_) throw EScreenError(CannotClickText(at) + ": the X server has no XTEST extension");
  }

  Display* display_;
  Window root_;
  TX11Colours colours_;
  TX11Monitors monitors_;
  bool xtest_ = false;
  std::optional<TPoint> clickAt_;
  std::optional<unsigned> nextButton_;  // the left button, read just before the press
  unsigned pressed_ = 0;                // the physical button pressed and not yet released
  std::unique_ptr<TX11Pick> pick_;      // the last pick, ended or running
};

}  // namespace

std::unique_ptr<TDesktop> CreateX11Desktop(_XDisplay* display) {
  if (display == nullptr) throw EScreenError("There is no X display");
  return std::make_unique<TX11Desktop>(display);
}
