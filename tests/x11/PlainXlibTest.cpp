// The X11 platform on a plain Xlib connection of its own, without Qt and its error handler:
// what the server refuses must come back as the program's errors, never end the process, and
// leave the process's own error handler as it was.
#include <gtest/gtest.h>

// Xlib's macros (None, Bool...) must come after gtest's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Desktop.h"
#include "platform/x11/X11Buttons.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11ErrorTrap.h"

namespace {

struct TDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

int counted = 0;
int CountingHandler(Display* /*display*/, XErrorEvent* /*error*/) {
  ++counted;
  return 0;
}

class PlainXlib : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "no X display; run inside scripts/xsession.sh";
    counted = 0;
  }
  void TearDown() override { XSetErrorHandler(nullptr); }

  // Installs a handler of the test's own that counts the errors it is given.
  static void CountErrors() { XSetErrorHandler(&CountingHandler); }
  // Whether that handler is still the one installed.
  static bool CountingStillInstalled() {
    return XSetErrorHandler(&CountingHandler) == &CountingHandler;
  }

  std::unique_ptr<Display, TDisplayCloser> display_{XOpenDisplay(nullptr)};
};

// Runs `call`, which must raise EScreenError saying `says`.
template <typename TCall>
void ExpectRaises(TCall call, const std::string& says) {
  try {
    call();
    ADD_FAILURE() << "no error; expected \"" << says << "\"";
  } catch (const EScreenError& error) {
    EXPECT_EQ(std::string(error.what()), says);
  }
}

std::string CannotRead(TPoint at) {
  return "Cannot read the screen pixel at X=" + std::to_string(at.X) +
         " , Y=" + std::to_string(at.Y);
}

int Xrandr(const std::string& arguments) {
  return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str());
}

// The screen with every monitor switched off: no monitor list to go by, so the whole root window
// counts, and a point off it is refused by the server itself.
struct TMonitorsOff {
  TMonitorsOff() { Xrandr("--output screen --off"); }
  ~TMonitorsOff() { Xrandr("--output screen --auto"); }
  TMonitorsOff(const TMonitorsOff&) = delete;
  TMonitorsOff& operator=(const TMonitorsOff&) = delete;
};

// With Xlib's default handler in place, an unhandled error would end this process. Off the
// screen with its monitor on, and with none on (the X server's own refusal).
TEST_F(PlainXlib, APointOffTheScreenRaisesTheErrorAndTheProcessGoesOn) {
  const int w = DisplayWidth(display_.get(), 0);
  const int h = DisplayHeight(display_.get(), 0);
  for (const bool monitorsOn : {true, false}) {
    SCOPED_TRACE(monitorsOn ? "monitor on" : "monitors off");
    const std::unique_ptr<TMonitorsOff> off =
        monitorsOn ? nullptr : std::make_unique<TMonitorsOff>();
    const auto desktop = CreateX11Desktop(display_.get());
    for (const TPoint at : {TPoint{w, 0}, TPoint{0, h}, TPoint{-1, 5}, TPoint{100000, 100000}})
      ExpectRaises([&] { desktop->GetScreenDC()->CopyPixel(at); }, CannotRead(at));
    EXPECT_NO_THROW(desktop->GetScreenDC()->CopyPixel({w - 1, h - 1}));
  }
}

TEST_F(PlainXlib, TheProcesssOwnHandlerSeesNoneOfThePlatformsErrorsAndStaysInstalled) {
  const TMonitorsOff off;
  CountErrors();
  const auto desktop = CreateX11Desktop(display_.get());
  EXPECT_THROW(desktop->GetScreenDC()->CopyPixel({-1, -1}), EScreenError);
  EXPECT_EQ(counted, 0);
  EXPECT_TRUE(CountingStillInstalled());
}

// A request sent before the trap was set is not the trap's: its error goes where it always went.
TEST_F(PlainXlib, ErrorsOfRequestsSentBeforeTheTrapReachTheHandlerBefore) {
  CountErrors();
  XTestFakeButtonEvent(display_.get(), 99, True, CurrentTime);  // no such button: BadValue
  {
    TX11ErrorTrap trap(display_.get());
    EXPECT_FALSE(trap.Failed());
  }
  EXPECT_EQ(counted, 1);
  EXPECT_TRUE(CountingStillInstalled());
}

TEST_F(PlainXlib, AButtonPressTheServerRefusesRaisesCannotClick) {
  CountErrors();
  ExpectRaises(
      [&] {
        SendButton(display_.get(), 99, true, {12, 34});
      },
      "Cannot click at X=12 , Y=34");
  EXPECT_EQ(counted, 0);
  EXPECT_TRUE(CountingStillInstalled());
}

// Two monitors of different heights side by side, as `xrandr --setmonitor` makes them: the
// root window's corner below the shorter one is on no monitor.
TEST_F(PlainXlib, APointOnNoMonitorRaisesTheErrorAndPointsOnEachMonitorRead) {
  struct TPutBack {  // the default monitor back, whatever happens here
    ~TPutBack() { Xrandr("--delmonitor L"), Xrandr("--delmonitor R"); }
  } putBack;
  ASSERT_EQ(Xrandr("--setmonitor L 640/169x1024/271+0+0 screen"), 0);
  ASSERT_EQ(Xrandr("--setmonitor R 640/169x768/203+640+0 none"), 0);
  const auto desktop = CreateX11Desktop(display_.get());
  for (const TPoint on : {TPoint{0, 0}, TPoint{639, 1023}, TPoint{640, 0}, TPoint{1279, 767}})
    EXPECT_NO_THROW(desktop->GetScreenDC()->CopyPixel(on)) << on.X << "," << on.Y;
  for (const TPoint off : {TPoint{640, 768}, TPoint{1279, 1023}, TPoint{1000, 900}})
    ExpectRaises([&] { desktop->GetScreenDC()->CopyPixel(off); }, CannotRead(off));
}

}  // namespace
