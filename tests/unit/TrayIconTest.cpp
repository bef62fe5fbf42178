// The tray frames as drawn, and the tray icon component on the main window, with a scripted
// notification area under it.

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <numbers>

#include "tests/unit/Form1Fixture.h"

namespace {

// A notification area that records what the icon shows; `Available` says whether one is there.
struct TScriptedTrayState {
  bool Available = true;
  bool Visible = false;
  const TImage* Icon = nullptr;
  std::string Hint;
  std::vector<TTrayMenuItem> Menu;
};

class TScriptedTray : public TTrayPeer {
 public:
  explicit TScriptedTray(TScriptedTrayState& state) : state_(state) {}
  void SetIcon(const TImage& image) override { state_.Icon = &image; }
  void SetHint(const std::string& hint) override { state_.Hint = hint; }
  void SetMenu(const std::vector<TTrayMenuItem>& items) override { state_.Menu = items; }
  void SetVisible(bool visible) override { state_.Visible = visible; }
  bool Available() const override { return state_.Available; }

 private:
  TScriptedTrayState& state_;
};

constexpr std::uint32_t kYellow = 0xFFFFFF00;  // 0xAARRGGBB
constexpr double kCentre = 8.0;

bool Transparent(std::uint32_t argb) {
  return (argb >> 24) == 0;
}

// The direction of the pixels of `color` in a frame, in degrees clockwise from straight up.
double DirectionOf(const TImage& frame, std::uint32_t color) {
  double sx = 0;
  double sy = 0;
  for (int y = 0; y < frame.Height; ++y)
    for (int x = 0; x < frame.Width; ++x)
      if (frame.At(x, y) == color) {
        sx += x + 0.5 - kCentre;
        sy += y + 0.5 - kCentre;
      }
  const double degrees = std::atan2(sx, -sy) * 180 / std::numbers::pi;
  return degrees < 0 ? degrees + 360 : degrees;
}

double AngleBetween(double a, double b) {
  return std::abs(std::remainder(a - b, 360.0));
}

class TrayIconTest : public TForm1Fixture {
 protected:
  void AddMakers(TMakers& makers) override {
    makers.TrayIcon = [this](TCoolTrayIcon&) { return std::make_unique<TScriptedTray>(tray_); };
  }

  // The user minimises the main window: the toolkit's window is minimised, and the program
  // hears of it as it would from the window manager.
  void MinimiseAsTheUserDoes() {
    QWidget* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == "Kolorwart ver. 0.9b") window = top;
    ASSERT_NE(window, nullptr);
    window->showMinimized();
    Application->ProcessMessages();
  }

  TScriptedTrayState tray_;
};

TEST_F(TrayIconTest, TheFramesShowADiscWithAHandTurningClockwise) {
  const TImageList& frames = *form_->ImageList4;
  ASSERT_EQ(frames.Count(), 16);
  EXPECT_EQ(frames.Width(), 16);
  EXPECT_EQ(frames.Height(), 16);
  for (int i = 0; i < 16; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const TImage& frame = frames.Image(i);
    ASSERT_EQ(frame.Width, 16);
    ASSERT_EQ(frame.Height, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const double r = std::hypot(x + 0.5 - kCentre, y + 0.5 - kCentre);
        if (r > 8.0) {
          EXPECT_TRUE(Transparent(frame.At(x, y))) << x << "," << y << " outside";
        } else if (r < 6.5) {
          EXPECT_FALSE(Transparent(frame.At(x, y))) << x << "," << y << " inside";
        }
      }
    const double hand = DirectionOf(frame, kYellow);
    EXPECT_LT(AngleBetween(hand, i * 22.5), 4.0) << "the hand points at " << hand;
    // The olive trace is a little behind the hand, that is anticlockwise of it.
    std::uint32_t olive = 0;
    for (const std::uint32_t pixel : frame.Pixels)
      if (!Transparent(pixel) && pixel != kYellow &&
          ((pixel >> 8) & 0xFF) == ((pixel >> 16) & 0xFF))
        olive = pixel;  // red equal to green: not the green disc
    ASSERT_NE(olive, 0u) << "no trace";
    const double trace = DirectionOf(frame, olive);
    const double behind = std::remainder(i * 22.5 - trace, 360.0);
    EXPECT_GT(behind, 0) << "the trace is at " << trace;
    EXPECT_LT(behind, 45) << "the trace is at " << trace;
  }
}

