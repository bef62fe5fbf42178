#include <functional>

#include "tests/x11/X11Fixture.h"

namespace {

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

// The monitor switched to a smaller mode while watching (as when a monitor is replaced by a
// smaller one): the root window keeps its size, and the point is on it but on no monitor.
TEST_F(X11Test, APointNoMonitorShowsIsReportedAtEachTickAndClickedAgainWhenShown) {
  const auto xrandr = [](const std::string& arguments) {
    return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str());
  };
  xrandr("--newmode kolorwart-800x600 0 800 0 0 0 600 0 0 0");
  xrandr("--addmode screen kolorwart-800x600");
  painter_.Square(1100, 800, 20, RGB(0x44, 0x88, 0xCC));
  WatchPoint = {1105, 805};
  WatchColor = ProbeScreenPixel(WatchPoint);
  ASSERT_EQ(WatchColor, RGB(0x44, 0x88, 0xCC));

  struct TPutBack {  // the next test finds the monitor as it was, whatever happens here
    std::function<int(const std::string&)> xrandr;
    ~TPutBack() { xrandr("--output screen --mode 1280x1024"); }
  } putBack{xrandr};
  ASSERT_EQ(xrandr("--fb 1280x1024 --output screen --mode kolorwart-800x600"), 0);
  for (int tick = 0; tick < 3; ++tick) form_->Timer1->Timer();
  EXPECT_EQ(errors_, std::vector<std::string>(3, "Cannot read the screen pixel at X=1105 , Y=805"));
  EXPECT_TRUE(painter_.ButtonEvents(1, 300ms).empty()) << "clicked on a point no monitor shows";

  ASSERT_EQ(xrandr("--output screen --mode 1280x1024"), 0);
  form_->Timer1->Timer();
  EXPECT_EQ(painter_.ButtonEvents(2, 2s),
            (std::vector<std::string>{"press 1 at 5,5 (1105,805)", "release 1 at 5,5 (1105,805)"}));
  EXPECT_EQ(errors_.size(), 3u);
}

// Run on a server without the XTEST extension (tests/CMakeLists.txt): capturing goes on as
// usual, and each tick that would click says why it cannot, leaving the mouse alone.
class NoXTest : public X11Test {};

TEST_F(NoXTest, CaptureWorksAndEachClickSaysTheServerCannotTakeClicks) {
  painter_.Square(500, 600, 30, RGB(0x33, 0x66, 0x99));
  painter_.MovePointer(510, 620);
  form_->Pob_wsp_butt->Click();
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(WatchColor, RGB(0x33, 0x66, 0x99));
  EXPECT_EQ(DumpedPixel(), DumpBytes(RGB(0x33, 0x66, 0x99)));

  painter_.MovePointer(5, 5);
  form_->Timer1->Timer();
  form_->Timer1->Timer();
  EXPECT_EQ(errors_, std::vector<std::string>(
                         2, "Cannot click at X=510 , Y=620: the X server has no XTEST extension"));
  EXPECT_EQ(painter_.Pointer(), (TPoint{5, 5}));
  EXPECT_TRUE(painter_.ButtonEvents(1, 300ms).empty());
}

// The user has left no button as the left one (`xmodmap -e "pointer = 0 2 3"` turns it off):
// the tick says so and presses nothing, rather than some other button.
TEST_F(X11Test, WithNoButtonMappedToTheLeftOneTheTickSaysSoAndPressesNothing) {
  const auto xmodmap = [](const char* mapping) {
    return std::system(("xmodmap -e '" + std::string(mapping) + "' >/dev/null 2>&1").c_str());
  };
  painter_.Square(500, 600, 30, RGB(0x33, 0x66, 0x99));
  WatchPoint = {510, 620};
  WatchColor = ProbeScreenPixel(WatchPoint);
  struct TPutBack {  // the next test finds the buttons as they were, whatever happens here
    std::function<int(const char*)> xmodmap;
    ~TPutBack() { xmodmap("pointer = 1 2 3"); }
  } putBack{xmodmap};
  ASSERT_EQ(xmodmap("pointer = 0 2 3"), 0);

  form_->Timer1->Timer();
  EXPECT_EQ(errors_,
            std::vector<std::string>{
                "Cannot click at X=510 , Y=620: no mouse button is mapped to the left button"});
  EXPECT_TRUE(painter_.ButtonEvents(1, 300ms).empty());
}

// A pick grabs the pointer and the keyboard; where another program holds either (an open menu,
// a drag), the error says which, and the button stays as it was.
TEST_F(X11Test, APickWhileAnotherProgramHoldsThePointerOrTheKeyboardSaysSoAndChangesNothing) {
  Display* other = painter_.display();
  const Window root = DefaultRootWindow(other);
  struct THeld {
    const char* what;
    bool pointer;
  };
  for (const THeld& held : {THeld{"pointer", true}, THeld{"keyboard", false}}) {
    SCOPED_TRACE(held.what);
    errors_.clear();
    const int grabbed =
        held.pointer ? XGrabPointer(other, root, False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime)
                     : XGrabKeyboard(other, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    ASSERT_EQ(grabbed, GrabSuccess);
    form_->Pob_wsp_butt->Click(TClickSource::Mouse);
    XUngrabPointer(other, CurrentTime);
    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);

    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find(std::string("another program holds the ") + held.what),
              std::string::npos)
        << errors_[0];
    EXPECT_EQ(form_->Pob_wsp_butt->Caption(), "Pobierz wsp. i kolor");
  }
}
