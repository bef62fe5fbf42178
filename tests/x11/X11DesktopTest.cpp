#include <gtest/gtest.h>

// Xlib's macros (None, Bool...) must come after gtest's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "forms/Unit1.h"
#include "platform/Desktop.h"

namespace {

using namespace std::chrono_literals;

struct TDisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// Another X client of the test's own: paints solid squares and moves the pointer, as a user's
// programs and mouse would.
class TPainter {
 public:
  TPainter() : display_(XOpenDisplay(nullptr)) {}
  ~TPainter() {
    for (const Window window : windows_) XDestroyWindow(display_.get(), window);
    XSync(display_.get(), False);
  }
  TPainter(const TPainter&) = delete;
  TPainter& operator=(const TPainter&) = delete;

  bool Open() const { return display_ != nullptr; }
  int ScreenWidth() const { return DisplayWidth(display_.get(), DefaultScreen(display_.get())); }
  int ScreenHeight() const { return DisplayHeight(display_.get(), DefaultScreen(display_.get())); }

  // A square of `color` (0x00BBGGRR) with its top-left corner at (x, y), above every window.
  // It listens for the mouse buttons pressed on it.
  Window Square(int x, int y, int size, TColorRef color) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = PixelOf(color);
    const Window window =
        XCreateWindow(display_.get(), DefaultRootWindow(display_.get()), x, y,
                      static_cast<unsigned>(size), static_cast<unsigned>(size), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XSelectInput(display_.get(), window, ButtonPressMask | ButtonReleaseMask);
    XMapRaised(display_.get(), window);
    windows_.push_back(window);
    XSync(display_.get(), False);
    return window;
  }

  // The button presses and releases the squares received, as "press 1 at 3,4 (900,700)": the
  // button, where in the square and where on the screen. Waits up to `wait` for `count` of them.
  std::vector<std::string> ButtonEvents(std::size_t count, std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    while (events_.size() < count && std::chrono::steady_clock::now() < until) {
      while (XPending(display_.get()) > 0) {
        XEvent event{};
        XNextEvent(display_.get(), &event);
        if (event.type != ButtonPress && event.type != ButtonRelease) continue;
        const XButtonEvent& b = event.xbutton;
        events_.push_back(std::string(event.type == ButtonPress ? "press " : "release ") +
                          std::to_string(b.button) + " at " + std::to_string(b.x) + "," +
                          std::to_string(b.y) + " (" + std::to_string(b.x_root) + "," +
                          std::to_string(b.y_root) + ")");
      }
      std::this_thread::sleep_for(5ms);
    }
    return events_;
  }

  TPoint Pointer() {
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_.get(), DefaultRootWindow(display_.get()), &root, &child, &x, &y, &wx,
                  &wy, &mask);
    return {x, y};
  }

  void MovePointer(int x, int y) {
    XWarpPointer(display_.get(), None, DefaultRootWindow(display_.get()), 0, 0, 0, 0, x, y);
    XSync(display_.get(), False);
  }

 private:
  unsigned long PixelOf(TColorRef color) const {
    const Visual* visual = DefaultVisual(display_.get(), DefaultScreen(display_.get()));
    const auto put = [](unsigned long mask, unsigned value) {
      int shift = 0;
      while (mask != 0 && ((mask >> shift) & 1) == 0) ++shift;
      return (static_cast<unsigned long>(value) << shift) & mask;
    };
    return put(visual->red_mask, color & 0xFF) | put(visual->green_mask, (color >> 8) & 0xFF) |
           put(visual->blue_mask, (color >> 16) & 0xFF);
  }

  std::unique_ptr<Display, TDisplayCloser> display_;
  std::vector<Window> windows_;
  std::vector<std::string> events_;
};

// The main window on the real X server, activated by the window manager.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(painter_.Open()) << "no X display; run inside scripts/xsession.sh";
    ProbeBitmap.reset();
    Application->OnException = [this](const std::exception& error) {
      errors_.push_back(error.what());
    };
    form_ = std::make_unique<TForm1>();
    form_->Show();
    for (auto waited = 0ms; !ProbeBitmap && waited < 5s; waited += 10ms) {
      Application->ProcessMessages();
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_NE(ProbeBitmap, nullptr) << "the main window was never activated";
  }
  void TearDown() override {
    form_.reset();
    Application->OnException = nullptr;
  }

  TPainter painter_;
  std::unique_ptr<TForm1> form_;
  std::vector<std::string> errors_;
};

