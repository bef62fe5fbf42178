#include <map>
#include <string>
#include <vector>

#include "tests/unit/Form1Fixture.h"

namespace {

using TActions = std::vector<std::string>;

const TActions kClickAt640x480 = {"move 640,480", "left down", "left up"};

class WatchCycleTest : public TForm1Fixture {
 protected:
  // The user captures the colour at (640, 480) and starts watching.
  void CaptureAndStart(TColorRef color) {
    desktop_->Paint({640, 480}, color);
    CaptureAt({640, 480});
    form_->Start_button->Click();
    ASSERT_TRUE(Watching);
  }

  void Tick() { form_->Timer1->Timer(); }

  // The toolkit's clock over the form's scripted timers: a timer set going at a moment fires
  // every interval after it until it is stopped; one set going again starts over.
  void Notice() {
    for (auto& [name, state] : timers_) {
      TRun& run = runs_[name];
      if (state.Starts != run.starts) run = {state.Starts, now_ + state.Interval};
    }
  }
  void RunTo(unsigned long long until) {
    Notice();
    for (;;) {
      std::string next;
      for (auto& [name, state] : timers_)
        if (state.Enabled && state.Timer != nullptr && runs_[name].due <= until &&
            (next.empty() || runs_[name].due < runs_[next].due))
          next = name;
      if (next.empty()) break;
      now_ = runs_[next].due;
      runs_[next].due += timers_[next].Interval;
      timers_[next].Timer->Timer();
      Notice();
    }
    now_ = until;
  }
  struct TRun {
    int starts = 0;
    unsigned long long due = 0;
  };
  std::map<std::string, TRun> runs_;
  unsigned long long now_ = 0;  // ms

