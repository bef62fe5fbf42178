// Clicks keep a period apart: a check that runs late clicks only a period after the last click,
// and the watch timer then starts again from that click. Steps of one watch on a scripted clock,
// in periods from Start.
#include <chrono>
#include <string>
#include <vector>

#include "tests/unit/Form1Fixture.h"

namespace {

class ClickSpacingTest : public TForm1Fixture {
 protected:
  void AddMakers(TMakers& makers) override {
    makers.Clock = [this] { return std::chrono::steady_clock::time_point(now_); };
  }
  std::chrono::milliseconds now_{0};
};

TEST_F(ClickSpacingTest, ALateCheckClicksOnlyAPeriodAfterTheLastClickAndTheTimerStartsFromIt) {
  const struct {
    const char* what;
    double tickAt;     // periods from Start
    double checkedAt;  // when the screen read comes in; the same for a read without waiting
    bool clicks;
    bool timerStartsAgain;
  } steps[] = {
      {"a check at its tick clicks; the timer keeps its time", 1.0, 1.0, true, false},
      {"a check late by less than a tenth is on time", 2.0, 2.05, true, false},
      {"a late check a period after the last click clicks; the timer starts from it", 3.0, 3.8,
       true, true},
      {"the old time's tick, its check late, comes too soon after that click", 4.0, 4.2, false,
       false},
      {"the tick a period after the late click clicks", 4.8, 4.8, true, false},
  };
  desktop_->Paint({640, 480}, RGB(0, 200, 0));
  CaptureAt({640, 480});
  form_->Start_button->Click();
  ASSERT_TRUE(Watching);
  const auto period = std::chrono::milliseconds(timer_.Interval);
  const auto at = [&](double periods) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(period * periods);
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    desktop_->MouseActions.clear();
    const int starts = timer_.Starts;
    now_ = at(step.tickAt);
    desktop_->ReadsLater = step.checkedAt != step.tickAt;
    form_->Timer1->Timer();
    now_ = at(step.checkedAt);
    if (desktop_->ReadsLater) {
      EXPECT_EQ(desktop_->EndReads(), 1);
    }
    const std::vector<std::string> click = {"move 640,480", "left down", "left up"};
    EXPECT_EQ(desktop_->MouseActions, step.clicks ? click : std::vector<std::string>{});
    EXPECT_EQ(timer_.Starts - starts, step.timerStartsAgain ? 1 : 0);
    EXPECT_TRUE(timer_.Enabled);
  }
}

}  // namespace