TEST_F(X11Test, ProbeReadsTheColoursRealWindowsPaint) {
  const int w = painter_.ScreenWidth();
  const int h = painter_.ScreenHeight();
  struct TSpot {
    int x, y;  // where the square goes
    TPoint probe;
    TColorRef color;
  };
  const std::vector<TSpot> spots = {
      {0, 0, {0, 0}, RGB(0xFF, 0x00, 0x00)},
      {w - 8, 0, {w - 1, 0}, RGB(0x00, 0xFF, 0x00)},
      {0, h - 8, {0, h - 1}, RGB(0x00, 0x00, 0xFF)},
      {w - 8, h - 8, {w - 1, h - 1}, RGB(0x12, 0x34, 0x56)},
      {700, 500, {703, 505}, RGB(0xFE, 0xFD, 0x01)},
      {720, 500, {720, 500}, RGB(0x01, 0x02, 0x03)},
  };
  for (const TSpot& spot : spots) painter_.Square(spot.x, spot.y, 8, spot.color);

  for (const TSpot& spot : spots)
    EXPECT_EQ(ProbeScreenPixel(spot.probe), spot.color)
        << "at " << spot.probe.X << "," << spot.probe.Y;
}

TEST_F(X11Test, APointOffTheScreenRaisesAnErrorAndTheProgramGoesOn) {
  const int w = painter_.ScreenWidth();
  const int h = painter_.ScreenHeight();
  for (const TPoint off :
       {TPoint{w, 0}, TPoint{0, h}, TPoint{-1, 0}, TPoint{0, -1}, TPoint{100000, 100000}}) {
    try {
      ProbeScreenPixel(off);
      ADD_FAILURE() << "no error at " << off.X << "," << off.Y;
    } catch (const EScreenError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Cannot read the screen pixel at X=" + std::to_string(off.X) +
                    " , Y=" + std::to_string(off.Y));
    }
  }
  painter_.Square(40, 40, 4, RGB(9, 8, 7));
  EXPECT_EQ(ProbeScreenPixel({41, 41}), RGB(9, 8, 7));
}

TEST_F(X11Test, CaptureTakesThePointUnderThePointerAndDumpsItsColour) {
  painter_.Square(900, 700, 20, RGB(0xAB, 0xCD, 0xEF));
  painter_.MovePointer(910, 711);

  form_->Pob_wsp_butt->Click();

  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(WatchPoint, (TPoint{910, 711}));
  EXPECT_EQ(WatchColor, RGB(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(form_->Wsp->Caption(), "X=910 , Y=711");
  const std::filesystem::path dump = std::filesystem::path(std::getenv("HOME")) / "myfile.bmp";
  std::ifstream in(dump, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(bytes.size(), 58u);
  EXPECT_EQ(bytes.substr(54), std::string("\xEF\xCD\xAB\x00", 4));
}

TEST_F(X11Test, AMatchingTickClicksTheWindowUnderThePointOnceAndLeavesThePointerThere) {
  painter_.Square(500, 600, 30, RGB(0x33, 0x66, 0x99));
  painter_.MovePointer(510, 620);
  form_->Pob_wsp_butt->Click();
  ASSERT_EQ(WatchColor, RGB(0x33, 0x66, 0x99));

  painter_.MovePointer(5, 5);  // the user moves the mouse away
  form_->Timer1->Timer();

  EXPECT_EQ(
      painter_.ButtonEvents(2, 2s),
      (std::vector<std::string>{"press 1 at 10,20 (510,620)", "release 1 at 10,20 (510,620)"}));
  EXPECT_EQ(painter_.Pointer(), (TPoint{510, 620}));
  EXPECT_TRUE(errors_.empty());

  // Another colour at the point: the tick looks, and clicks nothing.
  painter_.Square(505, 615, 10, RGB(0x33, 0x66, 0x98));
  form_->Timer1->Timer();
  EXPECT_EQ(painter_.ButtonEvents(3, 300ms).size(), 2u);
}

// The screen made smaller while watching (as when a monitor is unplugged), then put back.
TEST_F(X11Test, APointOffTheShrunkScreenIsReportedAtEachTickAndClickedAgainWhenBack) {
  const auto resize = [](const char* size) {
    const std::string command = std::string("xrandr --fb ") + size + " >/dev/null 2>&1";
    return std::system(command.c_str());
  };
  painter_.Square(1100, 800, 20, RGB(0x44, 0x88, 0xCC));
  WatchPoint = {1105, 805};
  WatchColor = ProbeScreenPixel(WatchPoint);
  ASSERT_EQ(WatchColor, RGB(0x44, 0x88, 0xCC));

  struct TPutBack {  // the next test finds the screen as it was, whatever happens here
    std::function<int(const char*)> resize;
    ~TPutBack() { resize("1280x1024"); }
  } putBack{resize};
  resize("800x600");
  for (int tick = 0; tick < 3; ++tick) form_->Timer1->Timer();
  EXPECT_EQ(errors_, std::vector<std::string>(3, "Cannot read the screen pixel at X=1105 , Y=805"));
  EXPECT_TRUE(painter_.ButtonEvents(1, 300ms).empty()) << "clicked on a point off the screen";

  resize("1280x1024");
  form_->Timer1->Timer();
  EXPECT_EQ(painter_.ButtonEvents(2, 2s),
            (std::vector<std::string>{"press 1 at 5,5 (1105,805)", "release 1 at 5,5 (1105,805)"}));
  EXPECT_EQ(errors_.size(), 3u);
}

}  // namespace