  void ExpectIdle() {
    EXPECT_FALSE(timer_.Enabled);
    EXPECT_TRUE(form_->Pob_wsp_butt->Enabled());
    EXPECT_TRUE(form_->IL_Sek->Enabled());
    EXPECT_EQ(form_->Start_button->Caption(), "Start");
  }
};

TEST_F(WatchCycleTest, StartLocksTheCaptureAndArmsTheTimerStopUndoesIt) {
  ExpectIdle();
  CaptureAt({640, 480});
  const int probes = desktop_->ScreenDCsTaken;
  form_->Start_button->Click();

  EXPECT_TRUE(timer_.Enabled);
  EXPECT_FALSE(form_->Pob_wsp_butt->Enabled());
  EXPECT_FALSE(form_->IL_Sek->Enabled());
  EXPECT_EQ(form_->Start_button->Caption(), "Stop");
  EXPECT_EQ(desktop_->ScreenDCsTaken, probes) << "Start itself must not check the screen";
  EXPECT_TRUE(desktop_->MouseActions.empty());

  form_->Start_button->Click();
  ExpectIdle();
  EXPECT_TRUE(errors_.empty());
}

TEST_F(WatchCycleTest, TheIntervalIsTheSecondsTimesAThousandReadAtEveryStart) {
  struct TSecondsCase {
    const char* typed;
    unsigned interval;
  };
  CaptureAt({640, 480});
  int starts = 0;
  for (const TSecondsCase& c : {TSecondsCase{"1", 1000}, TSecondsCase{"10000", 10000000},
                                TSecondsCase{"30", 30000}, TSecondsCase{"7", 7000}}) {
    form_->IL_Sek->SetCaption(c.typed);
    form_->Start_button->Click();
    EXPECT_EQ(timer_.Interval, c.interval) << "typed '" << c.typed << "'";
    EXPECT_EQ(timer_.Starts, ++starts) << "each Start begins a fresh period";
    form_->Start_button->Click();
  }
}

TEST_F(WatchCycleTest, AMatchingTickClicksThePointOnceAndLeavesTheCursorThere) {
  CaptureAndStart(RGB(0x10, 0x20, 0x30));
  const std::string label = form_->Wsp->Caption();
  const std::string dump = ReadFile(DumpFile());

  TActions expected;
  for (int tick = 0; tick < 3; ++tick) {
    desktop_->Cursor = {5, 5};  // the user moves the mouse away between ticks
    Tick();
    expected.insert(expected.end(), kClickAt640x480.begin(), kClickAt640x480.end());
    EXPECT_EQ(desktop_->MouseActions, expected) << "after tick " << tick + 1;
    EXPECT_EQ(desktop_->Cursor, (TPoint{640, 480}));
  }
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(form_->Wsp->Caption(), label);
  EXPECT_EQ(form_->Panel1->Color(), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(ReadFile(DumpFile()), dump);
  EXPECT_EQ(desktop_->ScreenDCsTaken, desktop_->ScreenDCsReturned);
}

TEST_F(WatchCycleTest, AColourOneUnitOffInAnyChannelIsNotClicked) {
  const TColorRef watched = RGB(0x80, 0x80, 0x80);
  CaptureAndStart(watched);
  for (const TColorRef near :
       {RGB(0x81, 0x80, 0x80), RGB(0x7F, 0x80, 0x80), RGB(0x80, 0x81, 0x80), RGB(0x80, 0x7F, 0x80),
        RGB(0x80, 0x80, 0x81), RGB(0x80, 0x80, 0x7F)}) {
    desktop_->Paint({640, 480}, near);
    const int probes = desktop_->ScreenDCsTaken;
    Tick();
    EXPECT_EQ(desktop_->ScreenDCsTaken, probes + 1);
    EXPECT_TRUE(desktop_->MouseActions.empty()) << std::hex << near;
  }
  desktop_->Paint({640, 480}, watched);
  Tick();
  EXPECT_EQ(desktop_->MouseActions, kClickAt640x480);
}

// A screen may fill the colour's top byte (an alpha channel, or what a driver leaves there):
// the watched colour is red, green and blue alone, at the capture and at every tick.
TEST_F(WatchCycleTest, TheTopByteTheScreenGivesIsNotPartOfTheColour) {
  desktop_->Paint({640, 480}, 0x80000000u | RGB(0x12, 0x34, 0x56));
  CaptureAt({640, 480});
  ExpectWatched({640, 480}, RGB(0x12, 0x34, 0x56), "X=640 , Y=480");

  form_->Start_button->Click();
  desktop_->Paint({640, 480}, 0xFF000000u | RGB(0x12, 0x34, 0x56));
  Tick();
  EXPECT_EQ(desktop_->MouseActions, kClickAt640x480);
  EXPECT_TRUE(errors_.empty());
}

// Before any capture there is nothing to watch: Start says so and stays idle, rather than
// clicking the black top-left corner of the screen at every tick.
TEST_F(WatchCycleTest, StartBeforeAnyCaptureIsRefusedWithAnErrorAndStaysIdle) {
  desktop_->Background = RGB(0, 0, 0);
  form_->Start_button->Click();

  EXPECT_EQ(errors_, std::vector<std::string>{"Najpierw pobierz wsp. i kolor."});
  ExpectIdle();
  EXPECT_EQ(timer_.Starts, 0);
  EXPECT_TRUE(desktop_->MouseActions.empty());

  CaptureAt({0, 0});
  form_->Start_button->Click();
  EXPECT_TRUE(Watching);
  Tick();
  EXPECT_EQ(desktop_->MouseActions, (TActions{"move 0,0", "left down", "left up"}));
}

// A tick that comes while the user holds a mouse button (dragging, or in the middle of a click
// of their own) leaves the mouse alone; the next tick clicks as usual.
TEST_F(WatchCycleTest, ATickWhileTheUserHoldsAButtonClicksNothing) {
  CaptureAndStart(RGB(9, 9, 9));
  desktop_->ButtonHeld = true;
  desktop_->Cursor = {5, 5};
  Tick();
  EXPECT_TRUE(desktop_->MouseActions.empty());
  EXPECT_EQ(desktop_->Cursor, (TPoint{5, 5})) << "the user's pointer must not be moved";
  EXPECT_TRUE(errors_.empty());

  desktop_->ButtonHeld = false;
  Tick();
  EXPECT_EQ(desktop_->MouseActions, kClickAt640x480);
}

// A look at the pointer comes a moment before each tick. When the user has moved it since by
// more than a few pixels (on its way to Stop, say), the tick leaves the mouse to them; the next
// tick, with the pointer at rest, clicks as usual.
TEST_F(WatchCycleTest, ATickWhileTheUserMovesThePointerClicksNothing) {
  struct TCase {
    TPoint movedBy;  // between the look and the tick
    bool clicks = false;
  };
  const TCase cases[] = {
      {{0, 0}, true}, {{4, -4}, true}, {{5, 0}, false}, {{0, -5}, false}, {{-120, 60}, false}};
  CaptureAndStart(RGB(9, 9, 9));
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.movedBy.X) + "," + std::to_string(c.movedBy.Y));
    ASSERT_TRUE(timers_["PointerLookout"].Enabled) << "no look armed before the tick";
    const TPoint before{300, 200};
    desktop_->Cursor = before;
    form_->PointerLookout->Timer();
    desktop_->Cursor = {before.X + c.movedBy.X, before.Y + c.movedBy.Y};
    desktop_->MouseActions.clear();
    Tick();
    EXPECT_EQ(desktop_->MouseActions, c.clicks ? kClickAt640x480 : TActions{});
    // The next tick, with no move since its look, clicks.
    form_->PointerLookout->Timer();
    desktop_->MouseActions.clear();
    Tick();
    EXPECT_EQ(desktop_->MouseActions, kClickAt640x480) << "the tick after";
  }
  // A tick with no look before it (a platform that cannot tell) clicks as it always did.
  desktop_->Cursor = {10, 10};
  desktop_->MouseActions.clear();
  Tick();
  EXPECT_EQ(desktop_->MouseActions, kClickAt640x480);
  EXPECT_TRUE(errors_.empty());
}

