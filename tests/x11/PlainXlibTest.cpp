// The X11 platform on a plain Xlib connection of its own, without Qt's X connection and its
// error handler (Qt draws offscreen here): what the server refuses must come back as the
// program's errors, never end the process, and leave the process's own error handler as it was.
#include <gtest/gtest.h>

#include "forms/Unit1.h"
#include "tests/unit/TempDir.h"
#include "widgets/Forms.h"
#include "widgets/Peers.h"

// Xlib's macros (None, Bool...) must come after gtest's and the program's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Desktop.h"
#include "platform/x11/X11Buttons.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11ErrorTrap.h"
#include "tests/x11/RoundTripCounter.h"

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

// A window of the test's own, of a colour of its own, that tells which buttons were pressed on
// it (as the user's mapping names them).
class TClickTarget {
 public:
  TClickTarget(Display* display, TPoint at, int size) : display_(display) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x2468AC;
    window_ =
        XCreateWindow(display, DefaultRootWindow(display), at.X, at.Y, static_cast<unsigned>(size),
                      static_cast<unsigned>(size), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display, window_, ButtonPressMask);
    XMapRaised(display, window_);
    XSync(display, False);
  }
  ~TClickTarget() {
    XDestroyWindow(display_, window_);
    XSync(display_, False);
  }
  TClickTarget(const TClickTarget&) = delete;
  TClickTarget& operator=(const TClickTarget&) = delete;

  // The buttons of the presses that came since the last call, waiting up to five seconds for
  // `count` of them.
  std::vector<unsigned> Presses(std::size_t count) {
    std::vector<unsigned> buttons;
    for (int waited = 0; buttons.size() < count && waited < 500; ++waited) {
      XSync(display_, False);
      while (XPending(display_) > 0) {
        XEvent event{};
        XNextEvent(display_, &event);
        if (event.type == ButtonPress) buttons.push_back(event.xbutton.button);
      }
      if (buttons.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return buttons;
  }

 private:
  Display* display_;
  Window window_ = 0;
};

// A timer the test runs itself: it fires only when the test calls the component's Timer().
class TTimerRunByTest : public TTimerPeer {
 public:
  void Set(bool /*enabled*/, unsigned /*intervalMs*/) override {}
};

// The main window's own watch on the platform, its desktop made on `display`; its files in a
// folder of the test's own.
class TWatchingForm {
 public:
  explicit TWatchingForm(Display* display) {
    setenv("HOME", home_.Path().c_str(), 1);
    TMakers makers;
    makers.Desktop = [display] { return CreateX11Desktop(display); };
    makers.Timer = [](TTimer& /*timer*/) { return std::make_unique<TTimerRunByTest>(); };
    Application->SetMakers(std::move(makers));
    Watching = false;
    Captured = false;
    ProbeBitmap.reset();
    form_ = std::make_unique<TForm1>();
    form_->Show();
    Application->ProcessMessages();
  }
  ~TWatchingForm() {
    form_.reset();
    Application->SetMakers({});
  }
  TWatchingForm(const TWatchingForm&) = delete;
  TWatchingForm& operator=(const TWatchingForm&) = delete;

  // The user rests the pointer at `at`, captures it with Enter and starts watching.
  void CaptureAndStart(Display* display, TPoint at) {
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, at.X, at.Y);
    XSync(display, False);
    form_->Pob_wsp_butt->Click();
    form_->Start_button->Click();
  }
  // What the event loop runs before and at each tick: the look at the pointer a moment before,
  // then the tick.
  void LookOut() { form_->PointerLookout->Timer(); }
  void Tick() { form_->Timer1->Timer(); }

 private:
  TTempDir home_;
  std::unique_ptr<TForm1> form_;
};

// The form's own tick, once its look-out has looked at the pointer, as it always has while the
// program watches: when it finds its colour and clicks, it makes two round trips, counted on
// every connection the platform has: the pixel together with the pointer (its buttons, and where
// it is for the look-out's comparison), then one wait for the server to take the move, the press
// and the release. The button mapping is read again only after the server said it changed: one
// round trip more, that once. While the user holds a button, the one round trip of the pixel
// tells it, and nothing is pressed. On a display of several X screens a click waits once more,
// for the pointer to have crossed onto the screen that was read (x11_plain_two_screens).
TEST_F(PlainXlib, AMatchingTickTakesTwoRoundTripsAndOneMoreAfterTheButtonsAreRemapped) {
  TRoundTripCounter counter;
  const std::unique_ptr<Display, TDisplayCloser> through(
      XOpenDisplay(counter.DisplayName().c_str()));
  ASSERT_NE(through, nullptr) << "no connection through " << counter.DisplayName();
  const TPoint at{310, 220};
  TClickTarget target(display_.get(), {300, 200}, 40);
  TWatchingForm form(through.get());
  std::vector<std::string> errors;
  Application->OnException = [&errors](const std::exception& error) {
    errors.emplace_back(error.what());
  };
  form.CaptureAndStart(display_.get(), at);
  ASSERT_TRUE(Watching);
  ASSERT_EQ(WatchColor, RGB(0x24, 0x68, 0xAC));

  struct TCase {
    const char* what;
    const char* mapping;  // the user's mapping set just before the tick, if any
    bool held;            // the user holds the middle button down during the tick
    int roundTrips;
    std::vector<unsigned> presses;  // as the target sees them
  };
  const std::vector<TCase> cases = {
      {"as it starts", nullptr, false, 2, {1}},
      {"the buttons swapped", "pointer = 3 2 1", false, 3, {1}},
      {"swapped still", nullptr, false, 2, {1}},
      {"the middle button held", nullptr, true, 1, {2}},
      {"swapped back", "pointer = 1 2 3", false, 3, {1}},
      {"as at the start", nullptr, false, 2, {1}},
  };
  struct TPutBack {  // the next test finds the buttons as they were, whatever happens here
    ~TPutBack() {
      Application->OnException = nullptr;
      if (std::system("xmodmap -e 'pointer = 1 2 3' >/dev/null 2>&1") != 0) return;
    }
  } putBack;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.mapping != nullptr) {
      const int before = counter.PointerMappingNotices();
      ASSERT_EQ(
          std::system(("xmodmap -e '" + std::string(c.mapping) + "' >/dev/null 2>&1").c_str()), 0);
      for (int waited = 0;
           counter.PointerMappingNotices() < before + counter.Connections() && waited < 500;
           ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (c.held) {
      XTestFakeButtonEvent(display_.get(), 2, True, CurrentTime);
      XSync(display_.get(), False);
    }
    form.LookOut();
    counter.Reset();
    form.Tick();
    const bool clicks = !c.held;
    EXPECT_EQ(counter.RoundTrips(), c.roundTrips + (clicks && ScreenCount(display_.get()) > 1));
    if (c.held) {
      XTestFakeButtonEvent(display_.get(), 2, False, CurrentTime);
      XSync(display_.get(), False);
    }
    EXPECT_EQ(target.Presses(c.presses.size()), c.presses);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
