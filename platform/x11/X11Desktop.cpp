#include "platform/x11/X11Desktop.h"

#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "platform/PointText.h"
#include "platform/x11/X11Buttons.h"
#include "platform/x11/X11Colours.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Monitors.h"
#include "platform/x11/X11Notices.h"
#include "platform/x11/X11Pick.h"

namespace {

struct TImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
// XCB's replies and errors are the caller's to free.
struct TFree {
  void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using TXcbReply = std::unique_ptr<T, TFree>;

// The pointer as the server saw it.
struct TPointer {
  bool onThisScreen = false;
  TPoint at;
  unsigned int buttons = 0;
};

// The pointer read in the same round trip as the last pixel, for the questions a check asks
// right after (the user's buttons, where the pointer is for the look-out's comparison, which
// screen it is on): it stands for "now" that briefly only, and until the program moves it.
struct TPointerSeen {
  TPointer pointer;
  std::chrono::steady_clock::time_point when;
};
constexpr std::chrono::milliseconds kPointerSeenFresh{20};

bool Fits16Bits(TPoint at) {
  constexpr int kMin = std::numeric_limits<std::int16_t>::min();
  constexpr int kMax = std::numeric_limits<std::int16_t>::max();
  return at.X >= kMin && at.X <= kMax && at.Y >= kMin && at.Y <= kMax;
}

// The colour a pick's press found, for the capture that follows the pick.
struct TPressSeen {
  TPoint at;
  TColorRef colour = 0;
};

class TX11ScreenDC : public TScreenDC {
 public:
  TX11ScreenDC(Display* display, const TX11Colours& colours, TX11Monitors& monitors,
               std::optional<TPointerSeen>& pointerSeen, std::optional<TPressSeen>& pressSeen)
      : display_(display),
        colours_(colours),
        monitors_(monitors),
        pointerSeen_(pointerSeen),
        pressSeen_(pressSeen) {}

  // A pixel no monitor shows is refused like one off the root window: it is nobody's colour.
  // The pixel and the pointer are asked for together, and both answers come in one round trip.
  // XCB hands its errors back with the replies, so the process's error handler never sees them.
  // The first read at a pick's point after the pick is the capture's: it takes the colour the
  // point had when the button went down, which the release, a moment later, may no longer see.
  TColorRef CopyPixel(TPoint at) override {
    if (const std::optional<TPressSeen> seen = std::exchange(pressSeen_, std::nullopt);
        seen && seen->at == at)
      return seen->colour;
    if (!monitors_.Covers(at) || !Fits16Bits(at)) throw EScreenError(CannotReadPixelText(at));
    xcb_connection_t* connection = XGetXCBConnection(display_);
    const xcb_window_t root = DefaultRootWindow(display_);
    const xcb_get_image_cookie_t imageAsked =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(at.X),
                      static_cast<std::int16_t>(at.Y), 1, 1, ~0U);
    const xcb_query_pointer_cookie_t pointerAsked = xcb_query_pointer(connection, root);
    xcb_generic_error_t* error = nullptr;
    const TXcbReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection, imageAsked, &error));
    const TXcbReply<xcb_generic_error_t> imageError(std::exchange(error, nullptr));
    const TXcbReply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(connection, pointerAsked, &error));
    const TXcbReply<xcb_generic_error_t> pointerError(error);
    pointerSeen_.reset();
    if (pointer)
      pointerSeen_ = TPointerSeen{
          {pointer->same_screen != 0, TPoint{pointer->root_x, pointer->root_y}, pointer->mask},
          std::chrono::steady_clock::now()};
    if (!image) throw EScreenError(CannotReadPixelText(at));
    try {
      return colours_.Of(PixelOf(*image));
    } catch (const EScreenError&) {
      throw EScreenError(CannotReadPixelText(at));
    }
  }

 private:
  // The pixel value in the reply's data, laid out as the server lays out images of its depth.
  unsigned long PixelOf(const xcb_get_image_reply_t& reply) const {
    const int length = xcb_get_image_data_length(&reply);
    constexpr int kRoom = 8;  // one pixel of any depth, padded to the server's scanline
    auto* data = static_cast<char*>(std::calloc(kRoom, 1));
    if (data == nullptr) throw std::bad_alloc();
    std::memcpy(data, xcb_get_image_data(&reply),
                static_cast<std::size_t>(std::min(length, kRoom)));
    const std::unique_ptr<XImage, TImageDeleter> image(
        XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)), reply.depth,
                     ZPixmap, 0, data, 1, 1, 32, 0));
    if (!image) {
      std::free(data);
      throw std::bad_alloc();
    }
    return XGetPixel(image.get(), 0, 0);
  }

  Display* display_;
  const TX11Colours& colours_;
  TX11Monitors& monitors_;
  std::optional<TPointerSeen>& pointerSeen_;
  std::optional<TPressSeen>& pressSeen_;
};