// The look comes half a second before each tick, at every period: a move in that half second
// (on the way to Stop) holds the tick back; a move before it, after the last tick put the
// pointer on the point, is the pointer at rest by the time of the look, and the tick clicks.
TEST_F(WatchCycleTest, AMoveInTheHalfSecondBeforeATickHoldsItBackAnEarlierMoveDoesNot) {
  struct TCase {
    const char* seconds;
    unsigned movedBeforeTick;  // ms
    bool clicks;
  };
  const TCase cases[] = {{"1", 100, false}, {"1", 450, false}, {"1", 550, true}, {"1", 900, true},
                         {"3", 100, false}, {"3", 450, false}, {"3", 550, true}, {"3", 2900, true}};
  desktop_->Paint({640, 480}, RGB(9, 9, 9));
  CaptureAt({640, 480});
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.seconds) + " s, moved " + std::to_string(c.movedBeforeTick) +
                 " ms before the tick");
    form_->IL_Sek->SetCaption(c.seconds);
    form_->Start_button->Click();
    const unsigned long long start = now_;
    const unsigned long long period = timer_.Interval;
    desktop_->MouseActions.clear();
    RunTo(start + period);
    EXPECT_EQ(desktop_->MouseActions, kClickAt640x480) << "the first tick, the pointer at rest";
    desktop_->MouseActions.clear();
    RunTo(start + 2 * period - c.movedBeforeTick);
    desktop_->Cursor = {300, 200};  // the user takes the mouse
    RunTo(start + 2 * period);
    EXPECT_EQ(desktop_->MouseActions, c.clicks ? kClickAt640x480 : TActions{});
    form_->Start_button->Click();  // Stop
  }
  EXPECT_TRUE(errors_.empty());
}

// While the tray icon's menu is open the user is choosing from it: a click elsewhere would close
// it under them.
TEST_F(WatchCycleTest, ATickWhileTheTrayMenuIsOpenClicksNothing) {
  CaptureAndStart(RGB(9, 9, 9));
  form_->CoolTrayIcon1->SetMenuOpen(true);
  Tick();
  EXPECT_TRUE(desktop_->MouseActions.empty());
  form_->CoolTrayIcon1->SetMenuOpen(false);
  Tick();
  EXPECT_EQ(desktop_->MouseActions, kClickAt640x480);
}

TEST_F(WatchCycleTest, AnErrorInATickIsShownNothingIsClickedAndTheNextTickRuns) {
  CaptureAndStart(RGB(1, 2, 3));
  desktop_->MakeUnreadable({640, 480});
  Tick();

  EXPECT_EQ(errors_, std::vector<std::string>{"Cannot read the screen pixel at X=640 , Y=480"});
  EXPECT_TRUE(desktop_->MouseActions.empty());
  EXPECT_TRUE(Watching);
  EXPECT_TRUE(timer_.Enabled);
  EXPECT_EQ(form_->Start_button->Caption(), "Stop");

  desktop_->MakeReadable({640, 480});
  Tick();
  EXPECT_EQ(desktop_->MouseActions, kClickAt640x480);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(desktop_->ScreenDCsTaken, desktop_->ScreenDCsReturned);
}

// Where the screen is read at the compositor's next frame, a tick's check clicks once the copy
// is in, and says what failed when it fails. Stop pressed, or the window closed, while a check
// waits for its copy gives the check up: nothing is clicked.
TEST_F(WatchCycleTest, ACheckStillWaitingForTheScreenWhenStopIsPressedClicksNothing) {
  desktop_->ReadsLater = true;
  CaptureAndStart(RGB(4, 5, 6));
  Tick();
  EXPECT_TRUE(desktop_->MouseActions.empty()) << "clicked before the screen was read";
  EXPECT_EQ(desktop_->EndReads(), 1);
  EXPECT_EQ(desktop_->MouseActions, kClickAt640x480);

  desktop_->MakeUnreadable({640, 480});
  Tick();
  EXPECT_EQ(desktop_->EndReads(), 1);
  EXPECT_EQ(errors_, std::vector<std::string>{"Cannot read the screen pixel at X=640 , Y=480"});
  desktop_->MakeReadable({640, 480});

  Tick();
  form_->Start_button->Click();  // Stop
  EXPECT_EQ(desktop_->EndReads(), 0);
  form_->Start_button->Click();  // Start
  Tick();
  form_.reset();  // the window closed
  EXPECT_EQ(desktop_->EndReads(), 0);
  EXPECT_EQ(desktop_->MouseActions, kClickAt640x480);
  EXPECT_EQ(errors_.size(), 1u);
}

TEST_F(WatchCycleTest, ARefusedTimerIsShownAndLeavesTheProgramIdle) {
  CaptureAt({640, 480});
  timer_.Refuse = true;
  form_->Start_button->Click();

  EXPECT_EQ(errors_, std::vector<std::string>{"Not enough timers available"});
  ExpectIdle();

  timer_.Refuse = false;
  form_->Start_button->Click();
  EXPECT_TRUE(Watching);
  EXPECT_TRUE(timer_.Enabled);
  EXPECT_EQ(form_->Start_button->Caption(), "Stop");
}

}  // namespace