TEST_F(TrayIconTest, AFrameShowsFromTheStartAndEachTickOfTheIconsOwnTimerShowsTheNext) {
  const TImageList& frames = *form_->ImageList4;
  const auto shown = [&] {
    for (int i = 0; i < frames.Count(); ++i)
      if (tray_.Icon == &frames.Image(i)) return i;
    return -1;
  };
  EXPECT_TRUE(tray_.Visible);
  const int first = shown();
  ASSERT_GE(first, 0) << "no frame of the strip shows from the start";
  const TScriptedTimerState& cycle = timers_["CoolTrayIcon1Cycle"];
  ASSERT_TRUE(cycle.Enabled) << "the animation has no timer of its own running";
  ASSERT_NE(cycle.Timer, nullptr);
  // Once round the strip and on: the first tick shows the first frame again, as it was stored
  // before it was ever seen, and every later tick the next frame.
  for (int tick = 1; tick <= frames.Count() + 2; ++tick) {
    cycle.Timer->Timer();
    EXPECT_EQ(shown(), (first + tick - 1) % frames.Count()) << "tick " << tick;
  }
  EXPECT_TRUE(desktop_->MouseActions.empty());
}

TEST_F(TrayIconTest, MinimisingHidesTheWindowIntoTheIconAndADoubleClickBringsItBack) {
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    MinimiseAsTheUserDoes();
    EXPECT_FALSE(form_->Visible()) << "the window did not hide into the icon";
    EXPECT_TRUE(tray_.Visible);
    form_->CoolTrayIcon1->DblClick();
    EXPECT_TRUE(form_->Visible());
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(TrayIconTest, WithoutANotificationAreaMinimisingDoesNotHideTheWindow) {
  tray_.Available = false;
  MinimiseAsTheUserDoes();
  EXPECT_TRUE(form_->Visible()) << "a window hidden with no icon to show could not come back";
}

// The icon names the program; its menu brings the window back, starts and stops as the Start
// button does (nothing to start before a capture), with the caption following the state.
TEST_F(TrayIconTest, TheIconsMenuRestoresStartsAndStops) {
  EXPECT_EQ(tray_.Hint, "Kolorwart");
  struct TLine {
    std::string caption;
    bool enabled;
  };
  const auto expectMenu = [this](const std::vector<TLine>& lines) {
    ASSERT_EQ(tray_.Menu.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(tray_.Menu[i].Caption, lines[i].caption) << "line " << i;
      EXPECT_EQ(tray_.Menu[i].Enabled, lines[i].enabled) << "line " << i;
    }
  };
  expectMenu({{"Przywróć", true}, {"Start", false}, {"Zamknij", true}});
  form_->CoolTrayIcon1->MenuClick(1);
  EXPECT_FALSE(Watching) << "a line that is off starts nothing";
  EXPECT_TRUE(errors_.empty());

  CaptureAt({640, 480});
  expectMenu({{"Przywróć", true}, {"Start", true}, {"Zamknij", true}});
  form_->CoolTrayIcon1->MenuClick(1);
  EXPECT_TRUE(Watching);
  EXPECT_TRUE(timer_.Enabled);
  EXPECT_EQ(form_->Start_button->Caption(), "Stop");
  expectMenu({{"Przywróć", true}, {"Stop", true}, {"Zamknij", true}});

  MinimiseAsTheUserDoes();
  ASSERT_FALSE(form_->Visible());
  form_->CoolTrayIcon1->MenuClick(0);
  EXPECT_TRUE(form_->Visible());
  EXPECT_TRUE(Watching) << "bringing the window back goes on watching";

  form_->CoolTrayIcon1->MenuClick(1);
  EXPECT_FALSE(Watching);
  EXPECT_FALSE(timer_.Enabled);
  expectMenu({{"Przywróć", true}, {"Start", true}, {"Zamknij", true}});
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