class TX11Desktop : public TDesktop {
 public:
  explicit TX11Desktop(Display* display)
      : display_(display),
        root_(DefaultRootWindow(display)),
        colours_(display),
        notices_(display),
        monitors_(display, notices_) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    xtest_ = XTestQueryExtension(display_, &eventBase, &errorBase, &major, &minor) != 0;
    notices_.PointerMappingChanged();  // what came before the mapping is read is in it
    leftButton_ = LeftButtonNumber(display_);
  }

  TPoint CursorPos() override {
    const TPointer pointer = QueryPointer();
    if (!pointer.onThisScreen)
      throw EScreenError("Cannot read the cursor position: it is on another screen");
    return pointer.at;
  }

  // The buttons as the server had them when the pixel was read, when that was just now; else
  // asked for. So are where the pointer is and the screen it is on.
  bool MouseButtonHeld() override {
    constexpr unsigned int kButtons =
        Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
    return (PointerNow().buttons & kButtons) != 0;
  }

  std::optional<TPoint> PointerPos() override {
    const TPointer pointer = PointerNow();
    if (!pointer.onThisScreen) return std::nullopt;
    return pointer.at;
  }

  // Asked only on a display of several screens; on one, the pointer is always on ours.
  bool PointerOnAnotherScreen() override {
    return ScreenCount(display_) > 1 && !PointerNow().onThisScreen;
  }

  std::unique_ptr<TScreenDC> GetScreenDC() override {
    return std::make_unique<TX11ScreenDC>(display_, colours_, monitors_, pointerSeen_, pressSeen_);
  }

  // Where the cursor goes, the click that follows lands: the point names the click's errors.
  // The move, the press and the release are sent without waiting; the release waits once for
  // the server to have taken all three, and says which of them it refused.
  void SetCursorPos(TPoint at) override {
    pointerSeen_.reset();  // it is about to move
    clickAt_ = at;
    NeedXTest(at);
    moveSent_ = NextRequest(display_);
    MovePointer(at);
    XFlush(display_);
    // On a display of several X screens, one round trip more: the pointer must have crossed
    // onto the screen that was read, or the click would land on a point never checked. Its
    // answer comes after the server has taken the move, and so brings the move's error too.
    if (ScreenCount(display_) > 1) {
      TX11ErrorTrap trap(display_, std::exchange(moveSent_, 0));
      const bool onThisScreen = QueryPointer().onThisScreen;
      if (trap.Failed()) throw EScreenError("Cannot move the cursor to " + PointText(at));
      if (!onThisScreen)
        throw EScreenError(CannotClickText(at) +
                           ": the pointer stays on another X screen of the display");
    }
  }

  // The user's left button, whichever physical button that is now (the mapping is read again
  // when the server has announced a change); the release lets go of the button that was
  // pressed, even should the mapping change in between.
  void PressLeftButton() override {
    const TPoint at = ClickPoint();
    NeedXTest(at);
    unsigned button = 0;
    try {
      button = LeftButton(at);
    } catch (const EScreenError&) {
      ConfirmMove(at);
      throw;
    }
    pressSent_ = NextRequest(display_);
    if (XTestFakeButtonEvent(display_, button, True, CurrentTime) == 0)
      throw EScreenError(CannotClickText(at));
    XFlush(display_);
    pressed_ = button;
  }

  void ReleaseLeftButton() override {
    const TPoint at = ClickPoint();
    NeedXTest(at);
    const unsigned button = pressed_ != 0 ? std::exchange(pressed_, 0) : LeftButton(at);
    const unsigned long moved = std::exchange(moveSent_, 0);
    const unsigned long pressed = std::exchange(pressSent_, 0);
    const unsigned long released = NextRequest(display_);
    TX11ErrorTrap trap(display_, moved != 0 ? moved : pressed != 0 ? pressed : released);
    const bool sent = XTestFakeButtonEvent(display_, button, False, CurrentTime) != 0;
    const unsigned long failed = trap.FirstFailed();
    if (failed != 0 && moved != 0 && failed < (pressed != 0 ? pressed : released))
      throw EScreenError("Cannot move the cursor to " + PointText(at));
    if (failed != 0 || !sent) throw EScreenError(CannotClickText(at));
  }

  // The pick that runs now, if any, ends first: its grab goes with it. The colour is read at the
  // press, while the button is down: it is the pick's.
  void StartPick(std::chrono::milliseconds timeout, TPickDone done) override {
    pick_.reset();
    pressSeen_.reset();
    pick_ = std::make_unique<TX11Pick>(
        display_, timeout,
        [this](TPoint at) {
          pressSeen_.reset();
          try {
            const TColorRef colour = GetScreenDC()->CopyPixel(at);
            pressSeen_ = TPressSeen{at, colour};
          } catch (const EScreenError&) {
            // The capture reads it again, and says what is wrong.
          }
        },
        [this, done = std::move(done)](const TPicked& picked) {
          try {
            if (!picked.Point()) pressSeen_.reset();
          } catch (const EScreenError&) {
            pressSeen_.reset();
          }
          if (done) done(picked);
        });
  }

 private:
  // The pointer read with the pixel just now, or else asked for.
  TPointer PointerNow() {
    if (pointerSeen_ && std::chrono::steady_clock::now() - pointerSeen_->when < kPointerSeenFresh)
      return pointerSeen_->pointer;
    pointerSeen_.reset();
    return QueryPointer();
  }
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

  // The server moves XTest's motion within the screen the pointer is on, whatever screen the
  // motion names. On a display of several X screens the pointer may be on another one than the
  // screen that was read: a warp onto this screen's root takes it across.
  void MovePointer(TPoint at) {
    if (ScreenCount(display_) > 1)
      XWarpPointer(display_, None, root_, 0, 0, 0, 0, at.X, at.Y);
    else
      XTestFakeMotionEvent(display_, DefaultScreen(display_), at.X, at.Y, CurrentTime);
  }

  // Waits for the server to have taken the move sent last, when a click goes no further.
  void ConfirmMove(TPoint at) {
    if (moveSent_ == 0) return;
    TX11ErrorTrap trap(display_, std::exchange(moveSent_, 0));
    if (trap.Failed()) throw EScreenError("Cannot move the cursor to " + PointText(at));
  }

  unsigned LeftButton(TPoint at) {
    if (notices_.PointerMappingChanged()) leftButton_ = LeftButtonNumber(display_);
    if (leftButton_ == 0)
      throw EScreenError(CannotClickText(at) + ": no mouse button is mapped to the left button");
    return leftButton_;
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
  TX11Notices notices_;
  TX11Monitors monitors_;
  bool xtest_ = false;
  std::optional<TPointerSeen> pointerSeen_;
  unsigned leftButton_ = 0;  // the physical button mapped to the left one, as last read
  std::optional<TPoint> clickAt_;
  unsigned long moveSent_ = 0;           // the request number of the move not yet confirmed, or 0
  unsigned long pressSent_ = 0;          // the same for the press
  unsigned pressed_ = 0;                 // the physical button pressed and not yet released
  std::optional<TPressSeen> pressSeen_;  // by the last pick's press, until the capture takes it
  std::unique_ptr<TX11Pick> pick_;       // the last pick, ended or running
};

}  // namespace

std::unique_ptr<TDesktop> CreateX11Desktop(_XDisplay* display) {
  if (display == nullptr) throw EScreenError("There is no X display");
  return std::make_unique<TX11Desktop>(display);
}
